/*
 * These tests cover the conversion of a patch to quads, of quads to a patch, and the loft of a
 * surface through curve segments. A grid of picked edges tells the first two edits which source
 * elements to take and how they lie beside each other; from it they build a net of points and then
 * the new elements. Each result is a Nurbs with its own points, and its replaced list names the
 * source elements it stands in for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EditFixtures.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "nurbs/edits/PatchNurbs.h"

namespace patch_nurbs_test {

namespace {

using namespace edittest;

using PatchT = EditTest;

// A grid surface of nu x nv control points at (u, v, 0) + (x0, 0, 0).
int AddFlatGrid(Nurbs<double>& n, int nu, int nv, double x0 = 0) {
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(nu, nv));
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v) {
      // The count is taken before the point is added, so it is the id the new point gets. Ids run
      // fastest along v.
      ids[u][v] = n.pnts.Count();
      AddPnts(n, {V3(x0 + u, v, 0)});
    }
  auto* s = new NurbsSurface<double>(n.pnts);
  EXPECT_TRUE(s->AllocGrid(ids, nullptr));
  s->AllocEdg();
  return AddElem(n, s);
}

// The outer list runs along u and the inner one along v. The width is taken from the first row, so
// there must be at least one row and all rows must be equally long.
QuadPickGrid Picks(std::vector<std::vector<int>> elemsByU, int edg = 0) {
  QuadPickGrid g;
  EXPECT_TRUE(g.Alloc(int(elemsByU.size()), int(elemsByU[0].size())));
  for (int u = 0; u < g.nU; ++u)
    for (int v = 0; v < g.nV; ++v) g[u][v].refEdg = EdgTopo{elemsByU[u][v], 0, edg, -1};
  return g;
}

// Positions are compared instead of ids, so the tests do not depend on how the result numbers its
// points.
std::vector<V3> Corners(const Nurbs<double>& n, int e) {
  std::vector<V3> out;
  PntTopo t;
  t.elem = e;
  do out.push_back(n.pnts.Pos(n.elems.items[e]->Pnt(t)));
  while (n.elems.items[e]->IterElemP(t));
  return out;
}

TEST_F(PatchT, PatchToQuadsGivesOneQuadPerNetCellInCornerOrder) {
  Nurbs<double> src;
  AddFlatGrid(src, 4, 3);
  src.AllocPntTopo();
  PatchToQuadNurbs q(src, Picks({{0}}));
  ASSERT_EQ(q.net.nU, 4);
  ASSERT_EQ(q.net.nV, 3);
  // A net of 4 x 3 points has 3 x 2 cells, numbered fastest along v.
  ASSERT_EQ(q.elems.count, 3 * 2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) {
      // The corners go along v first: cell r = 1, c = 0 is element 2 with (1, 0), (1, 1), (2, 1),
      // (2, 0).
      const std::vector<V3> want = {V3(r, c, 0), V3(r, c + 1, 0), V3(r + 1, c + 1, 0), V3(r + 1, c, 0)};
      EXPECT_EQ(Corners(q, r * 2 + c), want) << r << " " << c;
    }
  EXPECT_EQ(Ints(q.replaced), std::vector<int>{0});
  // The six quads have 24 corners but share the 12 net points.
  EXPECT_EQ(q.pnts.Count(), 12);
}

TEST_F(PatchT, NeighbouringQuadsShareTheirBorderColumn) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)});
  AddQuad(src, 0, 1, 2, 3);
  AddQuad(src, 1, 4, 5, 2);
  src.AllocPntTopo();
  // These quads turn clockwise seen from their side: from edge 0 the net's u runs towards -x,
  // so the right quad is picked first.
  QuadToPatchNurbs p(src, Picks({{1}, {0}}));
  // Each quad brings two columns along u, and the common one is counted once: 2 + 2 - 1 = 3.
  ASSERT_EQ(p.net.nU, 3);
  ASSERT_EQ(p.net.nV, 2);
  EXPECT_EQ(p.net[1][0].count, 2);  // both quads meet at point 1
  EXPECT_EQ(p.net[0][0].count, 1);
  ASSERT_EQ(p.elems.count, 1);
  ASSERT_EQ(p.elems.items[0]->Type(), kElemBezierSurface);
  const auto& b = static_cast<const BezierSurface<double>&>(*p.elems.items[0]);
  EXPECT_EQ(b.CountU(), 3);
  EXPECT_EQ(b.CountV(), 2);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 2; ++v) EXPECT_EQ(p.pnts.Pos(b.GridPC(u, v).pntId), V3(2 - u, v, 0)) << u << " " << v;
  // The picks came in the order 1, 0, but the list is sorted by element.
  EXPECT_EQ(Ints(p.replaced), (std::vector<int>{0, 1}));

  // Picked twice, listed twice; the list sorted.
  EXPECT_EQ(Ints(QuadToPatchNurbs(src, Picks({{1}, {0}})).replaced), (std::vector<int>{0, 1}));
  // An element picked twice stays in the list twice, so a reader of replaced must cope with
  // repeats.
  EXPECT_EQ(Ints(PatchToQuadNurbs(src, Picks({{1}, {1}})).replaced), (std::vector<int>{1, 1}));
}

// Three cubic sections of four points are stacked at z = 0, 1 and 2. The zigzag in y bends them,
// so a surface that only joined their ends would fail.
TEST_F(PatchT, LoftPassesThroughItsSegments) {
  Nurbs<double> src;
  Container<NurbsSegment<double>> secs;
  for (int k = 0; k < 3; ++k) {
    DynamicArray<int> ids;
    for (int j = 0; j < 4; ++j) {
      ids.Add(src.pnts.Count(), 4);
      AddPnts(src, {V3(j, (j % 2) * 0.5, k)});
    }
    auto* s = new NurbsSegment<double>(src.pnts, ids, DynamicArray<double>(), 3, false);
    secs.AddOwned(s, 3);
  }
  PatchOpt opt;
  PatchNurbs p(src, secs, opt, 123.0);
  ASSERT_EQ(p.elems.count, 1);
  EXPECT_EQ(p.replaced.count, 0);
  const auto& s = static_cast<const NurbsSurface<double>&>(*p.elems.items[0]);
  // Equally spaced sections sit at v = 0, 0.5 and 1.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i <= 10; ++i) {
      V3 got, want;
      // The u parameter of the surface is the section's own parameter, so both are evaluated at
      // the same i / 10.
      s.CalcPnt(got, i / 10.0, k / 2.0);
      secs.items[k]->CalcPnt(want, i / 10.0);
      EXPECT_LT((got - want).Length(), 1e-9) << k << " " << i;
    }
  for (int i = 0; i < p.pnts.Count(); ++i) EXPECT_TRUE(std::isfinite(p.pnts.Pos(i).x));

  // The two-family patch keeps no options; families that cannot be patched give nothing.
  Container<NurbsSegment<double>> none;
  DynamicGrid<V3> crossings;
  PatchNurbs two(src, none, none, crossings, 1.0);
  EXPECT_FALSE(two.opt);
  EXPECT_EQ(two.elems.count, 0);
  // This is 1e-5 rounded to float and widened again. The comparison is exact, so a plain double
  // 1e-5 would not pass.
  EXPECT_EQ(PatchNurbs::PATCH_TOL, 9.999999747378752e-6);
}

}  // namespace

}  // namespace patch_nurbs_test
