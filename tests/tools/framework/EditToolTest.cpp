/*
 * Drives three editing tools with mouse gestures or ready-made picks and checks the zones they
 * collect. Each fixture builds its geometry first and then hands it to its tool, so the geometry
 * has to outlive the tool. A gesture runs through MouseDown, MouseMove and MouseUp on one shared
 * event, while StrokePicks feeds a list of picks as a single stroke. Either way the outcome is
 * read from the tool's zone list, which grows, shrinks or merges as elements are picked.
 */
#include "tools/framework/EditTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "cells/ExTag.h"
#include "document/LwScene.h"
#include "mesh/MeshFixtures.h"
#include "nurbs/NurbsFixtures.h"
#include "support/RecordingViewport.h"
#include "support/EditStroke.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/EdgeTool.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/framework/SegTool.h"
#include "view/ZoneKinds.h"

namespace edit_tool_test {

namespace {

using V3 = Vec3<double>;
using nurbstest::AddCurve;
using nurbstest::AddPatch;
using nurbstest::AddPnts;
constexpr double kUnset = GeomPick<double>::UNSET;

// Adds up the edges over the zones. The cast is unchecked, so this only suits a tool whose zones
// are EdgesZone objects.
int EdgeCount(const EditTool& t) {
  int n = 0;
  for (int i = 0; i < t.zones.count; ++i) n += static_cast<const EdgesZone*>(t.zones.items[i])->edges.count;
  return n;
}

// CalcPickUsed answers 0 for a pick that the zone holds, so the comparison with 0 is the match and
// not a miss.
bool HoldsCurve(const EditTool& t, int c) {
  for (int i = 0; i < t.zones.count; ++i)
    if (t.zones.items[i]->CalcPickUsed(CurPick<double>(c, 0, -1, kUnset)) == 0) return true;
  return false;
}

// Four curves of one segment, curve k along z at x = k, and a patch beside them; seen from the
// top (screen x and z) at 0.01 per pixel.
class EdgeToolGestures : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    // Curve k takes points 2k and 2k + 1, so the four curves use up 0 to 7 and the patch below
    // starts at point 8.
    for (int k = 0; k < 4; ++k) {
      AddPnts(n, {V3(k, 0, 0), V3(k, 0, 1)});
      AddCurve(n, {2 * k, 2 * k + 1});
    }
    AddPnts(n, {V3(6, 0, 0), V3(6, 0, 1), V3(7, 0, 0), V3(7, 0, 1)});
    patch = AddPatch(n, 8, 9, 10, 11);
    n.elems.items[patch]->AllocIso(1);  // as the reader leaves it
    // Runs once the curves and the patch are in, and before the tool is built on them.
    n.AllocPntTopo();
    tool = std::make_unique<EdgeTool>(n);
  }
  void TearDown() override {
    // The tool goes before the base fixture takes down what it set up.
    tool.reset();
    OptionsFixture::TearDown();
  }
  // The mouse over curve k, half way along it.
  TestEvent& At(int k, int flags = 0) {
    // The snapped point, the ray and the screen point are derived from this one position, so they
    // cannot disagree. Each call overwrites the shared event and returns it, so an earlier
    // reference shows the new position too.
    const V3 o(k, 0, 0.5);
    e.view = &vp;
    e.flags = flags;
    e.snapOut = o;
    e.eventRay = BRay<double>(o, V3(0, -1, 0));
    e.CalcPntVpt(e.eventVpt, o);
    return e;
  }
  Nurbs<double> n;
  int patch = -1;
  RecordingViewport vp{1, 0.01};
  TestEvent e;
  LwScene scene;
  std::unique_ptr<EdgeTool> tool;
};

// The element under the press decides the whole drag: pickMode 1 adds, 2 removes, and -1 means no
// stroke is running. The answers are 7 for the press, 9 for a move and 10 for the release.
TEST_F(EdgeToolGestures, ADragAddsWhatItStartsOnNewAndRemovesWhatItStartsOnPicked) {
  EXPECT_FALSE(tool->IsPhased());
  EXPECT_EQ(tool->MouseDown(At(0), scene), 7);
  EXPECT_EQ(tool->pickMode, 1);
  vp.Clear();
  tool->Draw(vp, true, true);
  const auto marks = vp.TextsIn(1);
  EXPECT_NE(std::find(marks.begin(), marks.end(), " +"), marks.end());
  EXPECT_EQ(tool->MouseMove(At(1), scene), 9);
  EXPECT_EQ(tool->MouseMove(At(2), scene), 9);
  EXPECT_EQ(tool->MouseUp(At(2), scene), 10);
  EXPECT_EQ(tool->pickMode, -1);
  EXPECT_EQ(tool->zones.count, 1) << "one edge zone holds every edge";
  EXPECT_EQ(EdgeCount(*tool), 3);
  EXPECT_TRUE(tool->IsPhased());

  // Starting on a picked edge: the drag removes and adds nothing, even over new edges.
  tool->MouseDown(At(2), scene);
  EXPECT_EQ(tool->pickMode, 2);
  // Curve 3 is not picked, so a removing drag passes over it. Curves 2 and 1 go, which leaves
  // curve 0 out of the three.
  tool->MouseMove(At(3), scene);
  tool->MouseMove(At(1), scene);
  tool->MouseUp(At(1), scene);
  EXPECT_EQ(EdgeCount(*tool), 1);
  EXPECT_TRUE(HoldsCurve(*tool, 0));
  EXPECT_FALSE(HoldsCurve(*tool, 3));

  // A press and release without a move is enough to remove an edge.
  tool->MouseDown(At(0), scene);
  tool->MouseUp(At(0), scene);
  EXPECT_EQ(tool->zones.count, 0) << "the last edge went with its zone";
  EXPECT_FALSE(tool->IsPhased());
}

TEST_F(EdgeToolGestures, ConstrainOverNothingTakesTheWholeObject) {
  // x = 5 lies between the last curve at 3 and the patch that starts at 6, so nothing is under the
  // mouse. Flag 2 is the constrain key.
  TestEvent& far = At(5, 2);
  tool->MouseDown(far, scene);
  EXPECT_EQ(EdgeCount(*tool), 4 + 4) << "every curve edge and every patch edge";
  vp.Clear();
  tool->Draw(vp, true, true);
  const auto marks = vp.TextsIn(1);
  EXPECT_NE(std::find(marks.begin(), marks.end(), " ++"), marks.end());
}

TEST_F(EdgeToolGestures, ShiftPressDragsValuesInsteadOfPicking) {
  tool->MouseDown(At(0, 1), scene);
  tool->MouseMove(At(1, 1), scene);
  EXPECT_EQ(tool->zones.count, 0);
}

// Turning the switch off clears bit 0x10 of the mask, 0x4410 to 0x4400, at once. Edges already
// picked stay until the next Refresh.
TEST_F(EdgeToolGestures, CurveEdgeSwitchSetsTheMaskAndDropsCurveEdges) {
  EXPECT_EQ(tool->PickMask(), 0x4410u);
  IntCell* on = new IntCell();
  on->value = 1;
  Tag opt(*tool, "CurveEdges", on);
  EdgeSelect* sel = tool->Select();
  ASSERT_NE(sel, nullptr);
  sel->SetCurEdg(opt);
  EXPECT_EQ(tool->PickMask(), 0x4410u);
  StrokePicks(*tool, {new CurPick<double>(0, 0, -1, kUnset), new ESurPick<double>(patch, 0, 1, -1, kUnset),
                 new CurPick<double>(1, 0, -1, kUnset)});
  ASSERT_EQ(EdgeCount(*tool), 3);
  // Brings the tool up to date first, so the refresh further down reacts to the switch alone.
  tool->Refresh();

  *opt.IntDirt() = 0;
  EXPECT_EQ(tool->PickMask(), 0x4400u);
  tool->Refresh();
  ASSERT_EQ(tool->zones.count, 1);
  ASSERT_EQ(EdgeCount(*tool), 1) << "the curve edges went at the refresh";
  EXPECT_EQ(static_cast<EdgesZone*>(tool->zones.items[0])->edges.items[0].elem, patch);
}

// The zones are made by hand, because strokes would gather both edges in one zone. Emptying both
// at once covers the list shrinking while zones are still being deleted.
TEST_F(EdgeToolGestures, OneStrokeEmptyingTwoZonesDeletesBoth) {
  for (int k = 0; k < 2; ++k) {
    auto* z = new EdgesZone(*tool);
    z->AddPick(CurPick<double>(k, 0, -1, kUnset));
    tool->zones.AddOwned(static_cast<Zone*>(z), 4);
  }
  StrokePicks(*tool, {new CurPick<double>(0, 0, -1, kUnset), new CurPick<double>(1, 0, -1, kUnset)});
  EXPECT_EQ(tool->zones.count, 0);
  EXPECT_FALSE(tool->IsPhased());
}

TEST_F(EdgeToolGestures, SelectAllAndTheZonesBox) {
  BBox2D<double> box;
  auto* empty = new EdgesZone(*tool);
  tool->zones.AddOwned(static_cast<Zone*>(empty), 4);
  // Marks the stored box as out of date, so the answer has to come from the zones as they are now.
  tool->zonesBox.valid = false;
  EXPECT_FALSE(tool->CalcVptBoxDefer(box, vp)) << "zones that export no point";
  // Takes the empty zone away, so the counts below start from nothing.
  tool->Reset();

  tool->ProcessingAllToZones();
  EXPECT_EQ(tool->pickMode, -1);
  EXPECT_EQ(EdgeCount(*tool), 4 + 4) << "every curve edge and every patch edge";
  ASSERT_TRUE(tool->CalcVptBoxDefer(box, vp));
  // From curve 0 at x = 0 to the far side of the patch at x = 7.
  EXPECT_DOUBLE_EQ(box.max.x - box.min.x, 7);
  RecordingViewport persp(6, 0.01);
  EXPECT_FALSE(tool->CalcVptBoxDefer(box, persp));
}

// A snap engine with two curves: (0,0,0)-(1,0,0) and (3,0,0)-(4,0,0), and one face surface.
class SegToolTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    // The options are zeroed before the engine is built on them, so the tests start from known
    // values.
    std::memset(&opt, 0, sizeof opt);
    snap = std::make_unique<CSnap>(store, opt);
    AddPolyline(*snap, {V3(0, 0, 0), V3(1, 0, 0)});
    AddPolyline(*snap, {V3(3, 0, 0), V3(4, 0, 0)});
    Polys& m = snap->polys;
    for (const V3& p : {V3(0, 2, 0), V3(1, 2, 0), V3(1, 3, 0), V3(0, 3, 0)}) m.pnts.AddNewPoint(p, 8);
    AddFaceIds(m, {0, 1, 2, 3});
    tool = std::make_unique<SegTool>(static_cast<Snap&>(*snap));
  }
  void TearDown() override {
    // The tool was built on the engine, so it has to go first.
    tool.reset();
    snap.reset();
    OptionsFixture::TearDown();
  }
  // Returns a reference into the zone's cell, so the tests can both set and read an offset. The
  // zone index has to exist.
  double& Offset(int zone) {
    return static_cast<DblCell*>(tool->zones.items[zone]->TagAt(SegValZone::TAG_OFFSET)->value.object)->value;
  }
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<SegTool> tool;
  RecordingViewport vp{2, 0.01};
  TestEvent e;
  LwScene scene;
};

TEST_F(SegToolTest, EverySegmentGetsAZoneAndShiftDragsAllOffsetsAlike) {
  EXPECT_EQ(tool->PickMask(), 0x410u);
  StrokePicks(*tool, {new CurPick<double>(0, 0, -1, kUnset), new CurPick<double>(1, 0, -1, kUnset),
                 new PntCurPick<double>(0)});
  ASSERT_EQ(tool->zones.count, 2) << "a point pick makes no zone";
  ASSERT_EQ(tool->hnds.count, 2);
  Offset(0) = 1;
  Offset(1) = -2;
  e.view = &vp;
  e.flags = 1;
  e.eventRay = BRay<double>(V3(10, 10, 0), V3(0, 0, -1));
  e.CalcPntVpt(e.eventVpt, e.eventRay.origin);
  // Press and current position start out equal, so the drag length is just the 0.25 added below.
  e.pressVpt = e.eventVpt;
  EXPECT_EQ(tool->MouseDown(e, scene), 7);
  EXPECT_EQ(tool->zones.count, 2) << "a shift press picks nothing";
  e.eventVpt.x += 0.25;
  e.hostDrag = 0.25;
  EXPECT_EQ(tool->MouseMove(e, scene), 9);
  // The drag adds the same amount to each offset and does not make them equal: 1 becomes 1.25 and
  // -2 becomes -1.75.
  EXPECT_DOUBLE_EQ(Offset(0), 1.25);
  EXPECT_DOUBLE_EQ(Offset(1), -1.75);
  ASSERT_NE(tool->ValueP(), nullptr);
  EXPECT_DOUBLE_EQ(*tool->ValueP(), 1.25);
}

TEST_F(SegToolTest, ExportsOffsetsPerSegmentAndEdgeParameters) {
  StrokePicks(*tool, {new CurPick<double>(0, 0, -1, kUnset), new CurPick<double>(1, 0, -1, kUnset),
                 new ESurPick<double>(0, 0, 2, -1, kUnset)});
  ASSERT_EQ(tool->zones.count, 3);
  Offset(0) = 1e-12;
  Offset(1) = 2;
  Offset(2) = 0.5;
  DynamicArray<int> curOf;
  DynamicArray<double> dist;
  Container<HndParam> params;
  // Offsets of curve segments go to dist, with their curve in curOf, and the offset of the face
  // edge goes to params. With a tolerance of 1e-10 the offset 1e-12 is written as exactly 0 but
  // keeps its entry.
  ASSERT_TRUE(tool->ExportOffsetParam(curOf, dist, params, 1e-10));
  ASSERT_EQ(dist.count, 2);
  EXPECT_EQ(curOf.items[1], 1);
  EXPECT_EQ(dist.items[0], 0) << "below the tolerance";
  EXPECT_EQ(dist.items[1], 2);
  ASSERT_EQ(params.count, 1);
  EXPECT_EQ(params.items[0]->val, 0.5);
  EXPECT_EQ(params.items[0]->Pick()->EdgI(), 2);
}

// Three patches in a row, a-b and b-c touching, a and c apart.
class PickSurfToolTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    for (int k = 0; k < 4; ++k) AddPnts(n, {V3(k, 0, 0), V3(k, 0, 1)});
    // Patch k uses points 2k to 2k + 3, so neighbours share two points: patch 1 has 2 to 5 and
    // patch 2 has 4 to 7. Patches 0 and 2 share none.
    for (int k = 0; k < 3; ++k) AddPatch(n, 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3);
    n.AllocPntTopo();
    tool.nurbs = &n;
  }
  // The -1 in place of an edge makes this a pick of the surface itself.
  static GeomPick<double>* Surf(int i) { return new ESurPick<double>(i, -1, -1, -1, kUnset); }
  Nurbs<double> n;
  PickSurfTool tool;
};

TEST_F(PickSurfToolTest, TouchingZonesMerge) {
  StrokePicks(tool, {Surf(0)});
  StrokePicks(tool, {Surf(2)});
  ASSERT_EQ(tool.zones.count, 2);
  // The middle patch touches both zones, so it has to join them into one with three picks instead
  // of just extending the first.
  StrokePicks(tool, {Surf(1)});
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(static_cast<SurfZone*>(tool.zones.items[0])->picks.count, 3);
  StrokePicks(tool, {new CurPick<double>(0, 0, -1, kUnset)});
  EXPECT_EQ(tool.zones.count, 1) << "only surface and polygon picks";
}

// Patches 0 and 2 do not touch and would give two zones in the default mode. In mode 1 one zone is
// left after the second stroke, and it holds patch 2.
TEST_F(PickSurfToolTest, PickModeKeepsOneZone) {
  *tool.TagAt(PickSurfTool::TAG_PICK_MODE)->IntDirt() = 1;
  StrokePicks(tool, {Surf(0)});
  StrokePicks(tool, {Surf(2)});
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(tool.zones.items[0]->CalcPickUsed(ESurPick<double>(2, -1, -1, -1, kUnset)), 0);
}

}  // namespace

}  // namespace edit_tool_test
