#include "tools/framework/CSnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "document/LwScene.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "options/Options.h"
#include "support/PlainViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/Constr.h"
#include "tools/framework/EventPick.h"
#include "tools/library/ShpInst.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace {

using V3 = Vec3<double>;

// Boxes and spheres as the layer read leaves them.
void RefreshGeom(GObj& g) {
  for (int c = 0; c < g.curs.curves.count; ++c) {
    Cur& cur = *g.curs.curves.items[c];
    for (int s = 0; s < cur.segs.count; ++s) cur.segs.items[s]->RefreshBox();
    cur.RefreshBox();
  }
  g.polys.RefreshBB();
  g.polys.topoPol.AllocPntPolI();
  for (int s = 0; s < g.polys.surfs.count; ++s) g.polys.surfs.items[s]->RefreshBoxRecur();
}

int AddFace(Polys& m, std::initializer_list<V3> corners) {
  DynamicArray<int> ids;
  for (const V3& p : corners) ids.Add(m.pnts.AddNewPoint(p, 8), 8);
  FSurf* f = new FSurf(m.pnts);
  f->AllocPolygon(ids);
  m.surfs.items = MoveItemToCont(m.surfs.items, m.surfs.count, m.surfs.capacity, static_cast<Surf*>(f), 4);
  return m.surfs.count - 1;
}

int AddFaceIds(Polys& m, std::initializer_list<int> ids) {
  FSurf* f = new FSurf(m.pnts);
  DynamicArray<int> list = meshfix::Ids(ids);
  f->AllocPolygon(list);
  m.surfs.items = MoveItemToCont(m.surfs.items, m.surfs.count, m.surfs.capacity, static_cast<Surf*>(f), 4);
  return m.surfs.count - 1;
}

class CSnapTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    std::memset(&opt, 0, sizeof opt);
    opt.snap = 1;
    opt.snapThresholdPix = 10;
    opt.projCount = 1;
    snap = std::make_unique<CSnap>(store, opt);
  }
  void TearDown() override {
    snap.reset();
    OptionsFixture::TearDown();
  }
  // An event in view vp at p, looking along the view's depth.
  void At(Viewport& vp, const V3& p) {
    e.view = &vp;
    e.snapOut = p;
    e.flags = 0;
    e.eventRay = BRay<double>(p, vp.CSysC().K * -1.0);
  }
  // A perspective event from the camera at cam through the point p on the view plane z = 0.
  void Persp(const V3& cam, const V3& p) {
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
    for (auto m : {&SNAP_OPTIONS::snapInst, &SNAP_OPTIONS::snapInt, &SNAP_OPTIONS::snapEnd, &SNAP_OPTIONS::snapPerp,
                   &SNAP_OPTIONS::snapTan, &SNAP_OPTIONS::snapCent, &SNAP_OPTIONS::snapPnt, &SNAP_OPTIONS::snapProj,
                   &SNAP_OPTIONS::snapAxis, &SNAP_OPTIONS::snapNear})
      opt.*m = 0;
    for (auto m : on) opt.*m = 1;
  }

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
    const CSys<double> frame{V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3(30, 0, 0)};
    const V3 size(1, 1, 1);
    ShpInst* inst = new ShpInst(frame, size, nullptr, nullptr, e_LibType(3), "", "");
    snap->polys.insts.items = MoveItemToCont(snap->polys.insts.items, snap->polys.insts.count, snap->polys.insts.capacity, inst, 1);
    RefreshGeom(*snap);
    plane.cs = CSys<double>{V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3()};
    plane.axis = 1;
    pivotHnd.pos = V3(3, 0, 1.1);
  }
  Ucs plane;
  Hnd pivotHnd{V3()};
};

TEST_F(SnapTableTest, KindsOrderAndOutput) {
  using S = SNAP_OPTIONS;
  enum { NONE, PLANE, PIVOT, RAY, RAYKEY };
  struct Row {
    const char* what;
    V3 mouse;
    std::initializer_list<int32_t S::*> on;
    int extra;
    V3 out;
    const char* comment;
    bool found;
  };
  const double h = std::sqrt(0.5);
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
    const bool found = snap->SnapPoint(e, hs, r.extra == PLANE || r.extra == RAYKEY ? &plane : nullptr);
    EXPECT_EQ(found, r.found);
    EXPECT_NEAR((e.snapOut - r.out).Length(), 0, 1e-9) << e.snapOut.x << " " << e.snapOut.y << " " << e.snapOut.z;
    EXPECT_STREQ(snap->res.comment, r.comment);
  }
}

TEST_F(SnapTableTest, SnapOffStillConstrainsAndGrids) {
  opt.snap = 0;
  Switches({&SNAP_OPTIONS::snapEnd, &SNAP_OPTIONS::snapNear});
  SSlave<Hnd> none;
  At(top, V3(0.05, 0, 0.03));
  EXPECT_FALSE(snap->SnapPoint(e, none, nullptr));
  EXPECT_EQ(e.snapOut, V3(0.05, 0, 0.03)) << "no kind runs";
  opt.gridMode = 2;
  opt.gridValue = 0.25;
  At(top, V3(0.13, 0, 0.9));
  EXPECT_TRUE(snap->SnapPoint(e, none, &plane));
  EXPECT_NEAR((e.snapOut - V3(0.25, 0, 1)).Length(), 0, 1e-12);
  opt.gridMode = 0;
  Hnd hnd{V3()};
  hnd.constr.object = new RayConstr(BRay<double>(V3(0, 0, 3), V3(1, 0, 0)));
  SSlave<Hnd> hs;
  hs = &hnd;
  At(top, V3(0.5, 0, 2.5));
  e.flags = 2;
  EXPECT_TRUE(snap->SnapPoint(e, hs, &plane));
  EXPECT_NEAR(e.snapOut.z, 3, 1e-12) << "the constraint ray moves the point";
  EXPECT_EQ(snap->res.pnts.count, 1);
}

TEST_F(SnapTableTest, GeometryPickDirectionAndEventPick) {
  Switches({&SNAP_OPTIONS::snapNear});
  SSlave<Hnd> none;
  At(top, V3(4.5, 0, 1.02));  // the square's last but one edge, (5, 1) to (4, 1)
  ASSERT_TRUE(snap->SnapPoint(e, none, nullptr));
  V3 d;
  ASSERT_TRUE(snap->GetGeomSnapNorm(d));
  EXPECT_NEAR((d - V3(1, 0, 0)).Length(), 0, 1e-12);
  At(top, V3(3.98, 0, 0.5));  // the last edge, from (4, 1) back to the first point (4, 0)
  ASSERT_TRUE(snap->SnapPoint(e, none, nullptr));
  ASSERT_TRUE(snap->GetGeomSnapNorm(d));
  EXPECT_NEAR((d - V3(0, 0, 1)).Length(), 0, 1e-12);
  std::unique_ptr<WrapEventPick> ep(snap->CloneBestEPick());
  ASSERT_TRUE(ep);
  ASSERT_TRUE(ep->pick.object);
  ASSERT_TRUE(ep->pick.object->pick.object);
  EXPECT_TRUE(ep->pick.object->pick.object->IsPolPick());
  EXPECT_FALSE(ep->pick.object->wrap) << "an engine without a scene node gives an empty node reference";
  EXPECT_NEAR(std::fabs(ep->normal.y), 1, 1e-12) << "the polygon's normal";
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
    snap->res.InitializeWorkplane(e, s, r.plane, nullptr);
    double out = 99;
    EXPECT_EQ(snap->SnapLength(out, r.len), r.ok);
    EXPECT_NEAR(out, r.out, 1e-12);
  }
}

}  // namespace
