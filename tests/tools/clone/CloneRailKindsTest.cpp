// The radial, line and surface clone kinds: the radial rails (arc, circle, helix, spiral, the
// sweep bound) and how the angle tool shows the count, the line rails through the chain with the
// picked knots, and the surface scatter: its count rules, its spread by area over the picked
// faces, its frames, its scale and its cache.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "geometry/curves/BKnot.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "math/RandomSeam.h"
#include "options/GlobalOpt.h"
#include "support/CountingRandom.h"
#include "tools/clone/LineCloneObj.h"
#include "tools/clone/RadialCloneObj.h"
#include "tools/clone/SurfaceCloneObj.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/ToolHarness.h"
#include "tools/edit/ExtrSurfTool.h"

namespace clone_rail_kinds_test {

namespace {

using V3 = Vec3<double>;

// The value goes straight into the cell, so the tag has to be marked dirty by hand. The int helper
// below does both through the pointer from IntDirt().
void SetDblTag(HCell* node, int i, double v) {
  node->TagAt(i)->Dirty();
  TagValueAs<DblCell>(*node, i)->value = v;
}
void SetIntTag(HCell* node, int i, int v) { *node->TagAt(i)->IntDirt() = v; }

// The points of a curve sampled evenly over each segment's parameters.
std::vector<V3> Samples(const Cur& c, int per) {
  std::vector<V3> out;
  for (int s = 0; s < c.segs.count; ++s) {
    const BaseSegment<double>& g = *c.segs.items[s];
    // Both ends of a segment are included, so a segment gives per + 1 points and a joint between
    // two segments appears twice. The first and last samples are therefore the exact ends of the
    // curve, which the rail tests compare.
    for (int k = 0; k <= per; ++k) {
      V3 p;
      g.CalcPnt(p, g.StartT() + (g.EndT() - g.StartT()) * k / per);
      out.push_back(p);
    }
  }
  return out;
}

// Base of the three fixtures below. Each derived SetUp() creates its own clone object in obj, and
// Driven() hands that object's tool to the harness, so presses and releases reach it. obj must be
// set before any input is sent.
class RailKinds : public constrtest::ToolHarness {
 protected:
  LwElements el;
  std::unique_ptr<CloneObj> obj;
  CsTool& Driven() override { return *static_cast<CsTool*>(obj->ToolM()); }
  void TearDown() override {
    // The object goes before the harness is torn down. el is declared ahead of obj and so outlives
    // it in either case.
    obj.reset();
    ToolHarness::TearDown();
  }
};

// ---------------------------------------------------------------- radial clone

class RadialRails : public RailKinds {
 protected:
  RadialCloneObj& Radial() { return *static_cast<RadialCloneObj*>(obj.get()); }
  void SetUp() override {
    RailKinds::SetUp();
    obj = std::make_unique<RadialCloneObj>(el, nullptr);
    obj->IniObj();
  }
  // Only sets the angle tool. The rails change when the test calls AllocRadialCurs() afterwards.
  void Sweep(double radius, double angle, int depthType, double depth) {
    AngleTool& t = *Radial().AngT();
    t.ChangeRadius(radius);
    t.ChangeAngle(angle);
    *t.TagAt(CsTool::TAG_DEPTH_TYPE)->IntDirt() = depthType;
    SetDblTag(&t, CsTool::TAG_DEPTH, depth);
  }
};

TEST_F(RadialRails, ArcsCirclesHelicesAndSpirals) {
  struct Case {
    const char* what;
    int depthType;
    double depth, angle;
    int spiral;
    double rise, endRadius;
    bool closed;
  };
  // The columns after the name are depth type, depth, angle and spiral, then the expected rise,
  // end radius and closure. A depth of 5 with type 0 must leave the rise at 0, while depth 2 with
  // type 1 climbs 2 over the whole sweep of two turns, not 2 in each turn.
  const Case cases[] = {
      {"2D quarter", 0, 0, kHalfPi, 0, 0, 2, false},
      {"2D full turn", 0, 0, kTwoPi, 0, 0, 2, true},
      {"3D without depth", 1, 0, kHalfPi, 0, 0, 2, false},
      {"2D ignores its depth", 0, 5, kHalfPi, 0, 0, 2, false},
      {"helix over 720 degrees", 1, 2, 2 * kTwoPi, 0, 2, 2, false},
      {"spiral to the centre", 0, 0, kTwoPi, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetIntTag(Radial().Data(), RadialCloneOpt::TAG_SPIRAL, c.spiral);
    Sweep(2, c.angle, c.depthType, c.depth);
    Radial().AllocRadialCurs();
    const Curs& rc = Radial().railCurs;
    // Curve 0 is the rail and curve 1 its flat companion. The test stops here on a wrong count,
    // since both are indexed below.
    ASSERT_EQ(rc.curves.count, 2) << c.what;
    const Cur& rail = rc.C(0);
    EXPECT_EQ(rail.closed, c.closed) << c.what;
    const std::vector<V3> pts = Samples(rail, 32);
    const V3 end = pts.back();
    EXPECT_NEAR(pts.front().Length(), 2, 1e-9) << c.what;
    EXPECT_NEAR(end.z, c.rise, 1e-9) << c.what;
    EXPECT_NEAR(std::hypot(end.x, end.y), c.endRadius, 1e-9) << c.what;
    // Starting from 0 and taking the whole range catches a rail that dips below its start or
    // overshoots on the way, even when its end point is right.
    double low = 0, high = 0;
    for (const V3& p : pts) {
      low = std::min(low, p.z);
      high = std::max(high, p.z);
    }
    EXPECT_NEAR(high - low, c.rise, 1e-9) << c.what;
    // The companion is compared with exactly 0, in the helix case too, so no height of the rail
    // may leak into it.
    for (const V3& p : Samples(rc.C(1), 32)) EXPECT_EQ(p.z, 0) << c.what << ": the flat companion";
  }
}

TEST_F(RadialRails, HelixStaysOnItsCylinder) {
  Sweep(2, 2 * kTwoPi, 1, 2);
  Radial().AllocRadialCurs();
  ASSERT_EQ(Radial().railCurs.curves.count, 2);
  // Keeps the worst distance from the radius 2 over 401 samples per segment. The limit of 2e-3
  // allows one part in a thousand, so the curve may approximate the true helix between its exact
  // points.
  double worst = 0;
  for (const V3& p : Samples(Radial().railCurs.C(0), 400)) worst = std::max(worst, std::abs(std::hypot(p.x, p.y) - 2));
  RecordProperty("largest radial deviation", std::to_string(worst));
  std::printf("helix r 2, rise 2 over 720 degrees: largest radial deviation %.3g\n", worst);
  EXPECT_LT(worst, 2e-3);
}

TEST_F(RadialRails, SweepsBeyondAThousandTurnsBuildNothing) {
  // 999 turns still build and 1001 do not, in the negative direction as well. The last entry is a
  // sweep of 1e9 radians.
  for (const auto& [turns, built] : {std::pair{999.0, true}, std::pair{1001.0, false}, std::pair{-1001.0, false},
                                     std::pair{1e9 / kTwoPi, false}}) {
    Sweep(1, turns * kTwoPi, 1, 1);
    Radial().AllocRadialCurs();
    // The first entry leaves two curves behind, so a count of 0 for the second also shows that a
    // refused sweep drops the earlier rails.
    EXPECT_EQ(Radial().railCurs.curves.count, built ? 2 : 0) << turns;
  }
  // NaN has its own case because every ordered comparison with it is false, so a plain test for
  // "too large" would let it pass.
  Sweep(1, std::nan(""), 0, 0);
  Radial().AllocRadialCurs();
  EXPECT_EQ(Radial().railCurs.curves.count, 0) << "NaN";
}

TEST_F(RadialRails, RefreshRaisesTheCountAndShowsItAsSegmentsWhileSpacedByPivots) {
  CloneRailOpt* rail = Radial().Rail();
  AngleTool& t = *Radial().AngT();
  EXPECT_EQ(t.Mode(), 1);
  // A count of 0 is raised to 1 by Refresh() and written back into the tag, so later readers see
  // the corrected number. Each step here follows the same order: write the tag, mark the object
  // dirty, refresh.
  SetIntTag(rail, CloneRailOpt::TAG_COPY_COUNT, 0);
  Radial().Dirty();
  Radial().Refresh();
  EXPECT_EQ(rail->TagAt(CloneRailOpt::TAG_COPY_COUNT)->Int(), 1);
  SetIntTag(rail, CloneRailOpt::TAG_COPY_COUNT, 5);
  Radial().Dirty();
  Radial().Refresh();
  EXPECT_EQ(t.SegCount(), 5);
  // Spacing 1 is the bound kind: the angle tool then shows no segments although the count tag
  // still holds 5.
  SetIntTag(rail, CloneRailOpt::TAG_SPACING, 1);
  Radial().Dirty();
  Radial().Refresh();
  EXPECT_EQ(t.SegCount(), 0) << "bound spacing shows no segments";
  EXPECT_TRUE(Radial().IsBoundX());
  // The count is not set again here, so getting 5 segments back shows that the change of spacing
  // left the stored count alone.
  SetIntTag(rail, CloneRailOpt::TAG_SPACING, 0);
  Radial().Dirty();
  Radial().Refresh();
  EXPECT_EQ(t.SegCount(), 5);
}

// ---------------------------------------------------------------- line clone

class LineRails : public RailKinds {
 protected:
  LineCloneObj& Line() { return *static_cast<LineCloneObj*>(obj.get()); }
  void SetUp() override {
    RailKinds::SetUp();
    obj = std::make_unique<LineCloneObj>(el, nullptr);
    obj->IniObj();
  }
  // One click adds one point to the chain, and the tests count on it: three clicks give a
  // PntCount() of 3.
  void Click(const V3& p) {
    Press(p);
    Release();
  }
};

TEST_F(LineRails, ChainsMakeRailsWithFlatCompanions) {
  Click(V3(0, 0, 0));
  Line().AllocLineCurs();
  EXPECT_EQ(Line().railCurs.curves.count, 0) << "one point";
  Click(V3(4, 0, 0));
  Click(V3(4, 0, -3));
  NetTool& t = *Line().NetT();
  ASSERT_EQ(t.PntCount(), 3);
  *t.TagAt(NetTool::TAG_LOCKED)->IntDirt() = 1;
  Line().AllocLineCurs();
  // Locking closes the chain, so three points give three segments, the last one running back to
  // the first point.
  ASSERT_EQ(Line().railCurs.curves.count, 2);
  EXPECT_TRUE(Line().railCurs.C(0).closed);
  EXPECT_EQ(Line().railCurs.C(0).segs.count, 3);
  // Drawn off the work plane: the rail keeps its height, the companion lies flat.
  Line().NetT()->ChangePos(V3(4, 7, -3));
  t.Refresh();
  Line().AllocLineCurs();
  ASSERT_EQ(Line().railCurs.curves.count, 2);
  // The clicked points lie at y 0 in the world, and the move to y 7 shows up as z in the rail's
  // own coordinates. One sample beyond a height of 1 is enough, since the other two points stay on
  // the plane.
  bool lifted = false;
  for (const V3& p : Samples(Line().railCurs.C(0), 4)) lifted = lifted || std::abs(p.z) > 1;
  EXPECT_TRUE(lifted);
  for (const V3& p : Samples(Line().railCurs.C(1), 4)) EXPECT_EQ(p.z, 0);
}

TEST_F(LineRails, PickedKnotsStayWhileTheyFitAndGoForGood) {
  SetIntTag(Line().Data(), LineCloneOpt::TAG_MODE, 1);
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, -1), V3(2, 0, 1), V3(3, 0, 0)}) Click(p);
  NetTool& t = *Line().NetT();
  // The knots of a picked cubic of four control points.
  auto* knot = new BKnot<double>();
  // Four points of degree 3 need 4 + 3 + 1 = 8 knots, which is what the four zeros and four ones
  // supply.
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knot->Add(k, 8);
  knot->degree = 3;
  // The raw pointer is handed to the tool's holder and not deleted here. Later it is compared only
  // with null, since the object may be gone by then.
  t.pickedKnot.object = knot;
  Line().AllocLineCurs();
  ASSERT_EQ(Line().railCurs.curves.count, 2);
  EXPECT_EQ(t.pickedKnot.object, knot) << "one segment of four points takes it";
  // Five points of degree 3 would need 9 knots, so the 8 picked ones no longer fit and the next
  // build drops them.
  Click(V3(5, 0, 0));
  Line().AllocLineCurs();
  EXPECT_EQ(t.pickedKnot.object, nullptr) << "five points do not fit";
  // Back at four points the old knots would fit again, yet they must not return: dropping them is
  // final, not a matter of hiding them while the count is wrong.
  t.DeleteLast();
  Line().AllocLineCurs();
  EXPECT_EQ(t.pickedKnot.object, nullptr) << "gone for good";
}

// ---------------------------------------------------------------- surface clone

class SurfaceScatter : public RailKinds {
 protected:
  std::unique_ptr<GObj> scene3d;  // the picked geometry: surfaces only
  SurfaceCloneObj& Surface() { return *static_cast<SurfaceCloneObj*>(obj.get()); }

  void SetUp() override {
    RailKinds::SetUp();
    obj = std::make_unique<SurfaceCloneObj>(el, nullptr);
    obj->IniObj();
    scene3d = std::make_unique<GObj>(el);
    // The source: a unit triangle of the selection, in the plane of its view frame.
    const CSys<double> f = obj->SrcFrame();
    // The corners are given in the object's source frame and mapped to the world, so the copies
    // have known unit legs whichever way that frame is turned. obj must exist by now, as the frame
    // comes from it.
    for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) {
      V3 w;
      f.CalcPntCsToWorld(w, p);
      el.inPnts.Add(w, 3);
    }
    auto* tri = new DynamicArray<int>();
    for (int k = 0; k < 3; ++k) tri->Add(k, 3);
    el.inElems.AddOwned(tri, 1);
  }
  // The extrude tool keeps a plain pointer to scene3d, so the clone object that owns the tool has
  // to go first.
  void TearDown() override {
    obj.reset();
    scene3d.reset();
    RailKinds::TearDown();
  }
  // A face of the picked geometry, as a surface.
  void Face(std::initializer_list<V3> corners) {
    Polys& g = scene3d->polys;
    DynamicArray<int> ids;
    for (const V3& p : corners) ids.Add(g.pnts.AddNewPoint(p, 8), 8);
    g.AddPol(ids, 4);
  }
  // Call it after the last Face() and before Pick(), whose index counts surfaces in the order the
  // faces were added. Without it the geometry still holds polygons and a surface pick finds no
  // triangles.
  void Surfaces() { KeepSurfacesOnly(scene3d->polys); }
  void Pick(int surface) {
    ExtrSurfTool& t = *Surface().ExtrT();
    t.obj = scene3d.get();
    ESurPick<double> p(surface, -1, -1, -1, GeomPick<double>::UNSET);
    t.AddPickToZones(p, 4);
  }
  // The two faces of areas 1 and 3, far apart, both picked.
  void TwoFaces() {
    Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    // This face stands upright in the plane y = 0, from x 10 to 13. A copy's x therefore tells
    // which face it is on, and its normal must lie along Y instead of Z.
    Face({V3(10, 0, 0), V3(13, 0, 0), V3(13, 0, -1), V3(10, 0, -1)});
    Surfaces();
    Pick(0);
    Pick(1);
  }
  SurfaceCloneOpt& Opt() { return *Surface().Data(); }
  // The source is a single triangle, so each copy adds three positions.
  int Copies() const { return obj->refs.positions.count / 3; }
};

TEST_F(SurfaceScatter, CopyCountsByAreaAndTheirBounds) {
  struct Case {
    int mode, count, system;
    double area;
    int want;
  };
  // Columns are mode, count, unit system, area and expected copies. Mode 0 takes the count as it
  // is. Mode 1 multiplies it by the whole units of area: 2.5 counts as 2, giving 16 * 2 = 32, and
  // 0.5 counts as 0. A product or area too large for an int gives 0, as do NaN and mode 2.
  const Case cases[] = {
      {0, 16, 0, 0.5, 16},         {1, 16, 0, 0.5, 0},           {1, 16, 0, 2.5, 32},
      {1, 1, 1, 1.0, 10},          {1, 2147483647, 0, 2.0, 0},   {1, 3, 0, 1e300, 0},
      {1, 3, 0, std::nan(""), 0},  {2, 16, 0, 4, 0},             {0, 2147483647, 0, 1, 2147483647},
  };
  // The unit system is a global option and not part of the fixture's object. The last row leaves
  // it at 0.
  Tag* system = GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM);
  ASSERT_NE(system, nullptr);
  for (const Case& c : cases) {
    SetIntTag(&Opt(), SurfaceCloneOpt::TAG_COUNT_MODE, c.mode);
    SetIntTag(&Opt(), SurfaceCloneOpt::TAG_COPY_COUNT, c.count);
    *system->IntM() = c.system;
    EXPECT_EQ(Surface().CopyCount(c.area), c.want) << c.mode << " " << c.count << " " << c.area;
  }
}

TEST_F(SurfaceScatter, CopiesSpreadByAreaAndStandOnTheirFaces) {
  TwoFaces();
  SetIntTag(&Opt(), SurfaceCloneOpt::TAG_COPY_COUNT, 4000);
  SetIntTag(&Opt(), SurfaceCloneOpt::TAG_RAND_ROT, 1);
  obj->Refresh();
  // A fixed seed makes the draws repeatable, so the statistical check at the end gives the same
  // verdict on each run.
  SeededSeam seeded(12345);
  obj->AllocClone(scene3d.get(), 1e-6);
  ASSERT_EQ(Copies(), 4000);
  ASSERT_EQ(Surface().tris.count, 4);
  // The areas are a running total over the triangles. The two quads give four, so the last entry
  // is the whole area, 1 + 3 = 4.
  EXPECT_NEAR(Surface().cumulAreas.items[3], 4, 1e-12);
  int onFirst = 0;
  const auto& p = obj->refs.positions;
  for (int c = 0; c < Copies(); ++c) {
    // The copy of the unit triangle: its pivot, the middle of its long edge, is the frame's
    // origin; its legs span the frame's XY plane.
    const V3 o = (p.items[3 * c + 1] + p.items[3 * c + 2]) * 0.5;
    // The legs have length 1 and are perpendicular, so their cross product is a unit normal of the
    // copy. The random turn keeps it on the face's normal, and only its size along that axis is
    // checked, not its sign.
    const V3 k = CrossVec(p.items[3 * c + 1] - p.items[3 * c], p.items[3 * c + 2] - p.items[3 * c]);
    if (o.x <= 1) {
      ++onFirst;
      EXPECT_TRUE(o.x >= -1e-12 && o.y >= -1e-12 && o.y <= 1 + 1e-12 && std::abs(o.z) < 1e-12) << c;
      EXPECT_NEAR(std::abs(k.z), 1, 1e-9) << c;
    } else {
      EXPECT_TRUE(o.x >= 10 - 1e-12 && o.x <= 13 + 1e-12 && o.z >= -1 - 1e-12 && std::abs(o.y) < 1e-12) << c;
      EXPECT_NEAR(std::abs(k.y), 1, 1e-9) << c;
    }
  }
  // 1 : 3 within the 1 % level of a chi-square of one degree of freedom.
  const double e1 = 1000, e2 = 3000, o1 = onFirst, o2 = 4000 - onFirst;
  // With d copies too many or too few on the first face the sum is d * d / 750, so d may reach 70.
  // For example 1050 copies give 2.5 + 0.83 = 3.33 and pass, while 1100 give 13.3 and fail.
  EXPECT_LT((o1 - e1) * (o1 - e1) / e1 + (o2 - e2) * (o2 - e2) / e2, 6.635) << onFirst;
}

TEST_F(SurfaceScatter, ScaleOnlyWhenAskedAndTheCacheLastsUntilThePicksChange) {
  TwoFaces();
  SetIntTag(&Opt(), SurfaceCloneOpt::TAG_COPY_COUNT, 20);
  SetDblTag(&Opt(), SurfaceCloneOpt::TAG_RAND_SCALE, -0.5);
  obj->Refresh();
  EXPECT_EQ(OptTagDbl(&Opt(), SurfaceCloneOpt::TAG_RAND_SCALE, 1), 0.0) << "raised to 0";
  obj->AllocClone(scene3d.get(), 1e-6);
  const auto& p = obj->refs.positions;
  ASSERT_EQ(Copies(), 20);
  // With a random scale of 0 the unit legs must keep their length, so the cross product stays at
  // 1.
  for (int c = 0; c < Copies(); ++c)
    EXPECT_NEAR(CrossVec(p.items[3 * c + 1] - p.items[3 * c], p.items[3 * c + 2] - p.items[3 * c]).Length(), 1, 1e-12);
  // The cache is built once: a marked point survives later builds until the picks change.
  const int points = Surface().surfPnts.pnts.count;
  // No picked face reaches z 99, so this value can only survive if the cached points are used
  // again rather than rebuilt.
  Surface().surfPnts.pnts.items[0].pos.z = 99;
  obj->ResetGeom();
  obj->AllocClone(scene3d.get(), 1e-6);
  EXPECT_EQ(Surface().surfPnts.pnts.items[0].pos.z, 99);
  EXPECT_EQ(Surface().surfPnts.pnts.count, points);
  // Clearing the picks is not enough by itself here: the tool's tag is marked dirty so that
  // Refresh() takes in the change and empties the cache.
  Surface().ExtrT()->Reset();
  obj->TagAt(CloneObj::TAG_KIND_TOOL)->Dirty();
  obj->Refresh();
  EXPECT_EQ(Surface().surfPnts.pnts.count, 0);
  obj->ResetGeom();
  obj->AllocClone(scene3d.get(), 1e-6);
  EXPECT_EQ(Copies(), 0) << "no picks";
  // No refresh is needed after this pick, because the cache is already empty and AllocClone()
  // fills it. The total area is then 3, that of the second face alone.
  Pick(1);
  obj->ResetGeom();
  obj->AllocClone(scene3d.get(), 1e-6);
  EXPECT_EQ(Copies(), 20);
  EXPECT_EQ(Surface().surfPnts.pnts.items[0].pos.z, 0) << "frozen anew";
  EXPECT_NEAR(Surface().cumulAreas.items[Surface().cumulAreas.count - 1], 3, 1e-12);
}

TEST_F(SurfaceScatter, SingleTriangleDrawOfItsWholeAreaSkipsTheCopy) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)});
  Surfaces();
  Pick(0);
  SetIntTag(&Opt(), SurfaceCloneOpt::TAG_COPY_COUNT, 3);
  obj->Refresh();
  // Every draw returns 2147483647, the largest int, which makes the drawn area the whole area of
  // the triangle, 2. Such a draw falls past the last running total, so all three copies are
  // skipped.
  s_RandomSeam top{[](unsigned) {}, []() { return 2147483647; }};
  ScopedRandomSeam seam(top);
  obj->AllocClone(scene3d.get(), 1e-6);
  EXPECT_EQ(Copies(), 0);
}

TEST_F(SurfaceScatter, PicksOfOtherElementsGiveNoCopies) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)});
  ExtrSurfTool& t = *Surface().ExtrT();
  t.obj = scene3d.get();
  // A polygon pick: the picked geometry keeps its polygon, not a surface.
  PolPick<double> pick(0, -1, -1, -1, GeomPick<double>::UNSET);
  t.AddPickToZones(pick, 4);
  // Surfaces() is deliberately not called in this test. The cache still takes the points, but with
  // no triangles there is no area to scatter over.
  obj->Refresh();
  obj->AllocClone(scene3d.get(), 1e-6);
  EXPECT_EQ(Copies(), 0);
  EXPECT_GT(Surface().surfPnts.pnts.count, 0) << "points without triangles";
  EXPECT_EQ(Surface().tris.count, 0);
}

}  // namespace

}  // namespace clone_rail_kinds_test
