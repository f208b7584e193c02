/*
 * Drives an event through the snap pass by hand and checks which candidates it collects, how they
 * rank and what it leaves to be drawn. The fixture joins the event to a front view, a work plane
 * and two handles, one plain and one that answers with that plane. Pass runs the calls in scene
 * order: old results are cleared, constraint candidates come first, the test adds the objects'
 * own, then edge and work-plane candidates follow and the best is chosen. Candidates gather in the
 * event's picks, where Count and Find look them up by exact mask. Snap options live outside the
 * event, so a test sets the ones it needs before its pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "cells/EnumICell.h"
#include "document/GObj.h"
#include "document/Wrap.h"
#include "mesh/MeshFixtures.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace b_event_snap_test {

namespace {

using V3 = Vec3<double>;

// Reports itself as a coordinate-system handle and hands out ucs as its work plane. The plane is
// borrowed, and ucs stays null until SetUp points it at the fixture's plane.
class CsHnd : public Hnd {
 public:
  const Ucs* ucs = nullptr;
  bool IsCsHnd() const override { return true; }
  const Ucs* WorkUcs() const override { return ucs; }
};

class BEventSnapTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    e.view = &front;
    SetFrontPlane(plane);
    plane.axis = 5;
    cs.ucs = &plane;
    hs = &plain;
    SetSnapBool(SnapOpt::TAG_SURF, false);
  }
  // The mouse over (x, y).
  void Mouse(double x, double y) {
    // The ray starts at z = 5 and runs down -Z, so it meets the plane z = 0 at (x, y, 0). The view
    // point is derived from the same origin to keep the two in step; setting one alone would
    // describe two different mouse positions.
    e.eventRay = BRay<double>(V3(x, y, 5), V3(0, 0, -1));
    e.CalcPntVpt(e.eventVpt, e.eventRay.origin);
  }
  static void SetInt(int tag, int v) {
    // An integer option may sit in either of two cell types, so the cell's key decides the cast. A
    // tag holding some other type would be cast wrongly, which makes this helper fit for integer
    // options alone.
    Cell* c = SnapTag(tag)->value.object;
    if (c->CellSKey() == IntCell::SKEY) static_cast<IntCell*>(c)->value = v;
    else static_cast<EnumICell*>(c)->IntM() = v;
  }
  // An edge candidate of obj's polygon pol at p, as an object's own snap adds it.
  bool AddEdge(GObj& obj, int pol, int edg, const V3& p) {
    // The pick's last argument, 0.5, is its place along the edge; later checks expect derived
    // candidates to carry -1 there instead. The new pick is handed over to the event and the test
    // does not delete it.
    return e.AddSnapPnt(hs, kSnapEdg, new WrapPick(PolPick<double>(pol, 0, edg, -1, 0.5), obj), p, V3(0, 0, 1));
  }
  int Count(f_SnapMask mask) const {
    int n = 0;
    // The whole mask has to match, so an edge candidate that also carries the ruler bit does not
    // count under kSnapEdg alone.
    for (int i = 0; i < e.picks.count; ++i) n += e.picks.items[i]->mask == mask;
    return n;
  }
  const EventPick<double>* Find(f_SnapMask mask) const {
    // Returns the first match in list order, or null. The event keeps the pick, so the pointer
    // must not be used after another Pass.
    for (int i = 0; i < e.picks.count; ++i)
      if (e.picks.items[i]->mask == mask) return e.picks.items[i];
    return nullptr;
  }
  // The pass as the scene runs it, the objects' candidates added by `objects`.
  template <class F>
  void Pass(F objects) {
    // The order matters: the reset must come first or candidates of an earlier pass would still
    // compete, the objects' edges must be in the list before SnapGeomEdg derives ruler, centre and
    // crossing points from them, and RefreshSnapOut comes last because it chooses among all that
    // was added.
    e.ResetSnap();
    e.SnapConstrain(hs, plane);
    objects();
    e.SnapGeomEdg(hs, plane);
    e.SnapUcs(hs, plane);
    e.RefreshSnapOut();
  }

  RecordingViewport front{5, 0.1};  // X right, Y up; snap tolerance 1
  TestEvent e;
  Ucs plane;
  Hnd plain;
  CsHnd cs;
  SSlave<Hnd> hs;
  meshfix::FaceStore store;
};

TEST_F(BEventSnapTest, WhenTheWorkPlaneIsHitAndWhenItLimitsThePoint) {
  struct Case {
    int handle;  // 0 none, 1 plain, 2 coordinate-system
    int mode, view;
    bool hit, limited;
  };
  // With no handle or a coordinate-system handle the plane is hit in the modes tried here; a plain
  // handle needs mode 1 or 2. The limit applies just to the coordinate-system handle, and just in
  // view types 6 and 7: the same handle in view 5 is hit but not limited.
  const Case cases[] = {{0, 0, 5, true, false}, {1, 0, 5, false, false}, {1, 1, 5, true, false},
                        {1, 2, 6, true, false}, {2, 0, 5, true, false}, {2, 0, 6, true, true},
                        {2, 0, 7, true, true},  {1, 0, 7, false, false}, {0, 1, 6, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << k.handle << " mode " << k.mode << " view " << k.view);
    SetInt(SnapOpt::TAG_MODE, k.mode);
    front.pAxis = k.view;
    SSlave<Hnd> h;
    if (k.handle == 1) h = &plain;
    if (k.handle == 2) h = &cs;
    EXPECT_EQ(BEvent::IsUcsHit(h), k.hit);
    EXPECT_EQ(e.IsSPntUcsLimited(h), k.limited);
  }
}

TEST_F(BEventSnapTest, WorkPlaneAloneGivesItsPointOrGridPoint) {
  Mouse(-0.33, 0.41);
  // With no object candidates the work plane is the sole source, so the best pick is the point
  // where the event ray meets it, with the plane's own normal.
  Pass([] {});
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask, kSnapUcs);
  EXPECT_NEAR(e.bestPick.object->point.x, -0.33, 1e-12);
  EXPECT_NEAR(e.bestPick.object->point.y, 0.41, 1e-12);
  EXPECT_EQ(e.bestPick.object->normal, V3(0, 0, 1));

  SetSnapBool(SnapOpt::TAG_GRID, true);
  // The grid step here is 0.2: -0.33 / 0.2 = -1.65 rounds to -2 and gives x = -0.4, while 0.41 /
  // 0.2 = 2.05 rounds to 2 and gives y = 0.4. The first grid ray points to -X, the side on which
  // the grid point lies.
  Pass([] {});
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask, kSnapUcs | kSnapGrid);
  EXPECT_NEAR(e.bestPick.object->point.x, -0.4, 1e-12);
  EXPECT_NEAR(e.bestPick.object->point.y, 0.4, 1e-12);
  EXPECT_EQ(e.gridIdx, Vec2<int>(-2, 2)) << "the point lies on both grid rays";
  ASSERT_TRUE(e.gridRayX.object && e.gridRayY.object);
  EXPECT_EQ(e.gridRayX.object->dir, V3(-1, 0, 0));
  EXPECT_EQ(e.gridRayY.object->dir, V3(0, 1, 0));

  // A plane seen edge-on offers nothing.
  plane.cs = CSys<double>{V3(0, 0, 1), V3(0, 1, 0), V3(-1, 0, 0), V3()};
  // The plane's normal is now -X, at right angles to the event ray, so the two have no single
  // meeting point. The best pick of the pass before must be gone as well, not just the list.
  Pass([] {});
  EXPECT_EQ(e.picks.count, 0);
  EXPECT_FALSE(e.bestPick.object);
}

TEST_F(BEventSnapTest, Ranking) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Cand {
    f_SnapMask mask;
    double viewDist, depth;
  };
  // Each row adds two candidates and names the index of the winner. In the depth row the second
  // wins with 1 against 9 although its mask is smaller and it lies farther off in the view. In the
  // NaN row the second has the larger mask and the smaller view distance, so it would win if a NaN
  // depth were treated as a tie.
  struct Case {
    const char* what;
    Cand first, second;
    int best;
  } cases[] = {
      {"a constraint stays over nearer geometry", {kSnapConstrRay, 0.5, 9}, {kSnapPol, 0, 1}, 0},
      {"a higher constraint mask displaces it", {kSnapConstrRay, 0, 1}, {kSnapConstr, 0.5, 9}, 1},
      {"nearer in depth wins below constraints", {kSnapPnt, 0, 9}, {kSnapPol, 0.5, 1}, 1},
      {"equal depth: the larger mask", {kSnapPol, 0, 2}, {kSnapPnt, 0.5, 2}, 1},
      {"equal depth and mask: the nearer in the view", {kSnapPol, 0.5, 2}, {kSnapPol, 0.25, 2}, 1},
      {"a NaN depth never wins by depth", {kSnapPol, 0.5, 2}, {kSnapPnt, 0, nan}, 0},
  };
  for (const Case& c : cases) {
    e.ResetSnap();
    for (const Cand& k : {c.first, c.second})
      e.picks.AddOwned(new EventPick<double>(k.mask, V3(), V3(), k.viewDist, k.depth), 16);
    EXPECT_EQ(e.CalcBestEPick(), e.picks.items[c.best]) << c.what;
  }
  // With an empty list the result is null, which callers have to allow for.
  e.ResetSnap();
  EXPECT_EQ(e.CalcBestEPick(), nullptr);
}

TEST_F(BEventSnapTest, AddSnapPntTolerancePlaneAndDepth) {
  Mouse(0, 0);
  // The front view drops z, so the point lies 0.9 from the mouse, inside the tolerance of 1; the
  // next one, at 1.1, is refused and leaves the list as it was.
  EXPECT_TRUE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0.9, 0, 3), V3()));
  EXPECT_FALSE(e.AddSnapPnt(hs, kSnapPnt, new WrapPick(PntPick<double>(0), SSlave<Wrap>()), V3(1.1, 0, 0), V3()));
  ASSERT_EQ(e.picks.count, 1);
  EXPECT_NEAR(e.picks.items[0]->viewDist, 0.9, 1e-12);
  EXPECT_EQ(e.picks.items[0]->depth, 0) << "principal views rank in the view plane";
  // A perspective view: depth from the camera, except for a coordinate-system handle, whose
  // candidates must also lie on its work plane.
  front.pAxis = 6;
  front.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  front.camRay = BRay<double>(V3(0, 0, 10), V3(0, 0, -1));
  // Set directly, because the earlier value was worked out for the front view and the view type
  // has changed since.
  e.eventVpt = Vec2<double>(0, 0);
  e.ResetSnap();
  EXPECT_TRUE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0, 0, 4), V3()));
  // The camera stands at z = 10 and looks down -Z, so a point at z = 4 is 10 - 4 = 6 away.
  EXPECT_DOUBLE_EQ(e.picks.items[0]->depth, 6);
  hs = &cs;
  // The same point was accepted for the plain handle; here it is refused for lying 4 off the work
  // plane, while an offset of 0.0005 still passes.
  EXPECT_FALSE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0, 0, 4), V3()));
  EXPECT_TRUE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0, 0, 0.0005), V3()));
  EXPECT_EQ(e.picks.items[1]->depth, 0);
}

TEST_F(BEventSnapTest, APointIsInSnapReachWithinSnapPixPixelsOfTheEvent) {
  Mouse(0, 0);
  struct Case {
    int pix;
    Vec2<double> at;
    bool near;
  };
  // The reach is pixels times the view's pixel size of 0.1, so 10 pixels give 1 and 20 give 2,
  // measured as a circle: (0.8, 0.61) is about 1.006 away and falls outside though neither
  // coordinate exceeds 1. A point exactly at the limit counts as near.
  for (const Case& c : {Case{10, {1, 0}, true}, Case{10, {0, -1}, true}, Case{10, {0.8, 0.61}, false},
                        Case{10, {1.01, 0}, false}, Case{20, {1.5, 0}, true}, Case{20, {0, 2.1}, false}}) {
    SetInt(SnapOpt::TAG_SNAP_PIX, c.pix);
    EXPECT_EQ(e.IsPntSnapVpt(c.at), c.near) << c.pix << " pixels, " << c.at.x << ", " << c.at.y;
  }
}

TEST_F(BEventSnapTest, AnEdgeTakesTheCrossingOfARaySeenOnTheSnapFrame) {
  GObj obj(store);
  AddPolygon(obj, {V3(0, 0, 0), V3(2, 0, 0), V3(2, -1, 0)});
  const WrapEventPick edge(new WrapPick(PolPick<double>(0, 0, 0, -1, 0.5), obj), kSnapEdg, V3(0.5, 0, 0), V3(0, 0, 1),
                           0, 0);
  // The edge's ends in the coordinates of the snap frame, matching the polygon's first side from
  // (0, 0, 0) to (2, 0, 0).
  const Vec2<double> a(0, 0), b(2, 0);
  Mouse(0.5, 0.2);
  e.ResetSnap();
  const BRay<double> across(V3(0.5, -1, 0), V3(0, 1, 0));
  EXPECT_FALSE(e.SnapGeomEdgRay(across, kSnapGrid, edge, a, b, hs)) << "no snap frame";
  // The event holds this frame from here on; without one the call above had nothing to project the
  // ray onto and returned false.
  e.snapCs.object = new CSys<double>(plane.cs);
  struct Case {
    const char* what;
    BRay<double> ray;
    bool crosses;
  };
  // The crossing row has to stay last, since its candidate is read from the list after the loop.
  // Its ray runs at z = 4 and misses the edge in space, but seen along the frame's normal it
  // crosses at x = 0.5.
  for (const Case& c : {Case{"past the edge's end", BRay<double>(V3(3, -1, 0), V3(0, 1, 0)), false},
                        Case{"along the edge", BRay<double>(V3(0, 1, 0), V3(1, 0, 0)), false},
                        Case{"along the view: a point on the frame", BRay<double>(V3(0.5, 0.5, 3), V3(0, 0, -1)), false},
                        Case{"above the frame, seen across the edge", BRay<double>(V3(0.5, -1, 4), V3(0, 1, 0)), true}}) {
    // Empties the list alone, so the snap frame set above survives for the next row.
    e.picks.Reset();
    EXPECT_EQ(e.SnapGeomEdgRay(c.ray, kSnapGrid, edge, a, b, hs), c.crosses) << c.what;
    ASSERT_EQ(e.picks.count, c.crosses ? 1 : 0) << c.what;
  }
  const auto* got = static_cast<const WrapEventPick*>(e.picks.items[0]);
  EXPECT_EQ(got->mask, kSnapEdg | kSnapGrid);
  EXPECT_EQ(got->point, V3(0.5, 0, 0)) << "on the frame's plane";
  EXPECT_EQ(got->normal, V3(0, 0, 1));
  ASSERT_TRUE(got->pick.object && got->pick.object->pick.object);
  EXPECT_EQ(got->pick.object->pick.object->EdgT(), -1) << "the crossing names no place on the edge";
  // Both picks describe the same edge, so the crossing must work on a copy; writing -1 into the
  // shared pick would alter the source edge too.
  EXPECT_EQ(edge.pick.object->pick.object->EdgT(), 0.5) << "the edge's own pick is left as it was";
}

TEST_F(BEventSnapTest, DrawShowsTheGuidePoints) {
  e.guidePnts.Add(V3(1, 0, 0), 4);
  e.guidePnts.Add(V3(0, 2, 0), 4);
  e.guideRays.Add(BRay<double>(V3(), V3(1, 0, 0)), 4);
  e.bestPick.object = new EventPick<double>(kSnapPnt, V3(), V3(), 0, 0);
  e.Draw(front);
  // Exactly two points: neither the guide ray nor the best pick adds one to the recording.
  ASSERT_EQ(front.pnts.size(), 2u);
  EXPECT_EQ(front.pnts[0].p, V3(1, 0, 0));
  EXPECT_EQ(front.pnts[1].p, V3(0, 2, 0));
  for (const auto& p : front.pnts) {
    EXPECT_EQ(p.brush, 1);
    EXPECT_EQ(p.col, 6);
  }
}

TEST_F(BEventSnapTest, RulerDivisions) {
  SetSnapBool(SnapOpt::TAG_RUL, true);
  GObj obj(store);
  AddPolygon(obj, {V3(0, 0, 0), V3(2, 0, 0), V3(2, -1, 0)});
  // The edge runs from x = 0 to 2. With 2 divisions the points are 0, 1 and 2: a mouse at 0.05
  // reaches 0 and 1, one at x = 1 reaches just the middle, as the ends are slightly over 1 away.
  // With 4 divisions 0.5, 1 and 1.5 are in reach and all five become guides. Counts of 0 and -1
  // must give nothing rather than divide.
  struct Case {
    double x;
    int div;
    int cands;
    int guides;
  } cases[] = {
      {0.05, 2, 2, 0},  // the division at the edge's start was taken: no guide points
      {1, 2, 1, 3},
      {1, 4, 3, 5},
      {1, 0, 0, 0},  // a count a file may hold but the panel never does
      {1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SetInt(SnapOpt::TAG_RUL_DIV, c.div);
    Mouse(c.x, 0.05);
    Pass([&] { AddEdge(obj, 0, 0, V3(c.x, 0, 0)); });
    EXPECT_EQ(Count(kSnapEdg | kSnapRuler), c.cands) << c.x << " / " << c.div;
    ASSERT_EQ(e.guidePnts.count, c.guides) << c.x << " / " << c.div;
    for (int i = 0; i < e.guidePnts.count; ++i) EXPECT_TRUE(std::isfinite(e.guidePnts.items[i].x));
    for (int i = 0; i < e.picks.count; ++i) {
      const auto* w = static_cast<const WrapEventPick*>(e.picks.items[i]);
      // Tests the ruler bit before using the pick, because the list also holds candidates of other
      // kinds, such as the work plane's.
      if (w->mask & kSnapRuler) {
        ASSERT_TRUE(w->pick.object);
        EXPECT_EQ(w->pick.object->pick.object->EdgT(), -1) << "ruler points name no place on the edge";
      }
    }
    front.Clear();
    e.Draw(front);
    int marks = 0;
    for (const auto& p : front.pnts) marks += p.brush == 1 && p.col == 6;
    // A lower bound, as Draw may put other marks down with the same brush and colour.
    EXPECT_GE(marks, c.guides);
  }
}

TEST_F(BEventSnapTest, PerpendicularFeetAndCentres) {
  SetSnapBool(SnapOpt::TAG_PERP, true);
  SetSnapBool(SnapOpt::TAG_CENT, true);
  GObj obj(store);
  AddPolygon(obj, {V3(0, 0, 0), V3(2, 0, 0), V3(2, -1, 0)});
  Hnd pivot;
  // The constraint follows the handle itself, not a copy of its position: the loop moves the pivot
  // afterwards and the passes see the new place.
  plain.constr.object = new PivConstr(pivot);
  // The foot in the frame's plane counts only for a pivot on that plane; the one in space always.
  for (const auto& [z, feet] : {std::pair<double, int>{0, 2}, {1, 1}}) {
    // From (1, -3, z) the foot on the x axis is (1, 0, 0) for either z. At z = 0 it is found both
    // in the plane and in space, giving two candidates at one point; at z = 1 just the one in
    // space remains.
    pivot.pos = V3(1, -3, z);
    Mouse(1.05, 0.05);
    Pass([&] { AddEdge(obj, 0, 0, V3(1.05, 0, 0)); });
    EXPECT_EQ(Count(kSnapEdg | kSnapPerp), feet) << z;
    for (int i = 0; i < e.picks.count; ++i)
      if (e.picks.items[i]->mask & kSnapPerp) {
        EXPECT_EQ(e.picks.items[i]->point, V3(1, 0, 0));
      }
    ASSERT_EQ(Count(kSnapEdg | kSnapCent), 1);
    EXPECT_EQ(Find(kSnapEdg | kSnapCent)->point, V3(1, 0, 0));
    ASSERT_EQ(e.guidePnts.count, 1);
  }
  // A polygon's centre, with Surf.
  SetSnapBool(SnapOpt::TAG_SURF, true);
  // The index is kept because the triangle already takes index 0. The square's centre (0.5, 0.5,
  // 0) is 0.1 from the mouse, well within reach.
  const int sq = AddPolygon(obj, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Mouse(0.5, 0.6);
  Pass([&] {
    e.AddSnapPnt(hs, kSnapPol, new WrapPick(PolPick<double>(sq, V3(0.5, 0.6, 0)), obj), V3(0.5, 0.6, 0), V3(0, 0, 1));
  });
  ASSERT_EQ(Count(kSnapPol | kSnapCent), 1);
  EXPECT_EQ(Find(kSnapPol | kSnapCent)->point, V3(0.5, 0.5, 0));
  EXPECT_TRUE(static_cast<const WrapEventPick*>(Find(kSnapPol | kSnapCent))->pick.object);
}

TEST_F(BEventSnapTest, GridRayAndEdgeCrossings) {
  GObj obj(store);
  // A horizontal edge y = 0.1 (polygon 0, edge 0) and two edges crossing at the origin.
  AddPolygon(obj, {V3(-1, 0.1, 0), V3(1, 0.1, 0), V3(0, 1, 0)});
  AddPolygon(obj, {V3(-1, -1, 0), V3(1, 1, 0), V3(0, 2, 0)});
  AddPolygon(obj, {V3(-1, 1, 0), V3(1, -1, 0), V3(0, -2, 0)});

  // With the grid, the grid point is (0, 0.2): the edge parallel to grid ray 1 crosses only ray 2.
  SetSnapBool(SnapOpt::TAG_GRID, true);
  // y = 0.1 is halfway between grid lines at 0 and 0.2 and rounds up, which puts the grid ray
  // along X at y = 0.2, parallel to the edge. The ray along Y at x = 0 is left to cross it at (0,
  // 0.1).
  Mouse(0.05, 0.1);
  Pass([&] { AddEdge(obj, 0, 0, V3(0.05, 0.1, 0)); });
  ASSERT_EQ(Count(kSnapEdg | kSnapGrid), 1);
  EXPECT_NEAR(Find(kSnapEdg | kSnapGrid)->point.x, 0, 1e-12);
  EXPECT_NEAR(Find(kSnapEdg | kSnapGrid)->point.y, 0.1, 1e-12);

  // Crossings: only with Int and a coordinate-system handle.
  SetSnapBool(SnapOpt::TAG_GRID, false);
  SetSnapBool(SnapOpt::TAG_INT, true);
  Mouse(0.05, 0);
  // Both edges have to be added again for each pass, since the reset empties the list. They follow
  // y = x and y = -x, so they meet at the origin, 0.05 from the mouse.
  auto edges = [&] {
    AddEdge(obj, 1, 0, V3(0.05, 0.05, 0));
    AddEdge(obj, 2, 0, V3(0.05, -0.05, 0));
  };
  Pass(edges);
  EXPECT_EQ(Count(kSnapInt), 0);
  hs = &cs;
  Pass(edges);
  ASSERT_EQ(Count(kSnapInt), 1);
  const EventPick<double>* x = Find(kSnapInt);
  EXPECT_NEAR(x->point.x, 0, 1e-12);
  EXPECT_NEAR(x->point.y, 0, 1e-12);
  EXPECT_EQ(x->point.z, 0);
  EXPECT_EQ(x->normal, V3(0, 0, 1));
  // In a principal view the crossing and its edges tie at depth 0, so the larger mask decides in
  // favour of the crossing.
  EXPECT_EQ(e.bestPick.object->mask, kSnapInt);
}

TEST_F(BEventSnapTest, ConstraintRayParallelToTheEventRay) {
  SetSnapBool(SnapOpt::TAG_ANGLE_CTRL, true);
  // The line runs along Z like the event ray. Parallel lines have no single closest pair of
  // points, so the usual nearest-point answer is undefined and a fixed choice is needed.
  plain.constr.object = new RayConstr(BRay<double>(V3(1, 1, 0), V3(0, 0, 1)));
  Mouse(1.2, 1.1);
  Pass([] {});
  const EventPick<double>* c = Find(kSnapConstrRay);
  ASSERT_TRUE(c);
  // The foot of the event ray's origin (1.2, 1.1, 5) on the constraint line.
  EXPECT_EQ(c->point, V3(1, 1, 5));
  EXPECT_EQ(e.bestPick.object->mask, kSnapConstrRay);
  ASSERT_TRUE(e.constrainRay.object);
  EXPECT_EQ(e.guideRays.count, 1);
}

TEST_F(BEventSnapTest, PivotThroughTheSharedPolygonOfTwoPicks) {
  SetSnapBool(SnapOpt::TAG_ANGLE_CTRL, true);
  SetInt(SnapOpt::TAG_MODE, 0);
  // Looking down -Y: a floor quad and a wall quad on its edge from (0,0,0) to (1,0,0).
  RecordingViewport top{1, 0.1};
  e.view = &top;
  GObj obj(store);
  int id[6];
  const V3 pts[6] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 1)};
  for (int i = 0; i < 6; ++i) id[i] = obj.polys.pnts.AddNewPoint(pts[i], 8);
  // The quads share point indices 0 and 1, walked in opposite directions, and this is what makes
  // the side between them one common edge.
  const int floor[4] = {id[0], id[1], id[2], id[3]}, wallIds[4] = {id[1], id[0], id[4], id[5]};
  obj.polys.AddPol(floor, 4, 4);
  obj.polys.AddPol(wallIds, 4, 4);
  const int wall = 1;
  Hnd pivot{V3(0.5, 0, 0)};
  // The pivot sits on an edge belonging to both quads, the handle below on the wall alone, so the
  // wall is the polygon they have in common.
  pivot.pick.object = new WrapEventPick(new WrapPick(PolPick<double>(0, 0, 0, -1, 0.5), obj), kSnapEdg, V3(0.5, 0, 0),
                                        V3(), 0, 0);
  plain.pick.object =
      new WrapEventPick(new WrapPick(PolPick<double>(wall, V3(0.5, 0, 0.5)), obj), kSnapPol, V3(0.5, 0, 0.5), V3(), 0, 0);
  plain.constr.object = new PivConstr(pivot);
  // Written out because Mouse shoots along -Z, while this view looks along -Y. The ray meets the
  // wall's plane at (0.6, 0, 0.3).
  e.eventRay = BRay<double>(V3(0.6, 5, 0.3), V3(0, -1, 0));
  e.CalcPntVpt(e.eventVpt, e.eventRay.origin);
  Pass([] {});
  const auto* c = static_cast<const WrapEventPick*>(Find(kSnapConstrRay | kSnapPol));
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->pick.object);
  EXPECT_EQ(c->pick.object->pick.object->ItemI(), wall);
  CSys<double> frame;
  // The expected frame is built from the wall's first, second and last corners, in the order in
  // which the wall lists its points.
  ASSERT_TRUE(frame.AllocPol(V3(1, 0, 0), V3(0, 0, 0), V3(1, 0, 1)));
  ASSERT_TRUE(e.snapCs.object);
  EXPECT_EQ(e.snapCs.object->O, frame.O);
  EXPECT_EQ(e.snapCs.object->K, frame.K);
  EXPECT_EQ(e.bestPick.object->mask, kSnapConstrRay | kSnapPol);
  EXPECT_EQ(c->point.y, 0);
}

TEST_F(BEventSnapTest, ChainPointThroughTheSharedPolygon) {
  SetSnapBool(SnapOpt::TAG_ANGLE_CTRL, true);
  SetInt(SnapOpt::TAG_MODE, 0);
  GObj obj(store);
  const int sq = AddPolygon(obj, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  auto pickAt = [&](const V3& p) {
    return new WrapEventPick(new WrapPick(PolPick<double>(sq, p), obj), kSnapPol, p, V3(0, 0, 1), 0, 0);
  };
  Hnd prev{V3(0, 0, 0)}, next{V3(2, 0, 0)};
  // All three handles carry picks on the same square, which gives the pass a shared polygon whose
  // frame it can snap in.
  prev.pick.object = pickAt(V3(0.1, 0.1, 0));
  next.pick.object = pickAt(V3(1.9, 0.1, 0));
  plain.pick.object = pickAt(V3(1, 0.9, 0));
  plain.constr.object = new ChainUcsConstr(prev, next);
  Mouse(1.02, 1.05);
  Pass([] {});
  const EventPick<double>* c = Find(kSnapConstr | kSnapPol);
  ASSERT_TRUE(c);
  // (1, 1) is where the 45-degree lines from the neighbours at (0, 0) and (2, 0) meet, about 0.054
  // from the mouse. Those two lines are the guide rays and their meeting point the guide point.
  EXPECT_NEAR((c->point - V3(1, 1, 0)).Length(), 0, 1e-9);
  ASSERT_TRUE(e.snapCs.object);
  EXPECT_EQ(e.snapCs.object->O, V3());
  EXPECT_EQ(e.guideRays.count, 2);
  EXPECT_EQ(e.guidePnts.count, 1);
  EXPECT_EQ(e.bestPick.object->mask, kSnapConstr | kSnapPol);
}

TEST_F(BEventSnapTest, RefreshKeepsTheGridIndexOfTheRayThePointLiesOn) {
  struct Case {
    f_SnapMask mask;
    V3 p;
    Vec2<int> idx;
  } cases[] = {
      {kSnapUcs | kSnapGrid, V3(1, 0.4, 0), Vec2<int>(0, 2)},  // on grid ray 1, off ray 2
      {kSnapUcs | kSnapGrid, V3(0.4, 1, 0), Vec2<int>(2, 0)},
      {kSnapUcs | kSnapGrid, V3(0.4, 0.4, 0), Vec2<int>(2, 2)},
      {kSnapPol, V3(0.4, 0.4, 0), Vec2<int>(0, 0)},
  };
  for (const Case& c : cases) {
    e.ResetSnap();
    // The first ray is the line y = 0.4 and the second x = 0.4. A point on the first keeps its y
    // index, one on the second its x index, and an index whose ray the point misses goes to 0. The
    // last row lies on both but lacks the grid bit, so both are cleared.
    e.gridRayX.object = new BRay<double>(V3(0, 0.4, 0), V3(1, 0, 0));
    e.gridRayY.object = new BRay<double>(V3(0.4, 0, 0), V3(0, 1, 0));
    e.gridIdx = Vec2<int>(2, 2);
    e.picks.AddOwned(new EventPick<double>(c.mask, c.p, V3(), 0, 0), 16);
    e.RefreshSnapOut();
    ASSERT_TRUE(e.bestPick.object);
    EXPECT_NE(e.bestPick.object, e.picks.items[0]) << "the best is a copy";
    EXPECT_EQ(e.gridIdx, c.idx) << c.p.x << ", " << c.p.y;
  }
}

}  // namespace

}  // namespace b_event_snap_test
