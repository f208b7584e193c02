/*
 * Drives SnapRes step by step, without a tool or mouse loop around it. A candidate enters through
 * AddSnapPoint, which filters it by tolerance, stores it and updates the best index; a geometry
 * pick is then attached by index, and the ruler, grid and constraint steps may move the stored
 * point. These later steps need the candidate and usually its pick to be there first. SnapRes and
 * the tests share one option record, so a field changed in the middle of a test counts from the
 * next call and some calls write back to it.
 */
#include "tools/framework/SnapRes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/GObj.h"
#include "geometry/curves/Cur.h"
#include "mesh/MeshFixtures.h"
#include "options/Options.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"
#include "view/Ucs.h"

namespace snap_res_test {

namespace {

using V3 = Vec3<double>;

// Sets up a view along z whose pixel is 0.1 wide. With the threshold of 10 pixels a candidate has
// to lie less than 1 unit from the mouse, which is the number behind the distances used in the
// tests.
class SnapResTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    std::memset(&opt, 0, sizeof opt);
    opt.snap = 1;
    opt.snapThresholdPix = 10;
    // Created after the options are filled, because it keeps working on this very record.
    res = std::make_unique<SnapRes>(opt);
    front.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    e.view = &front;
    plane.cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    plane.axis = 6;
  }
  void TearDown() override {
    res.reset();
    OptionsFixture::TearDown();
  }
  // Makes z = 0 the work plane. Only the handle s is local; the plane itself is a fixture member
  // and lives through the whole test.
  void UsePlane() {
    SSlave<Ucs> s;
    s = &plane;
    res->InitializeWorkplane(e, s, true, nullptr);
  }
  // A perspective view from (0, 0, 10) onto the plane z = 0, the mouse at the origin.
  void Perspective() {
    front.pAxis = 6;
    front.camRay = BRay<double>(V3(0, 0, 10), V3(0, 0, -1));
    e.eventRay = BRay<double>(V3(), V3(0, 0, -1));
  }

  SNAP_OPTIONS opt;
  std::unique_ptr<SnapRes> res;
  RecordingViewport front{2, 0.1};  // tolerance 1
  TestEvent e;
  Ucs plane;
};

TEST_F(SnapResTest, PrincipalViewsRankInTheViewPlane) {
  // The returned value is the candidate's index in pnts, so accepted points count up from 0, and a
  // negative value means that nothing was stored.
  EXPECT_EQ(res->AddSnapPoint(e, V3(0.5, 0, 3), 1, nullptr).value, 0);
  EXPECT_EQ(res->AddSnapPoint(e, V3(-0.5, 0, -70), 1, nullptr).value, 1);
  EXPECT_EQ(res->best.value, 1) << "a later candidate at the same distance wins; depth never ranks";
  EXPECT_EQ(res->AddSnapPoint(e, V3(0.9, 0.1, 0), 1, nullptr).value, 2);
  EXPECT_EQ(res->best.value, 1);
  EXPECT_EQ(res->AddSnapPoint(e, V3(1, 0, 0), 1, nullptr).value, -1) << "the tolerance is exclusive";
  // A third argument of 0 gives -2 and, in this view, 2 gives -1. Neither adds a point, so the
  // count below stays at three.
  EXPECT_EQ(res->AddSnapPoint(e, V3(0.1, 0, 0), 0, nullptr).value, -2);
  EXPECT_EQ(res->AddSnapPoint(e, V3(0.1, 0, 0), 2, nullptr).value, -1);
  EXPECT_EQ(res->pnts.count, 3);
  // With a work plane the stored point takes the event's depth.
  res->Reset();
  UsePlane();
  e.snapOut = V3(0, 0, 0.25);
  DynamicArray<int> rays;
  rays.Add(3, 1);
  ASSERT_EQ(res->AddSnapPoint(e, V3(0.2, 0.1, 9), 1, &rays).value, 0);
  // x and y come from the candidate, while its depth of 9 is replaced by the event's 0.25.
  EXPECT_EQ(res->pnts.items[0]->pnt, V3(0.2, 0.1, 0.25));
  EXPECT_EQ(res->pnts.items[0]->rays.count, 1);
}

TEST_F(SnapResTest, PerspectiveRanksByTheCamera) {
  Perspective();
  EXPECT_EQ(res->AddSnapPoint(e, V3(0, 0, -1), 1, nullptr).value, 0);
  // Both points lie on the line of sight through the mouse, so only depth can decide: the camera
  // at z = 10 is 9 away from this one and 11 from the first.
  EXPECT_EQ(res->AddSnapPoint(e, V3(0, 0, 1), 1, nullptr).value, 1);
  EXPECT_EQ(res->best.value, 1) << "nearer the camera";
  EXPECT_EQ(res->AddSnapPoint(e, V3(0, 0, 1), 1, nullptr).value, 2);
  EXPECT_EQ(res->best.value, 1) << "the earlier wins a tie";
  // Marking: candidates further than this point (beyond the tolerance) are hidden.
  EXPECT_EQ(res->AddSnapPoint(e, V3(0, 0, 5), 2, nullptr).value, -2);
  // The marker is 5 from the camera and the stored points are 11 and 9, both beyond 5 plus the
  // tolerance of 1, so they are hidden but keep their places in the list.
  EXPECT_TRUE(res->pnts.items[0]->flags & SnapPnt::FLAG_HIDDEN);
  EXPECT_TRUE(res->pnts.items[1]->flags & SnapPnt::FLAG_HIDDEN);
  // A line of sight along the view plane meets nothing.
  EXPECT_EQ(res->AddSnapPoint(e, V3(5, 0, 10), 1, nullptr).value, -1);
  // A point a tenth of a pixel off the work plane is refused.
  res->Reset();
  UsePlane();
  EXPECT_EQ(res->AddSnapPoint(e, V3(0, 0, 0.01), 1, nullptr).value, -1);
  EXPECT_EQ(res->AddSnapPoint(e, V3(0, 0, 0.0005), 1, nullptr).value, 0);
}

TEST_F(SnapResTest, PicksAndTests) {
  ASSERT_EQ(res->AddSnapPoint(e, V3(), 1, nullptr).value, 0);
  // An index of -1 is refused, so the result of a rejected AddSnapPoint can be passed on without a
  // check.
  EXPECT_FALSE(res->SetGeomSnapPnt(Index(-1), 3));
  EXPECT_FALSE(res->IsCurSnap());
  ASSERT_TRUE(res->SetGeomSnapCur(Index(0), 1, 2, -1, 0.5));
  EXPECT_TRUE(res->IsCurSnap());
  EXPECT_TRUE(res->IsCurSegSnap());
  // Without an argument the question is about the best candidate; with one it is about that index,
  // and -1 answers false.
  EXPECT_TRUE(res->IsCurSegSnap(Index(0)));
  EXPECT_FALSE(res->IsCurSegSnap(Index(-1)));
  // Each setter replaces the pick the candidate had, so the same index passes through curve,
  // polygon and surface in turn.
  ASSERT_TRUE(res->SetGeomSnapPol(Index(0), 4, 1, GeomPick<double>::UNSET));
  EXPECT_TRUE(res->IsPolEdgSnap());
  EXPECT_EQ(static_cast<PolPick<double>*>(res->pnts.items[0]->pick.object)->edgPnt, 0);
  ASSERT_TRUE(res->SetGeomSnapSurf(Index(0), 2, 0, 3, 0.25));
  EXPECT_TRUE(res->IsSurfSnap());
  EXPECT_TRUE(res->IsSurfEdgSnap());
  ASSERT_TRUE(res->SetGeomSnapSurfCP(Index(0), 2, 1, 4));
  EXPECT_TRUE(res->pnts.items[0]->pick.object->IsSurfCP());
  EXPECT_FALSE(res->IsGeomRulerSnap());
  res->SetSnapComment("perpendicular");
  // The comment holds seven characters, and longer text is cut.
  EXPECT_STREQ(res->comment, "perpend");
}

TEST_F(SnapResTest, ProjectionPoints) {
  opt.snapProj = 1;
  opt.snapRuler = 1;
  // Starting from 0 shows that storing a point raises the count to at least 1 in the shared
  // record.
  opt.projCount = 0;
  ASSERT_EQ(res->AddSnapPoint(e, V3(0.5, 0, 0), 1, nullptr).value, 0);
  res->SetGeomSnapPnt(res->best, 7);
  res->StoreBestSnapAsProjPnt();
  EXPECT_EQ(opt.projCount, 1) << "written back";
  EXPECT_EQ(res->projPnts.count, 1);
  EXPECT_EQ(res->rulerAnchor, V3(0.5, 0, 0));
  res->StoreBestSnapAsProjPnt();
  EXPECT_EQ(res->projPnts.count, 1) << "the same point once";
  // The oldest goes beyond the count.
  res->Reset();
  // A different point with a different pick is no duplicate, and since the count is 1 it pushes
  // out the first.
  ASSERT_EQ(res->AddSnapPoint(e, V3(0, 0.5, 0), 1, nullptr).value, 0);
  res->SetGeomSnapPnt(res->best, 8);
  res->StoreBestSnapAsProjPnt();
  ASSERT_EQ(res->projPnts.count, 1);
  EXPECT_EQ(res->projPnts.items[0]->pnt, V3(0, 0.5, 0));
  // Switching projection off drops them.
  opt.snapProj = 0;
  res->StoreBestSnapAsProjPnt();
  EXPECT_EQ(res->projPnts.count, 0);
}

TEST_F(SnapResTest, ProjectionRaysOfAPolylineCorner) {
  meshfix::FaceStore store;
  GObj obj(store);
  AddPolyline(obj, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 3, 0)});
  const BaseSegment<double>& s0 = *obj.curs.curves.items[0]->segs.items[0];
  opt.snapProj = opt.projTan = opt.projPerp = opt.projOrtho = 1;
  opt.projCount = 4;
  UsePlane();
  SnapPnt corner(V3(2, 0, 0), 0);
  // The pick sits at the end of the first segment, which is also the start of the second, so rays
  // for both segments are expected.
  corner.pick.object = new CurPick<double>(0, 0, -1, s0.EndT());
  ASSERT_TRUE(res->AddUniqueProjPnt(corner, false));
  // The mouse is 0.5 from the rays along x and on those along y, within the tolerance of 1, so all
  // six survive. From (5, 5, 0) the distances are 5 and 3.
  e.snapOut = V3(2, 0.5, 0);
  res->CalculateProjRays(e, obj);
  const struct {
    // As the directions show, 0 follows a segment, 1 stands across it and 2 runs along an axis of
    // the work plane. Crossing z with the tangents (0, 1, 0) and (1, 0, 0) gives (-1, 0, 0) and
    // (0, 1, 0), in that order.
    int kind;
    V3 dir;
  } expect[] = {{2, V3(1, 0, 0)}, {2, V3(0, 1, 0)}, {0, V3(0, 1, 0)}, {0, V3(1, 0, 0)},
                {1, V3(-1, 0, 0)}, {1, V3(0, 1, 0)}};  // the system's cross product
  ASSERT_EQ(res->projRays.count, 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(res->projRays.items[k]->kind, expect[k].kind) << k;
    EXPECT_NEAR((res->projRays.items[k]->dir - expect[k].dir).Length(), 0, 1e-12) << k;
    EXPECT_EQ(res->projRays.items[k]->origin, V3(2, 0, 0)) << k;
  }
  // Far from the mouse no ray is kept.
  e.snapOut = V3(5, 5, 0);
  res->CalculateProjRays(e, obj);
  EXPECT_EQ(res->projRays.count, 0);
}

TEST_F(SnapResTest, RayLabelsStayAwayFromTheirOrigin) {
  meshfix::FaceStore store;
  GObj obj(store);
  for (double dist : {1.5, 1.6}) {  // 15 and 16 pixels
    res->Reset();
    res->projRays.Reset();
    res->projRays.AddOwned(new ProjRay<double>(V3(dist, 0, 0), V3(0, 1, 0), 1), 1);
    e.snapOut = V3();
    DynamicArray<int> rays;
    // Refers by index to the one ray added above.
    rays.Add(0, 1);
    ASSERT_EQ(res->AddSnapPoint(e, V3(), 1, &rays).value, 0);
    res->SetSnapComment("int");
    front.Clear();
    res->Draw(front, obj);
    // One text is the comment alone; the second is the ray's label, which appears only when the
    // ray's origin is more than 15 pixels from the point.
    EXPECT_EQ(front.TextsIn(1).size(), dist < 1.55 ? 1u : 2u) << dist;
  }
}

TEST_F(SnapResTest, GridRounding) {
  const struct {
    // Halves round away from zero, and 2.6 in steps of 0.5 is 5.2 steps, so 2.5. A step that is
    // zero, negative or NaN returns x unchanged, and so does a quotient too large for a double.
    double x, g, out;
  } cases[] = {{0.5, 1, 1},       {-0.5, 1, -1},   {0.49, 1, 0},     {2.6, 0.5, 2.5},
               {0.437, 0, 0.437}, {0.437, -1, 0.437}, {0.437, std::nan(""), 0.437}, {1e300, 1e-300, 1e300}};
  for (const auto& c : cases) EXPECT_EQ(SnapRes::GridRound(c.x, c.g), c.out) << c.x << " " << c.g;
  EXPECT_EQ(SnapRes::MainAxis(V3(1, 1, 0)), 1) << "the later axis on ties";
  // The size of a component counts and not its sign.
  EXPECT_EQ(SnapRes::MainAxis(V3(0.2, -3, 1)), 1);
}

TEST_F(SnapResTest, ConstraintEvents) {
  // A constraint ray parallel to the event ray: the foot of the event origin.
  res->constrRay.object = new BRay<double>(V3(1, 2, 0), V3(0, 0, 1));
  e.eventRay = BRay<double>(V3(3, 5, 7), V3(0, 0, -1));
  res->CalculateConstraintEvent(e);
  EXPECT_EQ(e.snapOut, V3(1, 2, 7));
  // With the work-plane grid: the nearer crossing with the grid lines, B on a tie.
  UsePlane();
  opt.gridMode = 2;
  opt.gridValue = 1;
  // The slot holds a raw pointer, so the old ray is released before a new one is put in.
  res->constrRay.ResetObj();
  res->constrRay.object = new BRay<double>(V3(0.3, 0.2, 0), V3(1, 1, 0));
  e.eventRay = BRay<double>(V3(1.4, 1.3, 5), V3(0, 0, -1));
  res->CalculateConstraintEvent(e);
  // The mouse point (1.4, 1.3) rounds to the grid point (1, 1). The constraint line meets x = 1 at
  // (1, 0.9) and y = 1 at (1.1, 1), and the second is nearer to the mouse.
  EXPECT_NEAR((e.snapOut - V3(1.1, 1, 0)).Length(), 0, 1e-12);
  res->constrRay.ResetObj();
  res->constrRay.object = new BRay<double>(V3(0.5, 0, 0), V3(1, 1, 0));
  e.eventRay = BRay<double>(V3(1.25, 0.75, 5), V3(0, 0, -1));
  res->CalculateConstraintEvent(e);
  // Here the crossings (1, 0.5) and (1.5, 1) are equally far from (1.25, 0.75), and the one on x =
  // 1 is taken.
  EXPECT_NEAR((e.snapOut - V3(1, 0.5, 0)).Length(), 0, 1e-12);
}

TEST_F(SnapResTest, ConstGridNeedsAConstraintOrTheGrid) {
  UsePlane();
  ASSERT_EQ(res->AddSnapPoint(e, V3(0.3, 0.2, 0), 1, nullptr).value, 0);
  for (int mode : {0, 1}) {
    opt.gridMode = mode;
    EXPECT_FALSE(res->SetProjConstGridSnap(BRay<double>(V3(), V3(1, 0, 0)), e));
    EXPECT_EQ(res->pnts.items[0]->pnt, V3(0.3, 0.2, 0));
  }
  opt.gridMode = 2;
  opt.gridValue = 1;
  e.snapOut = V3(0.3, 0.2, 0);
  // The mouse rounds to the grid point (0, 0). The ray meets x = 0 at (0, 0.4) but y = 0 only at x
  // = -4, so the first crossing wins.
  ASSERT_TRUE(res->SetProjConstGridSnap(BRay<double>(V3(0, 0.4, 0), V3(1, 0.1, 0)), e));
  EXPECT_NEAR(res->pnts.items[0]->pnt.x, 0, 1e-12);
  EXPECT_NEAR(res->pnts.items[0]->pnt.y, 0.4, 1e-12);
}

// Adds a unit square and a line lying on its bottom edge. Both are 1 long and start at the origin,
// so one t means the same place on either, as a fraction or as a length.
class RulerTest : public SnapResTest {
 protected:
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  void SetUp() override {
    SnapResTest::SetUp();
    obj = std::make_unique<GObj>(store);
    AddPolygon(*obj, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    AddPolyline(*obj, {V3(0, 0, 0), V3(1, 0, 0)});
    opt.snapRuler = 1;
  }
  void TearDown() override {
    obj.reset();
    SnapResTest::TearDown();
  }
  // One candidate on the polygon's first edge at fraction t, or on the curve at length t.
  SnapPnt& Candidate(bool curve, double t) {
    // Empties the candidates, so the new one has index 0 and is the best. The returned reference
    // is good only until the next call.
    res->Reset();
    const V3 p(t, 0, 0);
    e.snapOut = p;
    const Index i = res->AddSnapPoint(e, p, 1, nullptr);
    if (curve) {
      const BaseSegment<double>& s = *obj->curs.curves.items[0]->segs.items[0];
      // Maps t onto the segment's own parameter range, which need not be 0 to 1.
      res->SetGeomSnapCur(i, 0, 0, -1, s.StartT() + (s.EndT() - s.StartT()) * t);
    } else {
      res->SetGeomSnapPol(i, 0, 0, t);
    }
    return *res->pnts.items[i.value];
  }
};

TEST_F(RulerTest, Steps) {
  const struct {
    const char* name;
    bool curve;
    int mode;
    double abs;
    int rel;
    V3 anchor;
    double t, expect;
    // Whether the ruler is expected to act; if not, the point must stay where it was.
    bool ruler;
  } cases[] = {
      {"4 divisions up", false, 1, 0, 4, V3(), 0.13, 0.25, true},
      {"4 divisions down", false, 1, 0, 4, V3(), 0.12, 0, true},
      {"no divisions", false, 1, 0, 0, V3(), 0.13, 0.13, false},
      {"0.3 steps from the start", true, 0, 0.3, 0, V3(), 0.7, 0.6, true},
      {"0.3 steps from the end", true, 0, 0.3, 0, V3(1, 0, 0), 0.3, 0.4, true},
      {"no step", true, 0, 0, 0, V3(), 0.7, 0.7, false},
      {"a step of NaN", false, 0, std::nan(""), 0, V3(), 0.7, 0.7, false},
  };
  for (const auto& c : cases) {
    opt.rulerMode = c.mode;
    opt.rulerAbs = c.abs;
    opt.rulerRel = c.rel;
    // The anchor picks the end from which lengths are measured and has to survive the Reset in
    // Candidate. At x = 0.3 the length from (1, 0, 0) is 0.7, which rounds to two steps of 0.3, so
    // x becomes 0.4.
    res->rulerAnchor = c.anchor;
    SnapPnt& s = Candidate(c.curve, c.t);
    res->SetNearRulerSnap(*obj, e);
    EXPECT_NEAR(s.pnt.x, c.expect, 1e-9) << c.name;
    EXPECT_EQ(s.pnt.z, 0) << c.name;
    EXPECT_EQ(bool(s.flags & SnapPnt::FLAG_RULER), c.ruler) << c.name;
    EXPECT_EQ(res->IsGeomRulerSnap(), c.ruler) << c.name;
  }
  // In a principal view only the two in-view coordinates move; the depth stays.
  opt.rulerMode = 1;
  opt.rulerRel = 4;
  SnapPnt& s = Candidate(false, 0.13);
  s.pnt.z = 5;
  res->SetNearRulerSnap(*obj, e);
  EXPECT_EQ(s.pnt, V3(0.25, 0, 5));
  // The ruler marks of the divisions.
  front.Clear();
  res->Draw(front, *obj);
  // Four divisions give five marks, both ends included, and one more point is drawn besides them.
  EXPECT_EQ(front.CountPnts(1), 5 + 1);
}

TEST_F(RulerTest, NearConstraintAndGridCrossings) {
  UsePlane();
  // Without a constraint ray and without the work-plane grid: nothing.
  e.snapOut = V3(0.45, 0.3, 0);
  ASSERT_EQ(res->AddSnapPoint(e, V3(0.45, 0.02, 0), 1, nullptr).value, 0);
  res->SetGeomSnapPol(res->best, 0, 0, 0.45);
  EXPECT_FALSE(res->SetNearConstGridSnap(*obj, e));
  EXPECT_EQ(res->pnts.items[0]->pnt, V3(0.45, 0.02, 0));
  // The grid lines through the grid point cross the polygon's edges; the nearest crossing wins.
  opt.gridMode = 2;
  opt.gridValue = 0.25;
  // The mouse (0.45, 0.3) rounds to (0.5, 0.25). The lines x = 0.5 and y = 0.25 meet the square at
  // (0.5, 0), (0.5, 1), (0, 0.25) and (1, 0.25), of which the first is nearest.
  ASSERT_TRUE(res->SetNearConstGridSnap(*obj, e));
  EXPECT_NEAR((res->pnts.items[0]->pnt - V3(0.5, 0, 0)).Length(), 0, 1e-9);
  // A constraint ray crosses the square's bottom and top: the bottom is nearer.
  opt.gridMode = 0;
  // The previous call moved the point, so it is put back; with the grid off, only the constraint
  // ray can move it now.
  res->pnts.items[0]->pnt = V3(0.45, 0.02, 0);
  res->constrRay.object = new BRay<double>(V3(0.3, -1, 0), V3(0, 1, 0));
  ASSERT_TRUE(res->SetNearConstGridSnap(*obj, e));
  EXPECT_NEAR((res->pnts.items[0]->pnt - V3(0.3, 0, 0)).Length(), 0, 1e-9);
}

TEST_F(RulerTest, ProjectionRuler) {
  opt.rulerMode = 0;
  opt.rulerAbs = 0.5;
  ASSERT_EQ(res->AddSnapPoint(e, V3(0.3, 0.1, 0), 1, nullptr).value, 0);
  // The candidate's 0.3 along the ray is nearest to one step of 0.5. The result takes y and z from
  // the ray, not from the candidate.
  EXPECT_TRUE(res->SetProjRulerSnap(BRay<double>(V3(0, 0, 3), V3(1, 0, 0)), e));
  EXPECT_EQ(res->pnts.items[0]->pnt, V3(0.5, 0, 3)) << "on the ray itself";
  EXPECT_TRUE(res->pnts.items[0]->flags & SnapPnt::FLAG_RULER);
  opt.rulerAbs = 0;
  EXPECT_FALSE(res->SetProjRulerSnap(BRay<double>(V3(), V3(1, 0, 0)), e));
  opt.rulerAbs = 0.5;
  // Seen along z this ray shrinks to a point, so there is no length in the view to measure steps
  // on.
  EXPECT_FALSE(res->SetProjRulerSnap(BRay<double>(V3(), V3(0, 0, 1)), e)) << "along the view axis";
}

}  // namespace

}  // namespace snap_res_test
