#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "EditFixtures.h"
#include "nurbs/edits/SoftNurbs.h"

namespace soft_nurbs_test {

namespace {

using namespace edittest;

using SoftT = EditTest;
using NSur = NurbsSurface<double>;

// A grid surface of nu x nv control points at pos(u, v); row v = 0 may reuse the given ids.
int AddGrid(Nurbs<double>& n, int nu, int nv, const std::function<V3(int, int)>& pos,
            const std::vector<int>& row0 = {}, const DynamicGrid<double>* w = nullptr) {
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(nu, nv));
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v) {
      if (v == 0 && !row0.empty()) {
        ids[u][v] = row0[u];
        continue;
      }
      ids[u][v] = n.pnts.Count();
      AddPnts(n, {pos(u, v)});
    }
  auto* s = new NSur(n.pnts);
  EXPECT_TRUE(s->AllocGrid(ids, w));
  s->AllocEdg();
  s->AllocIso(1);
  return AddElem(n, s);
}

std::vector<int> Row0(const Nurbs<double>& n, int e) {
  const auto& s = static_cast<const NSur&>(*n.elems.items[e]);
  std::vector<int> r;
  for (int u = 0; u < s.CountU(); ++u) r.push_back(s.GridPC(u, 0).pntId);
  return r;
}

const NSur& Sur(const Nurbs<double>& n, int i) { return static_cast<const NSur&>(*n.elems.items[i]); }

V3 Cp(const NSur& s, int u, int v) { return s.GridPC(u, v).CalcCp(); }

// The result element copying source element e.
const NSur& Copy(const SoftNurbs<double>& s, int e) { return Sur(s, s.elemMap.items[e]); }

V3 UnitNormal(const NSur& s, double u, double v) {
  BRay<double> du, dv;
  s.CalcDer(du, dv, u, v);
  V3 n = V3::CrossRight(du.dir, dv.dir);
  n.Normalize();
  return n;
}

ShEdg<double> Sh(bool soft0, bool soft1, EdgTopo a, EdgTopo b) {
  ShEdg<double> e;
  e.soft0 = soft0, e.soft1 = soft1, e.etp0 = a, e.etp1 = b;
  return e;
}

struct Layer {
  Nurbs<double> n;
  DynamicArray<ShEdg<double>> edgs;
  SoftOpt opt;
  std::unique_ptr<SoftNurbs<double>> Run() {
    n.AllocPntTopo();
    return std::make_unique<SoftNurbs<double>>(n, edgs, opt);
  }
};

// A flat floor F (y <= 0) and a bicubic B rising from the shared row y = 0, x = 0..3.
Layer FloorAndHill(const DynamicGrid<double>* w = nullptr) {
  Layer l;
  const int f = AddGrid(l.n, 4, 4, [](int u, int v) { return V3(u, -v, 0); });
  AddGrid(l.n, 4, 4, [](int u, int v) { return V3(u + 0.1 * v, v, 0.4 * v + 0.1 * u * v); }, Row0(l.n, f), w);
  l.edgs.Add(Sh(false, true, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, -1}), 1);
  return l;
}

TEST_F(SoftT, SoftenedSideTakesTheKeptSurfacesTangentPlane) {
  Layer l = FloorAndHill();
  auto s = l.Run();
  ASSERT_EQ(s->elems.count, 2);
  EXPECT_EQ(Ints(s->replaced), (std::vector<int>{0, 1}));
  for (int i = 0; i < 50; ++i) {
    const V3 n = UnitNormal(Copy(*s, 1), i / 49.0, 0);
    EXPECT_NEAR(std::abs(n.z), 1, 1e-9) << i;
  }
  // The kept floor does not move.
  const NSur& f = Copy(*s, 0);
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(Cp(f, u, v), V3(u, -v, 0));
  // The shared row too: its inner points, placed by the first phase, are not moved again when
  // the hill's sides 1 and 3 reach them across (two lines there would pull them off the edge).
  for (int u = 0; u < 4; ++u) EXPECT_EQ(s->pnts.Pos(f.GridPC(u, 0).pntId), V3(u, 0, 0));
}

TEST_F(SoftT, BothSidesSoftenedMeetInTheirMeanPlane) {
  Layer l;
  const int a = AddGrid(l.n, 4, 4, [](int u, int v) { return V3(u, -v, 0); });
  AddGrid(l.n, 4, 4, [](int u, int v) { return V3(u, v, v); }, Row0(l.n, a));
  l.edgs.Add(Sh(true, true, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, -1}), 1);
  auto s = l.Run();
  ASSERT_GT(s->norms.count, 0);
  const V3 mean = s->norms.items[0].norm;
  EXPECT_GT(mean.LengthSq(), 0);
  for (int e = 0; e < 2; ++e)
    for (int i = 0; i < 20; ++i) {
      const V3 n = UnitNormal(Copy(*s, e), i / 19.0, 0);
      EXPECT_LT(V3::CrossRight(n, mean).Length() / mean.Length(), 1e-9) << e << " " << i;
    }
}

TEST_F(SoftT, ThreePointEdgePutsItsMiddleOnBothEndPlanes) {
  Layer l;
  // A kept biquadratic K curving about x, its row y = 0 bent, and a softened biquadratic S.
  const int k = AddGrid(l.n, 3, 3, [](int u, int v) { return V3(u, -v, 0.3 * u * u - 0.2 * v); });
  AddGrid(l.n, 3, 3, [](int u, int v) { return V3(u, v, 0.3 * u * u + 0.5 * v); }, Row0(l.n, k));
  l.edgs.Add(Sh(false, true, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, -1}), 1);
  auto s = l.Run();
  const NSur& r = Copy(*s, 1);
  const V3 p0 = Cp(r, 0, 0), m = Cp(r, 1, 0), p2 = Cp(r, 2, 0);
  // The records are kept per source point.
  const NSur& src = Sur(l.n, 1);
  ASSERT_GE(s->pntMap.items[src.GridPC(0, 0).pntId], 0);
  ASSERT_GE(s->pntMap.items[src.GridPC(2, 0).pntId], 0);
  const V3 n0 = s->norms.items[s->pntMap.items[src.GridPC(0, 0).pntId]].norm;
  const V3 n2 = s->norms.items[s->pntMap.items[src.GridPC(2, 0).pntId]].norm;
  EXPECT_NEAR((m - p0).Dot(n0), 0, 1e-9);
  EXPECT_NEAR((m - p2).Dot(n2), 0, 1e-9);
  EXPECT_NE(m, V3(1, 0, 0.3));
}

TEST_F(SoftT, SideTwoRowsAcrossIsLeftAndWeightsFollowResetWght) {
  {
    Layer l;
    const int f = AddGrid(l.n, 4, 4, [](int u, int v) { return V3(u, -v, 0); });
    // Every side two rows across (reading a third row would leave the net): nothing moves.
    const int b = AddGrid(l.n, 2, 2, [](int u, int v) { return V3(3 * u, v, v); }, {Row0(l.n, f)[0], Row0(l.n, f)[3]});
    l.edgs.Add(Sh(false, true, EdgTopo{f, 0, 0, -1}, EdgTopo{b, 0, 0, -1}), 1);
    auto s = l.Run();
    for (int u = 0; u < 2; ++u) EXPECT_EQ(Cp(Copy(*s, b), u, 1), V3(3 * u, 1, 1)) << u;
  }
  DynamicGrid<double> w;
  EXPECT_TRUE(w.Alloc(4, 4));
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) w[u][v] = 2;
  for (int reset : {0, 1}) {
    Layer l = FloorAndHill(&w);
    *l.opt.TagAt(SoftOpt::TAG_RESET_WGHT)->IntM() = reset;
    auto s = l.Run();
    const NSur& r = Copy(*s, 1);
    EXPECT_EQ(r.GridPC(1, 1).Weight(), reset ? 1 : 2);
    EXPECT_EQ(r.GridPC(1, 2).Weight(), 2);
    EXPECT_NEAR(std::abs(UnitNormal(r, 0.5, 0).z), 1, 1e-9);
  }
}

// A patch three rows across bridging a gap in a floor, softened along both opposite sides: each
// first inner row meets two parallel lines, which have no closest point.
TEST_F(SoftT, BridgeOverAGapStaysInsideItsBox) {
  Layer l;
  const int f1 = AddGrid(l.n, 4, 2, [](int u, int v) { return V3(u, -v, 0); });
  const int f2 = AddGrid(l.n, 4, 2, [](int u, int v) { return V3(u, 2 + v, 0); });
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(4, 3));
  for (int u = 0; u < 4; ++u) {
    ids[u][0] = Row0(l.n, f1)[u];
    ids[u][1] = l.n.pnts.Count();
    AddPnts(l.n, {V3(u, 1, -1)});
    ids[u][2] = Row0(l.n, f2)[3 - u];
  }
  auto* p = new NSur(l.n.pnts);
  ASSERT_TRUE(p->AllocGrid(ids, nullptr));
  p->AllocEdg();
  p->AllocIso(1);
  const int b = AddElem(l.n, p);
  // f2's row runs with u; the bridge's side 2 runs against it.
  l.edgs.Add(Sh(false, true, EdgTopo{f1, 0, 0, -1}, EdgTopo{b, 0, 0, -1}), 2);
  l.edgs.Add(Sh(false, true, EdgTopo{f2, 0, 0, -1}, EdgTopo{b, 0, 2, -1}), 2);
  auto s = l.Run();
  const NSur& r = Copy(*s, b);
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 3; ++v) {
      const V3 q = Cp(r, u, v);
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << u << " " << v;
      EXPECT_GE(q.x, -3);
      EXPECT_LE(q.x, 6);
      EXPECT_GE(q.y, -2);
      EXPECT_LE(q.y, 4);
      EXPECT_GE(q.z, -2);
      EXPECT_LE(q.z, 1);
    }
  EXPECT_NEAR(Cp(r, 1, 1).z, 0, 1e-12);  // pulled into the floor's plane
}

TEST_F(SoftT, SharedEdgeOverDifferentPointsWritesInsideItsRecords) {
  // The tool pairs edges over the same points; a pair over different points still stays inside.
  Layer l;
  AddGrid(l.n, 2, 2, [](int u, int v) { return V3(u, -v - 5, 0); });
  AddGrid(l.n, 4, 4, [](int u, int v) { return V3(u, v, v); });
  l.edgs.Add(Sh(true, true, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, -1}), 1);
  auto s = l.Run();
  EXPECT_EQ(s->norms.count, 6);
  // Unflagged, nothing moves, yet every element at the edge's points is copied.
  Layer none;
  const int f = AddGrid(none.n, 4, 4, [](int u, int v) { return V3(u, -v, 0); });
  AddGrid(none.n, 4, 4, [](int u, int v) { return V3(u, v, v); }, Row0(none.n, f));
  none.edgs.Add(Sh(false, false, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, -1}), 1);
  auto u = none.Run();
  EXPECT_EQ(u->norms.count, 0);
  EXPECT_EQ(u->elems.count, 2);
  EXPECT_EQ(Cp(Copy(*u, 1), 1, 1), V3(1, 1, 1));
}

}  // namespace

}  // namespace soft_nurbs_test
