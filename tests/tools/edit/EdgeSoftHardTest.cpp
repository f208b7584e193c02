// The soft tool's zones over grid patches sharing edges, the shared-edge list it hands to the
// soften edit, and the Soft Edge panel's values.
#include "tools/edit/EdgeSoftHard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "nurbs/NurbsFixtures.h"
#include "nurbs/edits/SoftNurbs.h"
#include "options/Opt.h"
#include "support/SnapFixtures.h"
#include "view/ZoneKinds.h"

namespace edge_soft_hard_test {

namespace {

using nurbstest::AddElem;
using nurbstest::AddPnts;
using NSur = NurbsSurface<double>;
using V3 = Vec3<double>;

// A grid of nu x nv control points at pos(u, v); row v = 0 may reuse the given ids. Edge 0 is
// that row.
int AddGrid(Nurbs<double>& n, int nu, int nv, const std::function<V3(int, int)>& pos, const std::vector<int>& row0 = {}) {
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(nu, nv));
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v) {
      // A reused row gives both patches the same control points along v = 0, and that is what
      // makes the edge shared. pos is not called for that row, so row0 needs at least nu ids.
      if (v == 0 && !row0.empty()) {
        ids[u][v] = row0[u];
        continue;
      }
      // The id is read before the point is appended, since the count is the index the new point
      // will get.
      ids[u][v] = n.pnts.Count();
      AddPnts(n, {pos(u, v)});
    }
  auto* s = new NSur(n.pnts);
  EXPECT_TRUE(s->AllocGrid(ids, nullptr));
  s->AllocEdg();
  s->AllocIso(1);
  return AddElem(n, s);
}

// Control point ids of element e along v = 0, in u order, ready to pass to AddGrid as row0. The
// cast needs e to be a NURBS surface.
std::vector<int> Row0(const Nurbs<double>& n, int e) {
  const auto& s = static_cast<const NSur&>(*n.elems.items[e]);
  std::vector<int> r;
  for (int u = 0; u < s.CountU(); ++u) r.push_back(s.GridPC(u, 0).pntId);
  return r;
}

// Cross product of the two first derivatives, scaled to length 1. It needs the derivatives to be
// non-parallel at (u, v).
V3 UnitNormal(const NSur& s, double u, double v) {
  BRay<double> du, dv;
  s.CalcDer(du, dv, u, v);
  V3 n = V3::CrossRight(du.dir, dv.dir);
  n.Normalize();
  return n;
}

// The squares add up to 1, so the slope's rows lie one unit apart like the floor's: v = 1 gives y
// = 0.5 and z = 0.866.
const double kSin30 = 0.5, kCos30 = std::sqrt(3.0) / 2;

// A flat bicubic floor (y <= 0 side) and a planar bicubic rising at 30 degrees from the shared
// row z = 0 ... along x.
class SoftToolT : public OptionsFixture {
 protected:
  // The floor goes first because the slope takes its row 0 ids. Together they hold 16 + 12 = 28
  // points.
  void SetUp() override {
    OptionsFixture::SetUp();
    floor = AddGrid(n, 4, 4, [](int u, int v) { return V3(u, 0, -v); });
    slope = AddGrid(n, 4, 4, [](int u, int v) { return V3(u, v * kSin30, v * kCos30); }, Row0(n, floor));
  }
  void TearDown() override {
    tool.reset();
    OptionsFixture::TearDown();
  }
  // The topology is taken from the elements present now, so patches have to be added before this
  // call.
  void Start() {
    n.AllocPntTopo();
    tool = std::make_unique<SoftTool>(n);
  }
  // Gives 0 when the pick is taken and -1 when it changes nothing.
  int Pick(const GeomPick<double>& p) { return tool->AddPickToZones(p, 1); }
  const SoftZone& Zone(int i) const { return static_cast<const SoftZone&>(*tool->zones.items[i]); }

  Nurbs<double> n;
  int floor = -1, slope = -1;
  std::unique_ptr<SoftTool> tool;
};

TEST_F(SoftToolT, ASharedEdgeMakesAZoneWhoseSoftenedSidesMeetTangent) {
  Start();
  EXPECT_EQ(tool->PickMask(), 0x4480u);
  // The pick names the slope's side of the edge, yet the list below has the floor as etp0 and the
  // slope as etp1.
  ASSERT_EQ(Pick(ESurPick<double>(slope, 0, 0, -1, 0.5)), 0);
  ASSERT_EQ(tool->zones.count, 1);
  EXPECT_TRUE(Zone(0).side0);
  EXPECT_TRUE(Zone(0).side1);
  DynamicArray<ShEdg<double>> sh;
  tool->CalcShEdg(sh);
  ASSERT_EQ(sh.count, 1);
  EXPECT_TRUE(sh.items[0].soft0 && sh.items[0].soft1);
  EXPECT_EQ(std::vector<int>({sh.items[0].etp0.elem, sh.items[0].etp1.elem}), (std::vector<int>{floor, slope}));

  const SoftOpt opt;
  SoftNurbs<double> s(n, sh, opt);
  // elemMap turns an element index of the source into its index in the softened result.
  const NSur& a = static_cast<const NSur&>(*s.elems.items[s.elemMap.items[floor]]);
  const NSur& b = static_cast<const NSur&>(*s.elems.items[s.elemMap.items[slope]]);
  for (int i = 0; i < 50; ++i) {
    // Both patches run along the shared row in the same u direction, so equal u means the same
    // point. The cross product's length is the sine of the angle between the normals, whichever
    // way they face; unsoftened it would be 0.5.
    const V3 na = UnitNormal(a, i / 49.0, 0), nb = UnitNormal(b, i / 49.0, 0);
    EXPECT_LT(V3::CrossRight(na, nb).Length(), 1e-9) << i;
  }
}

TEST_F(SoftToolT, BodyPicksMarkAndUnmarkSidesOfTheirZone) {
  Start();
  // The edge pick has to come first, as a body pick finds nothing to mark without a zone.
  Pick(ESurPick<double>(floor, 0, 0, -1, 0.5));
  // Unmarking goes through the tool's removal road; a mark comes back through the body pick.
  ASSERT_EQ(tool->zones.items[0]->RemPick(GSurPick<double>(floor, Vec2<double>(0.5, 0.5))), 1);
  EXPECT_FALSE(Zone(0).side0);
  EXPECT_EQ(Pick(GSurPick<double>(slope, Vec2<double>(0.5, 0.5))), -1) << "already marked";
  EXPECT_EQ(Pick(GSurPick<double>(floor, Vec2<double>(0.5, 0.5))), 0);
  EXPECT_TRUE(Zone(0).side0);

  // With the floor unmarked its control points stay.
  tool->zones.items[0]->RemPick(GSurPick<double>(floor, Vec2<double>(0.5, 0.5)));
  DynamicArray<ShEdg<double>> sh;
  tool->CalcShEdg(sh);
  const SoftOpt opt;
  SoftNurbs<double> s(n, sh, opt);
  const NSur& f = static_cast<const NSur&>(*s.elems.items[s.elemMap.items[floor]]);
  // The comparison is exact and includes the shared row v = 0, so only the slope may give way.
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(s.pnts.Pos(f.GridPC(u, v).pntId), V3(u, 0, -v)) << u << v;
}

TEST_F(SoftToolT, EdgesNotSharedByTwoFitSurfacesMakeNoZone) {
  struct Case {
    const char* what;
    // Returns a new pick that the loop below owns, and may add patches to the model first.
    std::function<GeomPick<double>*(Nurbs<double>&, int floor, int slope)> make;
  };
  const Case cases[] = {
      {"a boundary edge", [](Nurbs<double>&, int f, int) { return new ESurPick<double>(f, 0, 2, -1, 0.5); }},
      {"three patches on one edge",
       [](Nurbs<double>& n, int f, int) {
         // A third patch on the floor's row 0, so three surfaces meet at the picked edge.
         AddGrid(n, 4, 4, [](int u, int v) { return V3(u, -v, 0); }, Row0(n, f));
         return new ESurPick<double>(f, 0, 0, -1, 0.5);
       }},
      {"a body pick with no zone",
       [](Nurbs<double>&, int f, int) { return new GSurPick<double>(f, Vec2<double>(0.5, 0.5)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nurbs<double> m;
    const int f = AddGrid(m, 4, 4, [](int u, int v) { return V3(u, 0, -v); });
    const int s = AddGrid(m, 4, 4, [](int u, int v) { return V3(u, v * kSin30, v * kCos30); }, Row0(m, f));
    std::unique_ptr<GeomPick<double>> p(c.make(m, f, s));
    // Runs after make, so that the topology includes a patch the case has added.
    m.AllocPntTopo();
    SoftTool t(m);
    EXPECT_EQ(t.AddPickToZones(*p, 1), -1);
    EXPECT_EQ(t.zones.count, 0);
  }
}

TEST_F(SoftToolT, TwoRowsAcrossOnBothSidesMakeNoZone) {
  Nurbs<double> thin;
  // With two rows, v = 1 is already the opposite edge, so neither patch has a row between its
  // edges.
  const int a = AddGrid(thin, 4, 2, [](int u, int v) { return V3(u, 0, -v); });
  AddGrid(thin, 4, 2, [](int u, int v) { return V3(u, v, 0); }, Row0(thin, a));
  thin.AllocPntTopo();
  SoftTool t(thin);
  EXPECT_EQ(t.AddPickToZones(ESurPick<double>(a, 0, 0, -1, 0.5), 1), -1);
}

TEST_F(SoftToolT, PanelSwitchesFollowTheSoftOptions) {
  // Set returns 2 for a stored value and 0 for an id it does not take. The null instance shows
  // that the values live in the options, not in a tool.
  for (unsigned long id = SOFT_RESET_WGHT; id <= SOFT_SHOW_WGHT; ++id) {
    int v = 7;
    EXPECT_EQ(SetEdgeSoftHard(nullptr, id, &v), 2);
    ASSERT_NE(GetEdgeSoftHard(nullptr, id), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetEdgeSoftHard(nullptr, id)), 7);
  }
  int v = 1;
  EXPECT_EQ(SetEdgeSoftHard(nullptr, 0x8004, &v), 0);
  EXPECT_EQ(GetEdgeSoftHard(nullptr, 0x8004), nullptr);
}

}  // namespace

}  // namespace edge_soft_hard_test
