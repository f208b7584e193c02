/*
 * Drives a snapping engine with small hand-built scenes and checks which point, pick or work plane
 * it returns for a given mouse event. The shared fixture owns the options, the engine, two views
 * and one reusable event. A typical test adds curves, polygons or faces to the engine, refreshes
 * their boxes, places the event and then queries. Results come back in two places: the event's
 * snapOut, which a snap overwrites, and the engine's own result record, which holds the candidate
 * points and the best one. Most expected values are worked out by hand, while one test compares
 * the engine with a slow search over all elements.
 */
#include "tools/framework/CSnap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "document/LwScene.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "mesh/PolyFixtures.h"
#include "mesh/ShpInst.h"
#include "options/Options.h"
#include "support/PlainViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/Constr.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace c_snap_test {

namespace {

using V3 = Vec3<double>;

// Boxes and spheres as the layer read leaves them.
void RefreshGeom(GObj& g) {
  // Call this after the last shape is added and before querying: the candidate search works from
  // these boxes and spheres, not from the shapes alone.
  for (int c = 0; c < g.curs.curves.count; ++c) {
    Cur& cur = *g.curs.curves.items[c];
    for (int s = 0; s < cur.segs.count; ++s) cur.segs.items[s]->RefreshBox();
    cur.RefreshBox();
  }
  g.polys.RefreshBB();
  g.polys.topoPol.AllocPntPolI();
  for (int s = 0; s < g.polys.surfs.count; ++s) g.polys.surfs.items[s]->RefreshBoxRecur();
}

// Adds the corners to the mesh's shared point array and builds a face that refers to them by
// index. The mesh takes ownership of the face. The returned index is that of the face just added,
// hence count - 1.
int AddFace(Polys& m, std::initializer_list<V3> corners) {
  DynamicArray<int> ids;
  for (const V3& p : corners) ids.Add(m.pnts.AddNewPoint(p, 8), 8);
  FSurf* f = new FSurf(m.pnts);
  f->AllocPolygon(ids);
  m.surfs.AddOwned(static_cast<Surf*>(f), 4);
  return m.surfs.count - 1;
}

// Common ground for the engine tests. The engine is built on the fixture's own options object, so
// a test can change opt between two queries and the next query follows the change.
class CSnapTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    // Zeroing the whole struct turns every snap kind, the grid and the angle control off, so a
    // test sees just what it switches on.
    std::memset(&opt, 0, sizeof opt);
    opt.snap = 1;
    // Ten pixels times the views' pixel size of 0.01 gives a snap radius of 0.1 world units. The
    // mouse offsets in the tests are chosen around that value.
    opt.snapThresholdPix = 10;
    opt.projCount = 1;
    snap = std::make_unique<CSnap>(store, opt);
  }
  void TearDown() override {
    // The engine goes before the options fixture is torn down, the reverse of the order in SetUp.
    snap.reset();
    OptionsFixture::TearDown();
  }
  // An event in view vp at p, looking along the view's depth.
  void At(Viewport& vp, const V3& p) {
    // snapOut is input and output at once: it carries the mouse position in and the snapped point
    // out. Call this again before reusing the event, or the next query starts from the last
    // result. It also clears the flags, so a test sets them afterwards.
    e.view = &vp;
    e.snapOut = p;
    e.flags = 0;
    e.eventRay = BRay<double>(p, vp.CSysC().K * -1.0);
  }
  // A perspective event from the camera at cam through the point p on the view plane z = 0.
  void Persp(const V3& cam, const V3& p) {
    // The ray starts on the view plane at p, not at the camera, and points away from the camera.
    // The view's frame is reset here too, so a test that needs a different viewCs has to assign it
    // after this call.
    persp.pAxis = 6;
    persp.pixSize = 0.01;
    persp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    persp.camRay = BRay<double>(cam, V3(0, 0, -1));
    e.view = &persp;
    e.flags = 0;
    e.snapOut = p;
    e.eventRay = BRay<double>(p, UnitVec(p - cam));
  }
  void Switches(std::initializer_list<int32_t SNAP_OPTIONS::*> on) {
    // Clears the listed kinds before setting the requested ones, so calls do not add up: what the
    // previous row switched on is off again.
    for (auto m : {&SNAP_OPTIONS::snapInst, &SNAP_OPTIONS::snapInt, &SNAP_OPTIONS::snapEnd, &SNAP_OPTIONS::snapPerp,
                   &SNAP_OPTIONS::snapTan, &SNAP_OPTIONS::snapCent, &SNAP_OPTIONS::snapPnt, &SNAP_OPTIONS::snapProj,
                   &SNAP_OPTIONS::snapAxis, &SNAP_OPTIONS::snapNear})
      opt.*m = 0;
    for (auto m : on) opt.*m = 1;
  }

  // The engine is constructed from store and opt, so both are declared ahead of it and outlive it.
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  PlainViewport top{1, 0.01};  // screen x and z, depth y; snap radius 0.1
  PlainViewport persp{6, 0.01};
  TestEvent e;
};

// ---------------------------------------------------------------- the snap table

class SnapTableTest : public CSnapTest {
 protected:
  void SetUp() override {
    CSnapTest::SetUp();
    // The groups sit apart along X, so a mouse near one is out of reach of the others at a radius
    // of 0.1. The top view drops y, which is why curve 6 at y = -50 can still be hit.
    Curs& c = snap->curs;
    c.AddLine(V3(0, 0, 0), V3(2, 0, 2), -1, 8);                             // 0, crosses 1 at (1, 0, 1)
    c.AddLine(V3(0, 0, 2), V3(2, 0, 0), -1, 8);                             // 1
    c.AddArc(V3(11, 0, 0), V3(11, 0, 1), V3(10, 0, 1), -1, 8);              // 2, quarter circle about (10, 0, 0)
    c.AddLine(V3(5.05, 0, 1.05), V3(6, 0, 2), -1, 8);                       // 3, its start near a square corner
    c.AddLine(V3(7, 0, -1), V3(7, 0, 1), -1, 8);                            // 4, crosses the X axis
    c.AddLine(V3(8, 0, 3), V3(8.125, 0, 3), -1, 8);                          // 5, two ends close together
    c.AddLine(V3(12, -50, 5), V3(13, -50, 5), -1, 8);                       // 6, far behind the view plane
    AddPolygon(*snap, {V3(4, 0, 0), V3(5, 0, 0), V3(5, 0, 1), V3(4, 0, 1)});  // unit square
    AddFace(snap->polys, {V3(20, 0, 0), V3(21, 0, 0), V3(21, 0, 1), V3(20, 0, 1)});
    // The frame maps local Y to world Z and puts the origin at (30, 0, 0). One unit along local Y
    // is therefore (30, 0, 1), the point the instance row expects.
    const CSys<double> frame{V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3(30, 0, 0)};
    const V3 size(1, 1, 1);
    ShpInst* inst = new ShpInst(frame, size, nullptr, nullptr, e_LibType(3), "", "");
    snap->polys.insts.AddOwned(inst, 1);
    // Must follow the last addition, since shapes added later would keep stale boxes.
    RefreshGeom(*snap);
    // The work plane has the same axes as the instance frame but sits at the world origin: its X
    // axis is world X and its Y axis is world Z, both lying in the top view's screen plane.
    plane.cs = CSys<double>{V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3()};
    plane.axis = 1;
    // Level with z = 1.1, just above the square's top at z = 1, so the perpendicular foot on the
    // square's side x = 4 falls beyond the end of that edge.
    pivotHnd.pos = V3(3, 0, 1.1);
  }
  Ucs plane;
  Hnd pivotHnd{V3()};
};

TEST_F(SnapTableTest, KindsOrderAndOutput) {
  using S = SNAP_OPTIONS;
  // What a row hands the engine besides the mouse: the work plane, a handle constrained to a
  // pivot, or a handle constrained to a ray. RAYKEY combines the ray with the work plane and event
  // flag 2.
  enum { NONE, PLANE, PIVOT, RAY, RAYKEY };
  // One query: the mouse and the enabled kinds go in; the point, the result's comment text and the
  // return value are expected back. Where nothing is found, out equals the mouse, because a failed
  // snap leaves the point alone.
  struct Row {
    const char* what;
    V3 mouse;
    std::initializer_list<int32_t S::*> on;
    int extra;
    V3 out;
    const char* comment;
    bool found;
  };
  // The middle of the quarter arc about (10, 0, 0) is (10 + h, 0, h), one radius away from the
  // centre. The centre row puts the mouse 0.02 beside it, so the curve has to be near the mouse
  // but its centre does not.
  const double h = std::sqrt(0.5);
  // Priority can beat distance. At (5.01, 1.01) the square's corner is 0.014 away and the curve
  // end 0.057, yet the curve end wins. At (0.02, 0.05) the foot on the plane's Y axis is 0.02
  // away, yet the X foot at 0.05 wins. In the tie row 8.0625 lies exactly midway between 8 and
  // 8.125, all exact in binary, so the two distances are truly equal and the later end is kept.
  const Row rows[] = {
      {"end beats near", V3(0.05, 0, 0.03), {&S::snapEnd, &S::snapNear}, NONE, V3(0, 0, 0), "end", true},
      {"near alone", V3(0.55, 0, 0.5), {&S::snapEnd, &S::snapNear}, NONE, V3(0.525, 0, 0.525), "near", true},
      {"int at the crossing", V3(1.03, 0, 1.02), {&S::snapInt, &S::snapNear}, NONE, V3(1, 0, 1), "int", true},
      {"cent of the arc", V3(10 + h + 0.02, 0, h), {&S::snapCent}, NONE, V3(10, 0, 0), "cent", true},
      {"cent of a line's box", V3(0.3, 0, 0.32), {&S::snapCent}, NONE, V3(1, 0, 1), "cent", true},
      {"perp beyond the edge", V3(3.97, 0, 1.08), {&S::snapPerp}, PIVOT, V3(4, 0, 1.1), "perp", true},
      {"perp needs a pivot", V3(3.95, 0, 0.5), {&S::snapPerp}, NONE, V3(3.95, 0, 0.5), "", false},
      {"polygon vertex", V3(4.02, 0, 0.01), {&S::snapEnd}, NONE, V3(4, 0, 0), "end", true},
      {"curve end before vertex", V3(5.01, 0, 1.01), {&S::snapEnd}, NONE, V3(5.05, 0, 1.05), "end", true},
      {"axis: X foot first", V3(0.02, 0, 0.05), {&S::snapAxis}, PLANE, V3(0.02, 0, 0), "axis", true},
      {"int with the axis", V3(7.03, 0, 0.02), {&S::snapInt, &S::snapAxis}, PLANE, V3(7, 0, 0), "int", true},
      {"int without the axis", V3(7.03, 0, 0.02), {&S::snapInt}, PLANE, V3(7.03, 0, 0.02), "", false},
      {"equal distances: later wins", V3(8.0625, 0, 3), {&S::snapEnd}, NONE, V3(8.125, 0, 3), "end", true},
      {"behind the mouse", V3(12.02, 0, 5.01), {&S::snapEnd}, NONE, V3(12, -50, 5), "end", true},
      {"instance point", V3(30.02, 0, 0.98), {&S::snapInst}, NONE, V3(30, 0, 1), "inst", true},
      {"ray: end is not tried", V3(0.05, 0, 0.03), {&S::snapEnd}, RAYKEY, V3(0.05, 0, 0), "", true},
      {"ray: near succeeds", V3(2.01, 0, 0.03), {&S::snapEnd, &S::snapNear}, RAYKEY, V3(2, 0, 0), "near", true},
  };
  // Handle and slave are created anew in each pass, so a constraint from one row cannot leak into
  // the next.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Switches(r.on);
    At(top, r.mouse);
    SSlave<Hnd> hs;
    Hnd hnd{V3()};
    if (r.extra == PIVOT) {
      hnd.constr.object = new PivConstr(pivotHnd);
      hs = &hnd;
    } else if (r.extra == RAY || r.extra == RAYKEY) {
      hnd.constr.object = new RayConstr(BRay<double>(V3(-5, 0, 0), V3(1, 0, 0)));
      hs = &hnd;
      if (r.extra == RAYKEY) e.flags = 2;
    }
    // The pivot rows run without a work plane: the perpendicular snap takes what it needs from the
    // handle's constraint.
    const bool found = snap->SnapPoint(e, hs, r.extra == PLANE || r.extra == RAYKEY ? &plane : nullptr);
    EXPECT_EQ(found, r.found);
    EXPECT_NEAR((e.snapOut - r.out).Length(), 0, 1e-9) << e.snapOut.x << " " << e.snapOut.y << " " << e.snapOut.z;
    EXPECT_STREQ(snap->res.comment, r.comment);
  }
}

// With snapping off, the grid and the constraint still act, and the return value tells whether one
// of them placed the point.
TEST_F(SnapTableTest, SnapOffStillConstrainsAndGrids) {
  opt.snap = 0;
  Switches({&SNAP_OPTIONS::snapEnd, &SNAP_OPTIONS::snapNear});
  SSlave<Hnd> none;
  At(top, V3(0.05, 0, 0.03));
  EXPECT_FALSE(snap->SnapPoint(e, none, nullptr));
  EXPECT_EQ(e.snapOut, V3(0.05, 0, 0.03)) << "no kind runs";
  opt.gridMode = 2;
  opt.gridValue = 0.25;
  // With a step of 0.25, 0.13 is 0.52 steps and rounds to 1, giving 0.25; 0.9 is 3.6 steps and
  // rounds to 4, giving 1.
  At(top, V3(0.13, 0, 0.9));
  EXPECT_TRUE(snap->SnapPoint(e, none, &plane));
  EXPECT_NEAR((e.snapOut - V3(0.25, 0, 1)).Length(), 0, 1e-12);
  // The grid is switched off again so that the move to z = 3 can only come from the constraint
  // ray.
  opt.gridMode = 0;
  Hnd hnd{V3()};
  hnd.constr.object = new RayConstr(BRay<double>(V3(0, 0, 3), V3(1, 0, 0)));
  SSlave<Hnd> hs;
  hs = &hnd;
  At(top, V3(0.5, 0, 2.5));
  e.flags = 2;
  EXPECT_TRUE(snap->SnapPoint(e, hs, &plane));
  EXPECT_NEAR(e.snapOut.z, 3, 1e-12) << "the constraint ray moves the point";
  // The constrained point is stored as a result too, although no snap kind ran.
  EXPECT_EQ(snap->res.pnts.count, 1);
}

TEST_F(SnapTableTest, GeometryPickDirectionAndEventPick) {
  Switches({&SNAP_OPTIONS::snapNear});
  SSlave<Hnd> none;
  At(top, V3(4.5, 0, 1.02));  // the square's last but one edge, (5, 1) to (4, 1)
  ASSERT_TRUE(snap->SnapPoint(e, none, nullptr));
  V3 d;
  ASSERT_TRUE(snap->GetGeomSnapNorm(d));
  // The direction runs from the edge's end back to its start: (5, 1) minus (4, 1) is +X, though
  // the polygon lists the edge towards -X. The last edge below gives +Z in the same way.
  EXPECT_NEAR((d - V3(1, 0, 0)).Length(), 0, 1e-12);
  At(top, V3(3.98, 0, 0.5));  // the last edge, from (4, 1) back to the first point (4, 0)
  ASSERT_TRUE(snap->SnapPoint(e, none, nullptr));
  ASSERT_TRUE(snap->GetGeomSnapNorm(d));
  EXPECT_NEAR((d - V3(0, 0, 1)).Length(), 0, 1e-12);
  // The caller owns the returned clone, hence the unique_ptr. The checks below walk its nesting:
  // event pick, then scene pick, then the geometry pick itself.
  std::unique_ptr<WrapEventPick> ep(snap->CloneBestEPick());
  ASSERT_TRUE(ep);
  ASSERT_TRUE(ep->pick.object);
  ASSERT_TRUE(ep->pick.object->pick.object);
  EXPECT_TRUE(ep->pick.object->pick.object->IsPolPick());
  EXPECT_FALSE(ep->pick.object->wrap) << "an engine without a scene node gives an empty node reference";
  EXPECT_NEAR(std::fabs(ep->normal.y), 1, 1e-12) << "the polygon's normal";
  // After a miss there is no best point, so the earlier hit must not show through: the clone is
  // null and no direction is reported.
  At(top, V3(50, 0, 50));
  EXPECT_FALSE(snap->SnapPoint(e, none, nullptr));
  EXPECT_EQ(snap->CloneBestEPick(), nullptr);
  EXPECT_FALSE(snap->GetGeomSnapNorm(d));
}

TEST_F(CSnapTest, SnapLength) {
  struct Row {
    bool plane;
    int mode;
    double grid, len, out;
    bool ok;
  };
  const double nan = std::nan("");
  // A step of 0.25 turns 1.13 (4.52 steps) into 1.25 and 0.1 (0.4 steps) into 0. Grid mode 1, a
  // lacking work plane, and a zero, negative or NaN step all return false with the length
  // unchanged. In the last row 1e10 / 1e-300 exceeds the range of a double; there the length has
  // to come back as it was, not as infinity, and the call still counts as done.
  const Row rows[] = {
      {true, 2, 0.25, 1.13, 1.25, true},  {true, 2, 0.25, -1.13, -1.25, true}, {true, 2, 0.25, 0.1, 0, true},
      {true, 1, 0.25, 1.13, 1.13, false}, {false, 2, 0.25, 1.13, 1.13, false}, {true, 2, 0, 1.13, 1.13, false},
      {true, 2, nan, 1.13, 1.13, false},  {true, 2, -1, 1.13, 1.13, false},     {true, 2, 1e-300, 1e10, 1e10, true},
  };
  Ucs u;
  SetFrontPlane(u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.len);
    opt.gridMode = r.mode;
    opt.gridValue = r.grid;
    SSlave<Ucs> s;
    if (r.plane) s = &u;
    // SnapLength has no work plane argument; it relies on the one stored in the result, so this
    // has to run first.
    snap->res.InitializeWorkplane(e, s, r.plane, nullptr);
    // A value no row expects, which shows that the output is written even when the call returns
    // false.
    double out = 99;
    EXPECT_EQ(snap->SnapLength(out, r.len), r.ok);
    EXPECT_NEAR(out, r.out, 1e-12);
  }
}

// ---------------------------------------------------------------- candidate search

TEST_F(CSnapTest, CandidateSearchBoxesAndSpheres) {
  // Candidates are gathered with a wider reach than the snap radius: a curve at 1.5 radii is kept
  // and one at 2.5 is dropped. The exact nearness test comes later, so being a candidate does not
  // mean being snapped to.
  Curs& c = snap->curs;
  c.AddLine(V3(0.15, 100, -1), V3(0.15, 100, 1), -1, 8);  // 1.5 radii beside the mouse, far in depth
  c.AddLine(V3(0.25, 0, -1), V3(0.25, 0, 1), -1, 8);      // 2.5 radii
  c.AddLine(V3(5, 0, 5), V3(6, 0, 6), -1, 8);             // its box will be NaN
  AddPolygon(*snap, {V3(-0.19, 0, -0.1), V3(-0.12, 0, -0.1), V3(-0.12, 0, 0.1)});
  AddPolygon(*snap, {V3(3, 0, 3), V3(4, 0, 3), V3(4, 0, 4)});
  AddFace(snap->polys, {V3(-1, 0, 0.15), V3(1, 0, 0.15), V3(1, 0, 1), V3(-1, 0, 1)});
  RefreshGeom(*snap);
  const double nan = std::nan("");
  // Comparisons with NaN are false, so a reject test written as a comparison lets such a box
  // through. The segment is filtered by its own box, so that needs a NaN as well for the curve to
  // keep one segment in its list.
  c.curves.items[2]->box.min = c.curves.items[2]->box.max = V3(nan, nan, nan);
  c.curves.items[2]->segs.items[0]->box.min = V3(nan, nan, nan);
  At(top, V3());
  snap->AllocBH(e, true, true, true);
  ASSERT_EQ(snap->curCands.count, 2);
  EXPECT_EQ(snap->curCands.items[0], 0);
  EXPECT_EQ(snap->curCands.items[1], 2) << "a NaN box is never rejected";
  // segCands runs parallel to curCands: entry 1 belongs to curve 2, the second candidate, and not
  // to curve 1.
  ASSERT_EQ(snap->segCands.count, 2);
  EXPECT_EQ(snap->segCands.items[1]->count, 1);
  ASSERT_EQ(snap->polCands.count, 1);
  EXPECT_TRUE(snap->polys.pols.items[0]->pol2d.object) << "a polygon candidate gets its planar form";
  EXPECT_FALSE(snap->polys.pols.items[1]->pol2d.object);
  ASSERT_EQ(snap->surfCands.count, 1);
  ASSERT_EQ(snap->edgCands.count, 1);
  ASSERT_EQ(snap->edgCands.items[0]->count, 1) << "one list per island";
  EXPECT_EQ(snap->edgCands.items[0]->items[0]->count, 1) << "the edges whose boxes are out of reach are left out";

  // The element lists keep their storage; the per-candidate lists follow the candidates.
  int* kept = snap->curCands.items;
  const int capacity = snap->curCands.capacity;
  At(top, V3(50, 0, 50));
  snap->AllocBH(e, true, true, true);
  EXPECT_EQ(snap->curCands.count, 1) << "only the NaN box";
  EXPECT_EQ(snap->curCands.items, kept);
  EXPECT_EQ(snap->curCands.capacity, capacity);
  EXPECT_EQ(snap->segCands.count, 1);
  EXPECT_EQ(snap->polCands.count, 0);
  EXPECT_EQ(snap->edgCands.count, 0);
}

TEST_F(CSnapTest, PerspectiveSpheres) {
  // Spheres set by hand against the analytic rule dist(ray, c) - radius <= t(c).
  const double radii[] = {0.19, 0.21, 0.86};
  const V3 centres[] = {V3(0.4, 0, -10), V3(0.4, 0, -10), V3(0, 0.9, 5)};
  for (int k = 0; k < 3; ++k) {
    AddPolygon(*snap, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  }
  // The camera is 10 from the view plane, so the tolerance of 0.1 there grows in proportion to
  // distance. At (0.4, 0, -10), about 20 away, it is 0.2: radius 0.19 leaves a gap of 0.21 and is
  // rejected, 0.21 leaves 0.19 and passes. The third sphere is about 5.08 away with tolerance
  // 0.051 and gap 0.04, so it passes.
  Persp(V3(0, 0, 10), V3());
  for (int k = 0; k < 3; ++k) {
    // The three polygons are identical, so their spheres alone decide the outcome. radiusSq has to
    // be set along with radius to keep the pair consistent.
    BBubble<double>& b = snap->polys.pols.items[k]->bubble;
    b.axis = 6;
    b.centre = centres[k];
    b.radius = radii[k];
    b.radiusSq = radii[k] * radii[k];
  }
  snap->AllocBH(e, false, true, false);
  std::vector<int> expect;
  for (int k = 0; k < 3; ++k) {
    const double dist = e.eventRay.Dist3D(centres[k]);
    // Ten pixels of 0.01, scaled by the sphere's distance from the camera over the view plane's
    // distance of 10.
    const double t = 0.01 * 10 * (V3(0, 0, 10) - centres[k]).Length() / 10;
    if (dist - radii[k] <= t) expect.push_back(k);
  }
  ASSERT_EQ(expect, (std::vector<int>{1, 2}));
  ASSERT_EQ(snap->polCands.count, 2);
  EXPECT_EQ(snap->polCands.items[0], 1);
  EXPECT_EQ(snap->polCands.items[1], 2);
}

// ---------------------------------------------------------------- brute-force oracle

// The nearness rules and ranking applied to every element, without the candidate search.
struct Oracle {
  // Holds references to the engine and the event, and reads the event afresh for each offered
  // point; the event must still carry the original mouse position while this is in use.
  const CSnap& s;
  const BEvent& e;
  double r;
  int best = -1;
  double bestD = 0;
  V3 bestP{};
  int count = 0;
  // Measures distance on the two screen axes and ignores depth. A point exactly at the radius is
  // refused, and so is a NaN distance, because the test is negated. The <= lets a later point
  // replace an equal one, so the order in which callers offer points matters.
  void Offer(const V3& p) {
    const e_PAxis a = e.PAxis();
    const int i = xpaxis[a], j = ypaxis[a];
    const V3 P = e.CalcSnapOut();
    const double d2 = (P[i] - p[i]) * (P[i] - p[i]) + (P[j] - p[j]) * (P[j] - p[j]);
    if (!(r * r > d2)) return;
    if (best < 0 || d2 <= bestD) {
      best = count;
      bestD = d2;
      bestP = p;
    }
    ++count;
  }
  // Curve ends come first; polygon vertices are offered only when no curve end was in reach, which
  // gives curve ends priority whatever the distances. Closed segments have no ends to offer.
  bool Ends() {
    for (int c = 0; c < s.curs.curves.count; ++c)
      for (int k = 0; k < s.curs.curves.items[c]->segs.count; ++k) {
        const BaseSegment<double>& g = *s.curs.curves.items[c]->segs.items[k];
        if (g.closed) continue;
        Offer(g.StartCP());
        Offer(g.EndCP());
      }
    if (best < 0)
      for (int f = 0; f < s.polys.pols.count; ++f)
        for (int i = 0; i < s.polys.pols.items[f]->points.count; ++i) Offer(s.polys.pols.items[f]->Pos(i));
    return best >= 0;
  }
  // Unlike the ends, curves and polygons compete here in one ranking by distance. Curves go first,
  // so a polygon foot at the same distance replaces them.
  bool Near() {
    const e_PAxis a = e.PAxis();
    for (int c = 0; c < s.curs.curves.count; ++c)
      for (int k = 0; k < s.curs.curves.items[c]->segs.count; ++k) {
        SegCut<double> cut;
        s.curs.curves.items[c]->segs.items[k]->IteratePntAxis(cut, e.CalcSnapOut(), a, r, 0);
        if (cut.pnt.object) Offer(*cut.pnt.object);
      }
    for (int f = 0; f < s.polys.pols.count; ++f) {
      const Pol& pol = *s.polys.pols.items[f];
      for (int i = 0; i < pol.points.count; ++i) {
        V3 foot;
        // The modulo joins the last point to the first, so the closing edge is tested too.
        ProjectionPntToEdgAxis(foot, e.CalcSnapOut(), pol.Pos(i), pol.Pos((i + 1) % pol.points.count), a);
        Offer(foot);
      }
    }
    return best >= 0;
  }
};

TEST_F(CSnapTest, BruteForceOracle) {
  // The fixed seed makes a failing query repeatable, so the view, mode and query number in the
  // message are enough to find it again.
  std::mt19937 rng(48);
  std::uniform_real_distribution<double> u(0, 10), d(-0.4, 0.4), n(-0.12, 0.12);
  std::vector<V3> anchors;
  for (int k = 0; k < 600; ++k) {
    const V3 a(u(rng), u(rng), u(rng));
    snap->curs.AddLine(a, a + V3(d(rng), d(rng), d(rng)), -1, 64);
    anchors.push_back(a);
  }
  for (int k = 0; k < 400; ++k) {
    const V3 a(u(rng), u(rng), u(rng));
    AddPolygon(*snap, {a, a + V3(d(rng), d(rng), d(rng)), a + V3(d(rng), d(rng), d(rng))});
    anchors.push_back(a);
  }
  RefreshGeom(*snap);
  // Looks along X, so the screen axes and the dropped coordinate differ from the top view's.
  PlainViewport side{0, 0.01};
  enum { END, NEAR, DEFAULT };
  int hits = 0;
  for (Viewport* vp : {static_cast<Viewport*>(&top), static_cast<Viewport*>(&side)})
    for (int mode : {END, NEAR, DEFAULT}) {
      if (mode == END) Switches({&SNAP_OPTIONS::snapEnd});
      if (mode == NEAR) Switches({&SNAP_OPTIONS::snapNear});
      if (mode == DEFAULT) Switches({&SNAP_OPTIONS::snapEnd, &SNAP_OPTIONS::snapNear, &SNAP_OPTIONS::snapInst});
      for (int q = 0; q < 300; ++q) {
        // Odd queries start within 0.12 per axis of a stored anchor, which makes hits likely. Even
        // ones fall at random in the 10-unit cube and cover misses as well.
        const V3 m = q % 2 ? anchors[size_t(q) % anchors.size()] + V3(n(rng), n(rng), n(rng)) : V3(u(rng), u(rng), u(rng));
        At(*vp, m);
        SSlave<Hnd> none;
        const bool found = snap->SnapPoint(e, none, nullptr);
        // SnapPoint has moved snapOut onto its result, so the mouse is put back before the oracle
        // reads the event.
        At(*vp, m);
        Oracle o{*snap, e, 0.1};
        // In the default mode the nearest points are tried only if no end was found, as || stops
        // at the first success. The scene holds no instances, so enabling that kind adds nothing.
        const bool want = mode == END ? o.Ends() : mode == NEAR ? o.Near() : (o.Ends() || o.Near());
        ASSERT_EQ(found, want) << "view " << vp->PAxis() << " mode " << mode << " query " << q;
        if (!want) continue;
        ++hits;
        // Compared without a tolerance: the engine has to pick the same element, ties included,
        // and arrive at the identical coordinates.
        ASSERT_EQ(snap->res.pnts.items[snap->res.best.value]->pnt, o.bestP) << "view " << vp->PAxis() << " query " << q;
      }
    }
  // Keeps the test from passing on misses alone: of 2 * 3 * 300 = 1800 queries, more than 500 must
  // find a point.
  EXPECT_GT(hits, 500);
}

// ---------------------------------------------------------------- nearness and picks

TEST_F(CSnapTest, ControlPointSuppressesOnlyItsSegmentsNearestPoint) {
  // The first point is 0.06 from the mouse at the origin and is also the nearest point of segment
  // 0, which leads away from there. Segment 1 runs from (2, -2) to (-2, 2) straight through the
  // origin. Two results are expected: the control point for segment 0 and the foot for segment 1.
  AddPolyline(*snap, {V3(0.06, 0, 0), V3(2, 0, -2), V3(-2, 0, 2)});
  RefreshGeom(*snap);
  At(top, V3());
  snap->AllocBH(e, true, false, false);
  ASSERT_EQ(snap->curCands.count, 1);
  EXPECT_TRUE(snap->IsCurveNear(e, 0, 1, 1));
  ASSERT_EQ(snap->res.pnts.count, 2);
  const GeomPick<double>& a = *snap->res.pnts.items[0]->pick.object;
  const GeomPick<double>& b = *snap->res.pnts.items[1]->pick.object;
  EXPECT_EQ(a.EdgI(), 0);
  EXPECT_EQ(a.EdgPntI(), 0) << "the control point";
  EXPECT_EQ(a.EdgT(), snap->curs.curves.items[0]->segs.items[0]->StartT()) << "a curve end carries its parameter";
  EXPECT_EQ(b.EdgI(), 1);
  EXPECT_EQ(b.EdgPntI(), -1) << "the next segment's nearest point";
  EXPECT_NEAR(snap->res.pnts.items[1]->pnt.Length(), 0, 1e-9);
}

TEST_F(CSnapTest, FacesOnlyInPerspectiveAndTestOnlyStores) {
  AddPolygon(*snap, {V3(-1, 0, -1), V3(1, 0, -1), V3(1, 0, 1), V3(-1, 0, 1)});
  AddFace(snap->polys, {V3(-1, -1, -1), V3(1, -1, -1), V3(1, -1, 1), V3(-1, -1, 1)});
  RefreshGeom(*snap);
  // Inside both outlines but far from their edges: an axis view does not pick a face by its
  // interior.
  At(top, V3(0.2, 0, 0.3));
  EXPECT_FALSE(snap->PickPolygon(e));
  EXPECT_FALSE(snap->PickSurf(e));
  // 0.05 from the edge at z = 1, within the radius of 0.1, so the polygon counts as near through
  // its edge.
  At(top, V3(0.2, 0, 0.95));
  snap->ClearSnapResult();
  snap->AllocBH(e, false, true, false);
  EXPECT_TRUE(snap->IsPolNear(e, 0, -1, 0, -1));
  EXPECT_EQ(snap->res.pnts.count, 0) << "store 0 tests only";
  // A camera above, looking down onto both faces: the polygon is met first.
  persp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3()};
  persp.pAxis = 6;
  persp.pixSize = 0.01;
  persp.camRay = BRay<double>(V3(0, 10, 0), V3(0, -1, 0));
  e.view = &persp;
  // Seen from (0, 10, 0), a point at y = 5 is halfway to the polygon at y = 0, so x and z double
  // on the way: the ray meets it at (0.4, 0, 0.6), well inside.
  e.snapOut = V3(0.2, 5, 0.3);
  e.eventRay = BRay<double>(e.snapOut, UnitVec(e.snapOut - V3(0, 10, 0)));
  snap->ClearSnapResult();
  snap->AllocBH(e, false, true, false);
  ASSERT_EQ(snap->polCands.count, 1);
  // Doubling (0.2, 0.5) gives (0.4, 1), exactly on the edge z = 1.
  e.snapOut = V3(0.2, 5, 0.5);  // the far edge seen halfway down from the camera
  e.eventRay = BRay<double>(e.snapOut, UnitVec(e.snapOut - V3(0, 10, 0)));
  // Candidates depend on the event's ray, so they are gathered again after it changes.
  snap->AllocBH(e, false, true, false);
  EXPECT_TRUE(snap->IsPolNear(e, 0, -1, 0, -1));
  EXPECT_EQ(snap->res.pnts.count, 0);
  e.snapOut = V3(0.2, 5, 0.3);
  e.eventRay = BRay<double>(e.snapOut, UnitVec(e.snapOut - V3(0, 10, 0)));
  EXPECT_TRUE(snap->PickPolygon(e));
  EXPECT_TRUE(snap->PickSurf(e));
  Container<GeomPick<double>> picks;
  ASSERT_TRUE(snap->PickGeom(picks, kSnapPol | kSnapSurf, e));
  ASSERT_EQ(picks.count, 1) << "the face behind the nearer one is left out";
  EXPECT_TRUE(picks.items[0]->IsPolPick());
}

class SurfNetTest : public CSnapTest {
 protected:
  // A grid of face quads over shared points, nx by nz cells in the top view's plane.
  void Grid(int nx, int nz, double bend = 0) {
    // Points are numbered column by column: in an empty mesh, point (i, j) gets index i * (nz + 1)
    // + j. Neighbouring quads share these indices, which is what makes an edge common to both. A
    // non-zero bend shifts just point (1, 1) along X.
    std::vector<std::vector<int>> id(size_t(nx + 1), std::vector<int>(size_t(nz + 1)));
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= nz; ++j)
        id[size_t(i)][size_t(j)] = snap->polys.pnts.AddNewPoint(V3(i + (i == 1 && j == 1 ? bend : 0), 0, j), 16);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < nz; ++j)
        AddFaceIds(snap->polys, {id[size_t(i)][size_t(j)], id[size_t(i + 1)][size_t(j)], id[size_t(i + 1)][size_t(j + 1)],
                                 id[size_t(i)][size_t(j + 1)]});
    RefreshGeom(*snap);
  }
};

TEST_F(SurfNetTest, WholeSegmentsAndEdges) {
  AddPolyline(*snap, {V3(10, 0, 0), V3(11, 0, 0), V3(12, 0, 0), V3(13, 0, 0)});
  AddPolyline(*snap, {V3(10, 0, 5), V3(11, 0, 5), V3(11, 0, 6)});
  Grid(2, 1);
  Container<GeomPick<double>> picks;
  At(top, V3(11.5, 0, 0.03));
  e.flags = 2;
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurfEdg | kSnapCur, e));
  // The click lands on the middle segment, and the pick spreads to the whole polyline. The second
  // polyline and the grid contribute nothing.
  ASSERT_EQ(picks.count, 3) << "every segment of the clicked curve";
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(picks.items[k]->ItemI(), 0);
    EXPECT_EQ(picks.items[k]->EdgI(), k);
    EXPECT_EQ(picks.items[k]->EdgPntI(), -1);
  }
  picks.Reset();
  // With nothing under the mouse, PickGeomAll takes everything of the requested kinds. Two quads
  // have 8 sides, and the shared one counts once, which leaves 7 edges; the polylines have 3 + 2 =
  // 5 segments.
  At(top, V3(50, 0, 50));
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurfEdg | kSnapCur, e));
  EXPECT_EQ(picks.count, 5 + 7) << "every segment, and each outer surface edge once";
  picks.Reset();
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapCur | kSnapCurEnd, e));
  EXPECT_EQ(picks.count, 10) << "the two ends of every segment";
}

TEST_F(SurfNetTest, SurfacesWithoutCurves) {
  Grid(2, 1);
  Container<GeomPick<double>> picks;
  At(top, V3(50, 0, 50));
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurfEdg | kSnapCur, e));
  EXPECT_EQ(picks.count, 7);
  picks.Reset();
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurf, e));
  EXPECT_EQ(picks.count, 2);
}

TEST_F(SurfNetTest, EdgeChains) {
  struct Row {
    double bend;
    V3 mouse;
    int expect;
    const char* what;
  };
  // The grid is 3 by 2 cells, so its border has 2 * (3 + 2) = 10 edges and the inner line x = 1
  // has 2. A bend of 0.6 moves the middle point to x = 1.6: each half then leans about 31 degrees,
  // the turn between them is about 62, and the chain stops after one edge. The mouse follows the
  // bent edge, whose middle is at x = 1.3.
  const Row rows[] = {
      {0, V3(1.02, 0, 0.5), 2, "a straight inner line runs to the border"},
      {0.6, V3(1.31, 0, 0.5), 1, "a turn of pi/4 or more ends an inner chain"},
      {0, V3(1.5, 0, 0.02), 10, "a border chain follows the whole border"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Drops the previous row's grid, which would otherwise add its own edges to the counts.
    snap->FreeSnapObj();
    Grid(3, 2, r.bend);
    Container<GeomPick<double>> picks;
    At(top, r.mouse);
    e.flags = 2;
    ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurfEdg, e));
    EXPECT_EQ(picks.count, r.expect);
    for (int k = 0; k < picks.count; ++k) EXPECT_TRUE(picks.items[k]->IsSurfEdgI());
  }
}

TEST_F(SurfNetTest, Strips) {
  // A row of three quads closed by a triangle, and a fourth quad sharing the first quad's top.
  Grid(3, 1);
  const int t = snap->polys.pnts.AddNewPoint(V3(4, 0, 0.5), 1);
  const int a = snap->polys.pnts.AddNewPoint(V3(3, 0, 0), 1), b = snap->polys.pnts.AddNewPoint(V3(3, 0, 1), 1);
  (void)a;
  (void)b;
  // The triangle reuses the grid's last column of points: (3, 0) is point 6, (3, 1) point 7.
  AddFaceIds(snap->polys, {6, t, 7});
  RefreshGeom(*snap);
  Container<GeomPick<double>> picks;
  // A strip enters a quad by one edge and leaves by the opposite one. From the left border it
  // crosses the three quads in turn; the triangle has no opposite edge, so it is taken and the
  // strip ends there.
  At(top, V3(0.02, 0, 0.5));  // the first quad's left border edge
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurf, e));
  ASSERT_EQ(picks.count, 4) << "three quads and the triangle that ends the strip";
  std::vector<int> items;
  for (int k = 0; k < picks.count; ++k) items.push_back(picks.items[k]->ItemI());
  EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3}));
  // A face pick (not on an edge) takes every surface connected to it.
  picks.Reset();
  Persp(V3(0.5, 3, 0.5), V3(0.5, 1, 0.5));
  e.eventRay = BRay<double>(V3(0.5, 1, 0.5), V3(0, -1, 0));
  // Assigned after Persp, which would otherwise overwrite it. The view plane is now y = 1 and the
  // ray goes straight down into the middle of the first quad, away from its edges.
  persp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3(0, 1, 0)};
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurf, e));
  EXPECT_EQ(picks.count, 4);
}

TEST_F(CSnapTest, PickObjectOverTwoBoxVolumes) {
  for (const V3 o : {V3(0, 0, 0), V3(5, 0, 0)})
    for (int k = 0; k < 8; ++k) store.inPnts.Add(o + V3(k & 1, (k >> 1) & 1, (k >> 2) & 1), 16);
  for (int base : {0, 8})
    for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
      store.AddFace({base + q[0], base + q[1], base + q[2], base + q[3]});
  // Builds the reverse table, from each point to the elements that use it. Every point needs its
  // list, even if empty, before the loop below adds to it.
  for (int p = 0; p < store.inPnts.count; ++p) store.pntElems.AddEmpty(16);
  for (int el = 0; el < store.inElems.count; ++el)
    for (int k = 0; k < store.inElems.items[el]->count; ++k) store.pntElems.items[store.inElems.items[el]->items[k]]->Add(el, 4);
  snap->AllocVolumesUV(false, false);
  ASSERT_EQ(snap->volumes.objects.count, 2);
  struct Row {
    bool persp;
    V3 mouse;
    int object;  // -1 nothing
  };
  // In the top view (5.5, 1.03) is 0.03 above the second box's top edge and (0.98, 0.5) is 0.02
  // inside the first box's side. x = 3 falls in the gap between the boxes.
  const Row rows[] = {{false, V3(5.5, 0.5, 1.03), 1}, {false, V3(0.98, 0.5, 0.5), 0}, {false, V3(3, 0.5, 0.5), -1},
                      {true, V3(5.5, 0.5, 5), 1},     {true, V3(0.5, 0.5, 5), 0},     {true, V3(3, 0.5, 5), -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mouse.x);
    // The camera stands directly over the mouse, so the ray runs straight down Z and hits a box's
    // top face or passes through the gap.
    if (r.persp)
      Persp(V3(r.mouse.x, 0.5, 10), r.mouse);
    else
      At(top, r.mouse);
    const bool found = snap->PickObject(e);
    EXPECT_EQ(found, r.object >= 0);
    if (!found) continue;
    const GeomPick<double>* pk = snap->res.pnts.items[snap->res.best.value]->pick.object;
    ASSERT_TRUE(pk && pk->IsPolObjPick());
    EXPECT_EQ(static_cast<const PolObjPick<double>*>(pk)->obj, r.object);
    EXPECT_EQ(pk->IsPolEdgI(), !r.persp) << "an edge foot in the top view, a face hit in perspective";
  }
}

// A perpendicular snap from a pivot in front of a face lands on the face at the pivot's foot,
// whichever corner the face's list starts at, and picking the face gives a work plane facing the
// face's way: the concave shapes from every start, both ways round, in the x-y plane and a tilted
// one, seen in perspective from in front.
TEST_F(CSnapTest, FaceSnapsWhicheverCornerStarts) {
  Switches({&SNAP_OPTIONS::snapPerp});
  for (const polyfix::Outline& o : polyfix::ConcaveShapes())
    for (const polyfix::Listing& l : polyfix::EveryListing(o)) {
      SCOPED_TRACE(l.name);
      // A new engine for each listing, so the previous polygon cannot be hit in its place.
      snap = std::make_unique<CSnap>(store, opt);
      std::vector<int> ids;
      for (const V3& q : l.pts) ids.push_back(snap->polys.pnts.AddNewPoint(q, 16));
      snap->polys.AddPol(ids.data(), int(ids.size()), 4);
      RefreshGeom(*snap);
      // The sideways offset keeps the sight line off the face normal. The point under the mouse
      // and the pivot's foot then coincide only because the pivot is placed straight in front of
      // that point.
      const V3 cam = l.inside + l.facing * 5 + V3(0.31, 0.17, 0.23);
      Persp(cam, l.inside);
      Hnd pivot{l.inside + l.facing * 2};
      Hnd hnd{V3()};
      hnd.constr.object = new PivConstr(pivot);
      SSlave<Hnd> hs;
      hs = &hnd;
      ASSERT_TRUE(snap->SnapPoint(e, hs, nullptr));
      EXPECT_STREQ(snap->res.comment, "perp");
      EXPECT_NEAR((e.snapOut - l.inside).Length(), 0, 1e-9);
      // The snap has overwritten snapOut, so the event is set up again before the second query.
      Persp(cam, l.inside);
      Ucs u;
      ASSERT_TRUE(snap->PickUcs(u, e));
      // A dot product of 1, not -1, demands that the plane's Z points the way the face does,
      // whichever way its corners are listed.
      EXPECT_NEAR(u.cs.K.Dot(l.facing), 1, 1e-9);
    }
}

TEST_F(CSnapTest, PickUcsOnAFaceAlongTheViewsUp) {
  const int f = AddPolygon(*snap, {V3(-1, 0, -1), V3(1, 0, -1), V3(1, 0, 1), V3(-1, 0, 1)});
  RefreshGeom(*snap);
  // The view's up is Y, parallel to the normal of this face at y = 0. Projected onto the face it
  // would vanish, so it cannot orient the plane's axes.
  Persp(V3(0, 6, 8), V3(0.1, 0, 0.2));
  e.eventRay = BRay<double>(V3(0.1, 0, 0.2), UnitVec(V3(0.1, 0, 0.2) - V3(0, 6, 8)));
  Ucs u;
  ASSERT_TRUE(snap->PickUcs(u, e));
  ASSERT_TRUE(u.pick.object);
  EXPECT_EQ(u.pick.object->pick.object->ItemI(), f);
  EXPECT_EQ(u.axis, 6);
  EXPECT_NEAR(std::fabs(u.cs.K.y), 1, 1e-12) << "Z along the face normal";
  CSys<double> want;
  want.AllocK(u.cs.O, u.cs.K, V3(0, 0, 1));
  EXPECT_EQ(u.cs, want) << "the view's up lies along the normal: the rotated reference orients the plane";
  // Normalizing a vanished up vector would show here as NaN axes.
  EXPECT_TRUE(std::isfinite(u.cs.I.x) && std::isfinite(u.cs.J.z));
  // Nothing under the mouse: false, and the pick released.
  Persp(V3(30, 6, 8), V3(30, 0, 0));
  EXPECT_FALSE(snap->PickUcs(u, e));
  EXPECT_FALSE(u.pick.object);
}

TEST_F(CSnapTest, FreeViewWorkPlaneAsksTheScenesSnapEngine) {
  AddPolygon(*snap, {V3(-1, 0, -1), V3(1, 0, -1), V3(1, 0, 1), V3(-1, 0, 1)});
  RefreshGeom(*snap);
  LwScene scene;
  Persp(V3(0, 6, 8), V3(0.1, 0, 0.2));
  e.eventRay = BRay<double>(V3(0.1, 0, 0.2), UnitVec(V3(0.1, 0, 0.2) - V3(0, 6, 8)));
  // Without an engine in the scene there is nothing to ask, so the plane falls back to the ground
  // frame. The last case below reaches the same fallback by missing the face.
  Ucs noEngine;
  noEngine.Alloc(e, scene, 0);
  EXPECT_EQ(noEngine.cs, Ucs::GroundCSys());
  EXPECT_FALSE(noEngine.pick.object);
  // A plain pointer: the fixture's unique_ptr stays the owner of the engine.
  scene.snap = snap.get();
  Ucs onFace;
  onFace.Alloc(e, scene, 0);
  EXPECT_TRUE(onFace.pick.object);
  EXPECT_NEAR(std::fabs(onFace.cs.K.y), 1, 1e-12);
  EXPECT_NEAR(onFace.cs.O.y, 0, 1e-12);
  Persp(V3(30, 6, 8), V3(30, 0, 0));
  Ucs offFace;
  offFace.Alloc(e, scene, 0);
  EXPECT_EQ(offFace.cs, Ucs::GroundCSys());
  EXPECT_FALSE(offFace.pick.object);
}

TEST_F(CSnapTest, NurbsFaceOnlyWhereTheRayMeetsIt) {
  Polys& m = snap->polys;
  DynamicGrid<int> g;
  ASSERT_TRUE(g.Alloc(2, 2));
  // Four control points form a flat unit patch at y = 0, spanning x and z from 0 to 1.
  g[0][0] = m.pnts.AddNewPoint(V3(0, 0, 0), 4);
  g[0][1] = m.pnts.AddNewPoint(V3(0, 0, 1), 4);
  g[1][0] = m.pnts.AddNewPoint(V3(1, 0, 0), 4);
  g[1][1] = m.pnts.AddNewPoint(V3(1, 0, 1), 4);
  NSurf* n = new NSurf(m.pnts);
  ASSERT_TRUE(n->surf.object->AllocGrid(g, nullptr));
  n->surf.object->AllocEdg();
  m.surfs.AddOwned(static_cast<Surf*>(n), 1);
  RefreshGeom(*snap);
  persp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3(0, 5, 0)};
  persp.pAxis = 6;
  persp.pixSize = 0.01;
  // 0.5 goes through the patch. 1.02 passes 0.02 outside the border, closer than the snap radius,
  // and still must not count: a surface is picked by the ray meeting it, not by nearness to its
  // border.
  for (const double x : {0.5, 1.02}) {
    SCOPED_TRACE(x);
    persp.camRay = BRay<double>(V3(x, 10, 0.5), V3(0, -1, 0));
    e.view = &persp;
    e.snapOut = V3(x, 5, 0.5);
    e.eventRay = BRay<double>(e.snapOut, V3(0, -1, 0));
    EXPECT_EQ(snap->PickSurf(e), x < 1) << "passing near the border is no hit";
  }
}

TEST_F(CSnapTest, AngleSnappingReachesTheOptionsTree) {
  SSlave<Hnd> none;
  At(top, V3());
  // On first, then off, so the second pass also proves that a value already stored is replaced.
  for (const int angle : {1, 0}) {
    opt.snapAngle = angle;
    opt.angleStep = 0.25 + angle;
    snap->SnapPoint(e, none, nullptr);
    // The default passed is the opposite of the expected value, so an option that was never
    // written fails the check.
    EXPECT_EQ(SnapOpt::OptBool(SnapOpt::TAG_ANGLE_CTRL, !angle), angle == 1);
    EXPECT_EQ(SnapOpt::OptDbl(SnapOpt::TAG_ANGLE_VAL, 0), 0.25 + angle);
  }
  EXPECT_EQ(e.snap.Obj(), snap.get()) << "the event belongs to the engine";
}

TEST_F(SurfNetTest, StripsAroundATubeAndAtAFin) {
  // Four walls of a tube about the Y axis, corners 0..3 at y = 0 and 4..7 at y = 1.
  Polys& m = snap->polys;
  const V3 c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)};
  // k % 4 chooses the corner and the integer division k / 4 gives the height, 0 or 1. Wall k joins
  // corners k and k + 1: 0 is the front at z = 0, 1 the right, 2 the back and 3 the left.
  for (int k = 0; k < 8; ++k) m.pnts.AddNewPoint(c[k % 4] + V3(0, k / 4, 0), 8);
  for (int k = 0; k < 4; ++k) AddFaceIds(m, {k, (k + 1) % 4, 4 + (k + 1) % 4, 4 + k});
  RefreshGeom(*snap);
  PlainViewport front{2, 0.01};
  Container<GeomPick<double>> picks;
  At(front, V3(0.5, 0.02, 0));  // the front wall's bottom edge: a border, its strip runs up
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurf, e));
  // The front and back walls' bottom edges lie under the mouse alike; the edges opposite them are
  // borders, so each strip is its own wall.
  ASSERT_EQ(picks.count, 2);
  EXPECT_EQ(picks.items[0]->ItemI(), 0);
  EXPECT_EQ(picks.items[1]->ItemI(), 2);
  picks.Reset();
  // The front view drops z, so the vertical edges at (1, 0) and (1, 1) overlap under the mouse,
  // and each belongs to two walls.
  At(front, V3(0.98, 0.5, 0));  // the corner edge of the front and right walls
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurf, e));
  ASSERT_EQ(picks.count % 4, 0) << "each strip goes once around the tube and stops where it began";
  std::vector<int> first;
  for (int k = 0; k < 4; ++k) first.push_back(picks.items[k]->ItemI());
  // Sorted because the strip's direction round the tube does not matter here, just that its first
  // four picks are four different walls.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3}));
  // A fin on the left wall's back edge, out of the mouse's reach, running that edge the way the
  // back wall does.
  const int f0 = m.pnts.AddNewPoint(V3(-1, 0, 2), 1), f1 = m.pnts.AddNewPoint(V3(-1, 1, 2), 1);
  // The closing edge of this list runs from point 3 to point 7, as it does in the back wall {2, 3,
  // 7, 6}, while the left wall {3, 0, 4, 7} runs it from 7 to 3. Leaving the left wall there, a
  // strip has two possible neighbours.
  AddFaceIds(m, {7, f1, f0, 3});
  RefreshGeom(*snap);
  picks.Reset();
  ASSERT_TRUE(snap->PickGeomAll(picks, kSnapSurf, e));
  // Four edge picks under the mouse, four strips: one entering the left wall from the front stops
  // at the edge the back wall and the fin both run against.
  std::vector<int> items;
  for (int k = 0; k < picks.count; ++k) items.push_back(picks.items[k]->ItemI());
  // Read as four strips: 0 3, then 1 0 3, then 1 2 3 0, then 2 3 0 1. The first two reach the left
  // wall from the front and stop at the edge shared with the fin. The other two come to it from
  // the back wall, find a single way on, and go round until they are back where they began.
  EXPECT_EQ(items, (std::vector<int>{0, 3, 1, 0, 3, 1, 2, 3, 0, 2, 3, 0, 1}));
}

}  // namespace

}  // namespace c_snap_test
