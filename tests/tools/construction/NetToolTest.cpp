// The chain input driven through the stand-in host's top view: chain sessions, locking,
// picking a segment, segment editing, the width and tangent handles, step snapping and the
// exports.
#include "tools/construction/NetTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NetHarness.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsSegment.h"
#include "support/RecordingViewport.h"
#include "tools/construction/NetPnt.h"
#include "tools/framework/ValType.h"
#include "ui/UiCells.h"
#include "view/CsHnd.h"
#include "view/UcsBut.h"

namespace net_tool_test {

using namespace nettest;

namespace {

constexpr double kPi = 3.141592653589793;
using Pts = VectorArray<V3, double>;

// Tests that add curves to the snap engine by hand call this before picking. Segment boxes are
// refreshed first, then the box of the curve that holds them.
void RefreshCurves(Curs& c) {
  for (int i = 0; i < c.curves.count; ++i) {
    Cur& cur = *c.curves.items[i];
    for (int s = 0; s < cur.segs.count; ++s) cur.segs.items[s]->RefreshBox();
    cur.RefreshBox();
  }
}

// Adds chain builders and checks to the harness. Its tests drive the tool with presses and drags
// where cursor handling matters, and call the tool directly where only the resulting points
// matter.
class NetToolTest : public NetHarness {
 protected:
  // Presses at the first point, then appends the others as they are (duplicates too).
  void Build(std::initializer_list<V3> pts) {
    bool first = true;
    for (const V3& p : pts) {
      // Only the first point goes through the mouse, because the tool needs a first press to enter
      // its phase; AddPnt then places the rest exactly, with no snapping or closing on release.
      if (first)
        Click(p);
      else
        tool->AddPnt(p);
      first = false;
    }
    Refresh();
  }
  void ExpectPts(const Pts& p, std::initializer_list<V3> want, const char* what) {
    // A wrong count leaves this helper before the points are indexed, but the calling test carries
    // on after it.
    ASSERT_EQ(p.count, int(want.size())) << what;
    int i = 0;
    for (const V3& w : want) ExpectNear(p.items[i++], w, what);
  }
  // Holds the tags that tests link to the tool. TearDown destroys the tool before the fixture's
  // members go, so these tags outlive it.
  HCell holder;
};

}  // namespace

// ---------------------------------------------------------------- chain sessions

TEST_F(NetToolTest, TriangleDrawnWithFourPressesLocks) {
  // Runs the same four presses with auto lock on and off. On, the release drops the fourth point
  // and locks; off, all four points stay and Close() does that work.
  for (int autoLock : {1, 0}) {
    SCOPED_TRACE(autoLock);
    SetAutoLock(autoLock);
    Make(0);
    Chain({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
    ASSERT_EQ(tool->PntCount(), 3);
    EXPECT_TRUE(tool->PntHnd(0)->IsCsHnd()) << "work-plane mode makes coordinate-system handles";
    // The fourth point is set down away from the start and then dragged to 0.05 beside it in X and
    // Z, so landing exactly on the start can only come from the closing snap.
    Press(V3(1, 0, 1));
    Drag(V3(0.05, 0, 0.05));
    Release();
    if (autoLock) {
      EXPECT_EQ(tool->PntCount(), 3) << "the duplicate end went";
      EXPECT_EQ(tool->Locked(), 1);
      // The harness refreshes after a press and a drag but not after a release, so the buttons are
      // brought up to date here before they are read.
      tool->Dirty();
      Refresh();
      EXPECT_TRUE(Shown(tool->butStart));
      EXPECT_TRUE(Shown(tool->butEnd));
      EXPECT_FALSE(Shown(tool->butLock)) << "auto lock keeps the lock button disabled";
      EXPECT_FALSE(Shown(tool->butTan));
    } else {
      ASSERT_EQ(tool->PntCount(), 4);
      ExpectNear(HndPos(3), V3(0, 0, 0), "the closing snap puts the end on the start");
      EXPECT_TRUE(tool->IsLockable());
      EXPECT_FALSE(Shown(tool->butStart)) << "the ends meet";
      EXPECT_TRUE(Shown(tool->butLock));
      // Closing a chain whose ends already meet removes the duplicate end, taking the count from 4
      // to 3. The next test closes open ends and loses no point.
      tool->Close();
      Refresh();
      EXPECT_EQ(tool->Locked(), 1);
      EXPECT_EQ(tool->PntCount(), 3);
      EXPECT_TRUE(Shown(tool->butLock));
      EXPECT_EQ(tool->butLock.Obj()->hnd.Obj(), tool->PntHnd(0)) << "anchored at the first point";
    }
  }
}

// Follows one chain through its states: LockUnLock refuses ends that lie apart, Close locks them
// anyway, the first DeleteLast only unlocks, and later ones remove points from the end until none
// are left.
TEST_F(NetToolTest, CloseDeleteLastLockUnLockAndIndex) {
  SetAutoLock(1);
  Chain({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  EXPECT_FALSE(tool->LockUnLock()) << "open ends that do not meet";
  EXPECT_EQ(tool->Locked(), 0);
  tool->Close();
  Refresh();
  EXPECT_EQ(tool->Locked(), 1);
  EXPECT_EQ(tool->PntCount(), 3) << "closing deletes nothing";
  tool->DeleteLast();
  Refresh();
  EXPECT_EQ(tool->Locked(), 0);
  EXPECT_EQ(tool->PntCount(), 3) << "a locked chain only unlocks";
  tool->DeleteLast();
  Refresh();
  EXPECT_EQ(tool->PntCount(), 2);
  EXPECT_EQ(tool->FindPntI(), 1) << "the new last point is active";
  tool->Close();
  EXPECT_EQ(tool->Locked(), 0) << "two points never close";
  // With two points the valid indices are 0 and 1, so -1 and 2 lie just outside the range and
  // leave the active point where it was.
  for (int i : {-1, 2}) {
    tool->ChangeIndex(i);
    EXPECT_EQ(tool->FindPntI(), 1) << i;
  }
  tool->ChangeIndex(0);
  EXPECT_EQ(tool->FindPntI(), 0);
  // The command cell goes through Processing like the panel's button. Two points are left here, so
  // two runs empty the chain and the third meets an empty one.
  NetTool_DeleteLast del;
  tool->Processing(del);
  tool->Processing(del);
  EXPECT_EQ(tool->PntCount(), 0);
  EXPECT_TRUE(tool->IsPhased()) << "the phase stays without points";
  tool->Processing(del);  // nothing left: only marks the tool
  Refresh();
}

// The top view looks along Y, so a snap target may lie at any height. The press takes X and Z from
// the line's end at (3, 5, 0) but Y = 0 from the previous point, giving (3, 0, 0).
TEST_F(NetToolTest, SnappedPressKeepsTheDepthOfTheLastPointInModeZero) {
  *SnapTag(SnapOpt::TAG_MODE)->IntM() = 0;
  // SetUp zeroes all the snap options, so the end snap is the only kind switched on here.
  opt.snap = 1;
  opt.snapEnd = 1;
  opt.snapThresholdPix = 10;
  snap->curs.AddLine(V3(3, 5, 0), V3(3, 5, 2), -1, 8);
  RefreshCurves(snap->curs);
  Click(V3(0, 0, 0));
  EXPECT_FALSE(tool->PntHnd(0)->IsCsHnd()) << "mode 0 without work plane: plain handles";
  Click(V3(3.02, 0, 0.02));
  ASSERT_EQ(tool->PntCount(), 2);
  ExpectNear(HndPos(1), V3(3, 0, 0), "snapped onto the end, then put at the last point's depth");
}

// The first press puts the origin at (0, 0, 0), the second moves it to its own point and the third
// leaves it there, so later points do not shift the tool's frame.
TEST_F(NetToolTest, SecondPressMovesTheToolOriginInWorkPlaneMode) {
  Click(V3(0, 0, 0));
  Click(V3(2, 0, -1));
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  ExpectNear(cs.O, V3(2, 0, -1), "the tool origin");
  Click(V3(4, 0, -1));
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  ExpectNear(cs.O, V3(2, 0, -1), "only the second press moves it");
}

// Picks a straight line and then a closed weighted cubic, each with a fresh tool. The line gives
// two points and an open chain; the cubic gives its distinct control points, a locked chain and a
// copy of its knot values.
TEST_F(NetToolTest, FirstMousePickStartsFromASegment) {
  opt.snap = 1;
  opt.snapNear = 1;
  opt.snapThresholdPix = 10;
  snap->curs.AddLine(V3(0, 0, 0), V3(4, 0, 0), -1, 8);
  // A closed cubic with a weight of 2.
  Pts ring;
  for (const V3& p : {V3(10, 0, 0), V3(12, 0, 0), V3(12, 0, -2), V3(10, 0, -2)}) ring.Add(p, 4);
  DynamicArray<double> w;
  // The single weight of 2 sits at index 1, so a pick that lost the weights would show up as 1 at
  // that point.
  for (double x : {1.0, 2.0, 1.0, 1.0}) w.Add(x, 4);
  auto* cubic = new NurbsSegment<double>();
  cubic->AllocSeg(ring, &w, 3, true);
  ASSERT_TRUE(cubic->closed);
  // The chain is expected to hold only the distinct control points, so the count is taken from the
  // segment and not from the size of its stored point array.
  const int distinct = cubic->TpCount();
  Cur& c = snap->curs.AddEmptyCurM(4);
  c.segs.AddOwned(static_cast<BaseSegment<double>*>(cubic), 1);
  c.closed = true;
  RefreshCurves(snap->curs);
  BKnot<double> want;
  cubic->CalcKnot(want);
  V3 onCubic;
  // The control points need not lie on the curve, so the cursor is put on a point calculated at
  // the middle parameter.
  cubic->CalcPnt(onCubic, cubic->MidT());

  struct Row {
    V3 at;
    int kind, count, locked;
    bool knot;
  };
  for (const Row& r : {Row{V3(2, 0, 0), 0, 2, 0, false}, Row{onCubic, 1, distinct, 1, true}}) {
    SCOPED_TRACE(r.kind);
    Make(0);
    Tag* kind = holder.AddTag("Kind", new IntCell());
    const memhost::ScreenPos s = Screen(r.at);
    st_LWToolEvent he = top.Event(s, s, 0);
    // FirstMousePick is given the scene and no event, so the press goes into the scene's own event
    // and not into the harness's.
    scene->event.Down(&he, &vp);
    ASSERT_TRUE(tool->FirstMousePick(*scene, *kind));
    EXPECT_EQ(kind->Int(), r.kind);
    Refresh();
    EXPECT_EQ(tool->PntCount(), r.count);
    EXPECT_EQ(tool->Locked(), r.locked);
    EXPECT_EQ(tool->pickedKnot.object != nullptr, r.knot);
    if (r.knot) {
      ASSERT_EQ(tool->pickedKnot.object->count, want.count);
      // Knot values are compared exactly: they are to be taken over unchanged, not calculated
      // again.
      for (int i = 0; i < want.count; ++i) EXPECT_EQ(tool->pickedKnot.object->items[i], want.items[i]);
      EXPECT_EQ(tool->Pnt(1)->Weight(), cubic->Weight(1));
      EXPECT_NE(tool->Pnt(1)->Weight(), 1.0);
    } else {
      ExpectNear(HndPos(1), V3(4, 0, 0), "the line's end");
    }
    // The first pick has already started the chain, so a second one must refuse; that is also why
    // each row makes its own tool.
    EXPECT_FALSE(tool->FirstMousePick(*scene, *kind)) << "only before the first press";
  }
}

// ---------------------------------------------------------------- exports

TEST_F(NetToolTest, ExportsSkipRepeatsAndNeverCloseAgain) {
  SetAutoLock(0);  // A, B, A stays open
  const V3 A(0, 0, 0), B(2, 0, 0), C(2, 0, -2);
  struct Row {
    std::initializer_list<V3> chain;
    bool close;
    std::initializer_list<V3> want;
  };
  // Only neighbouring repeats merge: A, B, B, C gives three points, while A, B, A keeps its second
  // A. A locked chain is not given its first point again at the end. A, A still exports, as a
  // single point.
  const Row rows[] = {
      {{A, B, B, C}, false, {A, B, C}},
      {{A, B, A}, false, {A, B, A}},
      {{A, B, C}, true, {A, B, C}},
      {{A, A}, false, {A}},
  };
  for (const Row& r : rows) {
    Make(0);
    Build(r.chain);
    if (r.close) tool->Close(), Refresh();
    Pts pts;
    pts.Add(V3(9, 9, 9), 1);  // appended to, never cleared
    DynamicArray<double> vals;
    ASSERT_TRUE(tool->ExportChain(pts, &vals, nullptr, nullptr));
    // The extra one is the point put in beforehand. The value array started empty, so its count
    // has no such addition.
    ASSERT_EQ(pts.count, int(r.want.size()) + 1);
    EXPECT_EQ(vals.count, int(r.want.size())) << "one value per point";
    int i = 1;
    for (const V3& w : r.want) ExpectNear(pts.items[i++], w, "exported");
  }
  Make(0);
  // One point is no chain: each form of export must return false and leave its output arrays as
  // they were.
  Build({A});
  Pts pts;
  DynamicArray<double> vals, nvals;
  Pts normals;
  VectorArray<Vec4<double>, double> p4;
  SObject<Pts> tans;
  EXPECT_FALSE(tool->ExportChain(pts, &vals, nullptr, nullptr));
  EXPECT_FALSE(tool->ExportChainCS(pts, &vals, nullptr, nullptr));
  EXPECT_FALSE(tool->ExportChainCS(p4, tans));
  EXPECT_FALSE(tool->ExportChainOffset(pts, nvals, normals, 1, true));
  EXPECT_FALSE(tool->ExportChainOffsetCS(pts, nvals, normals, 1, true));
  EXPECT_EQ(pts.count + vals.count + normals.count + p4.count, 0) << "nothing appended";
}

// Shifts the chain along the plane's normal. The ends flag adds the unshifted first and last
// points, so three points become five, but only with a non-zero offset on an open chain; at offset
// 0 or when locked the flag changes nothing.
TEST_F(NetToolTest, OffsetExportsAndTheirEnds) {
  const V3 A(0, 0, 0), B(2, 0, 0), C(2, 0, -2);
  const V3 up(0, 1, 0);  // the work plane's normal
  struct Row {
    double offset;
    bool ends, close;
    std::initializer_list<V3> want;
  };
  const Row rows[] = {
      {0, true, false, {A, B, C}},
      {0, false, false, {A, B, C}},
      {1, true, false, {A, A + up, B + up, C + up, C}},
      {1, false, false, {A + up, B + up, C + up}},
      {1, true, true, {A + up, B + up, C + up}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.offset << r.ends << r.close);
    Make(0);
    Build({A, B, C});
    if (r.close) tool->Close(), Refresh();
    Pts pts, normals;
    DynamicArray<double> vals;
    ASSERT_TRUE(tool->ExportChainOffset(pts, vals, normals, r.offset, r.ends));
    ExpectPts(pts, r.want, "offset points");
    EXPECT_EQ(vals.count, pts.count);
    ASSERT_EQ(normals.count, pts.count);
    ExpectNear(normals.items[0], up, "the handle normal");
  }
}

// Follows the tangent handles from being switched on, through export and dragging, to being
// switched off. Handles 0 and 1 belong to the first point, 2 and 3 to the last, and tangents are
// exported only while all four exist and are enabled.
TEST_F(NetToolTest, TangentsOnlyWithFourEnabledHandles) {
  Build({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  Pts pts, tans;
  ASSERT_TRUE(tool->ExportChain(pts, nullptr, nullptr, &tans));
  EXPECT_EQ(tans.count, 0) << "no tangent handles";
  SetInt(NetTool::TAG_TANGENT, 1);
  Refresh();
  ASSERT_EQ(tool->tanHnds.count, 4);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tool->PntHnd(i)->enabled) << "points are held while tangents show";
  // Handles 0 and 1 sit a quarter turn from the first chord, 0.3 of its length away.
  EXPECT_NEAR((tool->tanHnds.items[0]->pos - V3(0, 0, 0)).Length(), 0.6, 1e-12);
  EXPECT_NEAR((tool->tanHnds.items[0]->pos - V3(0, 0, 0)).Dot(V3(1, 0, 0)), 0, 1e-12);
  // Exports append, so the points of the first call are cleared before the array is used again.
  // The tangent array is still empty from that call.
  pts.count = 0;
  ASSERT_TRUE(tool->ExportChain(pts, nullptr, nullptr, &tans));
  ASSERT_EQ(tans.count, 2);
  // A tangent is the vector from the first handle of a pair to the second, in world coordinates
  // and at full length, not normalised.
  ExpectNear(tans.items[0], tool->tanHnds.items[1]->pos - tool->tanHnds.items[0]->pos, "first tangent");
  ExpectNear(tans.items[1], tool->tanHnds.items[3]->pos - tool->tanHnds.items[2]->pos, "end tangent");
  VectorArray<Vec4<double>, double> p4;
  SObject<Pts> unit;
  ASSERT_TRUE(tool->ExportChainCS(p4, unit));
  ASSERT_EQ(p4.count, 3);
  EXPECT_EQ(p4.items[0].w, 1.0);
  ASSERT_TRUE(unit.object && unit.object->count == 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(unit.object->items[i].Length(), 1, 1e-12);
  const Ucs& u = *tool->WorkUcs();
  V3 endWorld;
  // The Vec4 form gives unit vectors in the work plane's frame, so the end vector is turned back
  // to world axes before it is compared. A negative dot product shows that it points the other
  // way.
  u.cs.CalcVectorCsToWorld(endWorld, unit.object->items[1]);
  EXPECT_LT(endWorld.Dot(tans.items[1]), 0) << "the Vec4 form reverses the end vector";
  // A disabled handle hides the tangents.
  tool->tanHnds.items[2]->Disable();
  // Cleared first, so a count of 0 proves that the call with a disabled handle added nothing.
  tans.count = 0;
  ASSERT_TRUE(tool->ExportChain(pts, nullptr, nullptr, &tans));
  EXPECT_EQ(tans.count, 0);
  // Dragging handle 0 mirrors handle 1 through the first point.
  tool->tanHnds.items[2]->Enable();
  Press(tool->tanHnds.items[0]->pos);
  ASSERT_EQ(tool->hnd.Obj(), tool->tanHnds.items[0]);
  Drag(V3(0.5, 0, 1));
  ExpectNear(tool->tanHnds.items[1]->pos, V3(-0.5, 0, -1), "the partner");
  // Switched off, the handles go and the points are free again.
  SetInt(NetTool::TAG_TANGENT, 0);
  Refresh();
  EXPECT_EQ(tool->tanHnds.count, 0);
  EXPECT_TRUE(tool->PntHnd(0)->enabled);
  // A locked chain switches it back off at once.
  tool->Close();
  Refresh();
  SetInt(NetTool::TAG_TANGENT, 1);
  Refresh();
  EXPECT_EQ(tool->TagAt(NetTool::TAG_TANGENT)->Int(), 0);
  EXPECT_EQ(tool->tanHnds.count, 0);
}

// ---------------------------------------------------------------- segment editing

TEST_F(NetToolTest, AngleOfTheLastCorner) {
  SetAutoLock(0);  // folding back onto the start must not close the chain
  struct Row {
    double a;
    V3 want;
  };
  // P = (2, 0, 0), the previous leg towards the origin, the last leg 2 long.
  for (const Row& r : {Row{4.0, V3(4, 0, 0)}, Row{kPi, V3(4, 0, 0)}, Row{-1, V3(0, 0, 0)}, Row{0, V3(0, 0, 0)}}) {
    SCOPED_TRACE(r.a);
    Make(0);
    Build({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
    tool->ChangeIndex(2);
    EXPECT_NEAR(tool->AngleLast(), kPi / 2, 1e-12);
    tool->ChangeAngle(r.a);
    tool->Dirty();
    Refresh();
    ExpectNear(HndPos(2), r.want, "the last point", 1e-12);
  }
  Make(0);
  Build({V3(0, 0, 0), V3(2, 0, 0), V3(4, 0, 0)});
  EXPECT_NEAR(tool->AngleLast(), kPi, 1e-12);
  Make(0);
  // The last two points coincide, so the last leg has no direction and the angle is reported as
  // -1, a value outside the range of real corners.
  Build({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 0)});
  EXPECT_EQ(tool->AngleLast(), -1);
  // Typed values are applied at the refresh, then mirrored back.
  Make(0);
  Build({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  tool->ChangeIndex(2);
  tool->Dirty();
  Refresh();
  EXPECT_NEAR(*tool->DistanceMP(), 2, 1e-12);
  EXPECT_NEAR(*tool->AngleMP(), kPi / 2, 1e-12);
  // Writing the cell's value directly marks nothing, so the tag has to be dirtied by hand for the
  // refresh to take the new length. The point moves along its leg from (2, 0, -2) to (2, 0, -3).
  static_cast<DblCell*>(tool->TagAt(NetTool::TAG_DIST)->value.object)->value = 3;
  tool->TagAt(NetTool::TAG_DIST)->Dirty();
  Refresh();
  ExpectNear(HndPos(2), V3(2, 0, -3), "the typed length");
  tool->ChangeIndex(1);
  EXPECT_EQ(tool->DistanceMP(), nullptr) << "a middle point has no last length";
  EXPECT_EQ(*tool->ChainI_MP(), 1);
}

TEST_F(NetToolTest, StepSnapOfTheLastSegment) {
  Tag* step = holder.AddTag("Step", new IntCell());
  Tag* dist = holder.AddTag("StepDist", new DistCell());
  *step->IntM() = 1;
  tool->SetStep(*step);
  tool->SetStepDist(*dist);
  Tag* offset = holder.AddTag("StepOffset", new DistCell());
  struct Row {
    double s, len, offset, want;  // offset NaN: none bound
    int count;
    bool label;
  };
  const double none = std::nan("");
  // With an offset the length snaps to it plus the nearest whole number of steps.
  const Row rows[] = {
      {1, 2.4, none, 2, 2, true}, {1, 2.5, none, 3, 3, true}, {1, 2.6, none, 3, 3, true},
      {0, 2.4, none, 2.4, 0, false}, {1e-300, 2.4, none, 2.4, 0, false},
      {1, 2.4, 0.3, 2.3, 2, true}, {1, 2.9, 0.3, 3.3, 3, true}, {1, 2.1, 2.4, 2.4, 0, true},
      {0.5, 1.6, 0.25, 1.75, 3, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.s << " " << r.len << " " << r.offset);
    if (!std::isnan(r.offset)) {
      tool->SetStepOffset(*offset);
      static_cast<DblCell*>(offset->value.object)->value = r.offset;
    }
    static_cast<DblCell*>(dist->value.object)->value = r.s;
    // Reset starts the chain afresh on the same tool, so the step tags linked above stay in use.
    tool->Reset();
    Build({V3(0, 0, 0), V3(r.len, 0, 0)});
    EXPECT_NEAR(tool->CalcLastSegSnapDist(), r.want, 1e-12);
    EXPECT_EQ(tool->CalcLastSegStepCount(), r.count);
    RecordingViewport rv(1, 0.01);
    tool->DrawHelpers(rv, false, false, false, false, false, false);
    EXPECT_EQ(!rv.texts.empty(), r.label);
    // Dragging the last point snaps it.
    tool->ChangeIndex(1);
    // The drag ends where the press was made, so a change in the point's X comes from the step
    // snap and not from the cursor.
    Press(V3(r.len, 0, 0));
    Drag(V3(r.len, 0, 0));
    Release();
    EXPECT_NEAR(HndPos(1).x, r.want, 1e-9);
  }
}

// In centre mode the handle stands half the width from the segment, so dragging it to a distance
// of 3 makes the width 6. Off centre the distance is the width itself, and crossing the segment
// switches the side.
TEST_F(NetToolTest, WidthHandleSetsWidthAndSide) {
  Tag* side = holder.AddTag("Side", new ec_LRC());
  Tag* width = holder.AddTag("Width", new DistCell());
  *side->IntM() = NetTool::SIDE_CENT;
  static_cast<DblCell*>(width->value.object)->value = 4;
  tool->SetSide(*side);
  tool->SetWidth(*width);
  Build({V3(0, 0, 0), V3(2, 0, 0)});
  ASSERT_NE(tool->widthHnd.object, nullptr);
  // Left of the first segment in the top view (screen up is +Z) is +Z.
  ExpectNear(tool->widthHnd.object->pos, V3(1, 0, 2), "half the width to the left");
  Press(V3(1, 0, 2));
  ASSERT_EQ(tool->hnd.Obj(), tool->widthHnd.object);
  Drag(V3(1, 0, -3));
  Release();
  EXPECT_NEAR(static_cast<DblCell*>(width->value.object)->value, 6, 1e-9);
  EXPECT_EQ(side->Int(), NetTool::SIDE_CENT);
  // Off centre the side follows the handle.
  *side->IntM() = NetTool::SIDE_LEFT;
  tool->Dirty();
  Refresh();
  // The handle is pressed wherever the changed side has put it, so the test does not depend on its
  // off-centre position.
  Press(tool->widthHnd.object->pos);
  Drag(V3(1, 0, -1.5));
  Release();
  EXPECT_NEAR(static_cast<DblCell*>(width->value.object)->value, 1.5, 1e-9);
  EXPECT_EQ(side->Int(), NetTool::SIDE_RIGHT);
}

// The radius is changed through point 1 only, yet all three points, the tool's radius tag, a point
// added later and the exported values must show the same 2.5.
TEST_F(NetToolTest, RadiusIsSharedByEveryPoint) {
  static_cast<ValType*>(tool->ToolValTypeTag()->value.object)->SetRadiusDirt(0);
  tool->ToolValTypeTag()->Dirty();
  Build({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  tool->ChangeIndex(1);
  tool->ChangeValue(2.5);
  Refresh();
  Refresh();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tool->Pnt(i)->Radius(), 2.5) << i;
  EXPECT_EQ(static_cast<DblCell*>(tool->TagAt(NetTool::TAG_RADIUS)->value.object)->value, 2.5);
  tool->AddPnt(V3(0, 0, -2));
  EXPECT_EQ(tool->Pnt(3)->Radius(), 2.5) << "a new point takes the shared radius";
  Pts pts;
  DynamicArray<double> vals;
  Refresh();
  ASSERT_TRUE(tool->ExportChain(pts, &vals, nullptr, nullptr));
  EXPECT_EQ(vals.items[0], 2.5) << "the handle's value is the radius";
}

// Colour 6 counts the chain's guide lines: two open points give one, and three locked points give
// three because the closing leg is drawn too. Each point also gets one index text.
TEST_F(NetToolTest, GuidesFollowTheChainAndItsLock) {
  SetAutoLock(0);
  struct Row {
    std::initializer_list<V3> chain;
    bool close;
    int segments;
  };
  for (const Row& r : {Row{{V3(0, 0, 0), V3(2, 0, 0)}, false, 1}, Row{{V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)}, true, 3}}) {
    SCOPED_TRACE(r.segments);
    Make(0);
    Build(r.chain);
    if (r.close) tool->Close(), Refresh();
    RecordingViewport rv(1, 0.01);
    tool->DrawHelpers(rv, false, false, false, false, true, true);
    EXPECT_EQ(rv.CountLines(6), r.segments);
    EXPECT_EQ(rv.texts.size(), r.chain.size()) << "one index per point";
  }
  RecordingViewport before(1, 0.01);
  // A new tool has had no press, so even with every flag on it must draw nothing.
  Make(0);
  tool->DrawHelpers(before, true, true, true, true, true, true);
  EXPECT_TRUE(before.lines.empty() && before.texts.empty()) << "nothing before the first press";
  // The tangent handles are joined in colour 0 while they show.
  Build({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  SetInt(NetTool::TAG_TANGENT, 1);
  Refresh();
  RecordingViewport rv(1, 0.01);
  tool->DrawHelpers(rv, false, false, false, false, false, false);
  // One line joins each pair of tangent handles, hence two, although all the drawing flags are
  // off.
  EXPECT_EQ(rv.CountLines(0), 2);
}

}  // namespace net_tool_test
