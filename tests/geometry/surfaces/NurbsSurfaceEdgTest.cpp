/*
 * Checks how a NURBS surface treats its four edges: iso-curves cut from it, the mapping between
 * edge and surface parameters, grid addresses, frames and tangents, and the joining of edges to
 * segments or other surfaces. The edges form a loop: 0 runs along +U at the lowest v, 1 along +V
 * at the highest u, 2 along -U at the highest v, 3 along -V at the lowest u. Most expected values
 * below follow from that loop, so edges 2 and 3 mirror their parameter and index. Surfaces refer
 * to a point store by id, where -1 means no point yet; the joining tests clear ids and watch which
 * ones come back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SurfaceTestUtil.h"
#include "geometry/TopoRecords.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace nurbs_surface_edg_test {

namespace {

#include "SurfaceFixture.inc"

using V3 = Vec3<double>;

double Dist(const V3& a, const V3& b) { return (a - b).Length(); }

// The largest distance between the iso-curve and the surface along it.
double IsoDeviation(const NurbsSurface<double>& s, const NurbsSegment<double>& seg, double fixed, bool fixedU) {
  double worst = 0;
  const double lo = fixedU ? s.VMin() : s.UMin(), hi = fixedU ? s.VMax() : s.UMax();
  for (int k = 0; k <= 8; ++k) {
    const double t = lo + (hi - lo) * k / 8;
    V3 p;
    seg.CalcPnt(p, t);
    worst = std::max(worst, Dist(p, surftest::Point(s, fixedU ? fixed : t, fixedU ? t : fixed)));
  }
  return worst;
}

}  // namespace

TEST(NurbsSurfaceEdg, IsoCurvesLieOnTheSurface) {
  for (const SurfFix& f : kSurfFix) {
    Points<double> pts;
    NurbsSurface<double> s(pts);
    surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W);
    // Ends, inner knots and values between them.
    for (double a : {0.0, 0.13, 0.4, 0.5, 0.77, 1.0}) {
      // The fractions are scaled to each fixture's own knot range, because a periodic net need not
      // span 0 to 1.
      const double u = s.UMin() + a * (s.UMax() - s.UMin()), v = s.VMin() + a * (s.VMax() - s.VMin());
      NurbsSegment<double> su, sv;
      s.CalcIsoSeg_tUfix(su, u);
      s.CalcIsoSeg_tVfix(sv, v);
      // Fixing u blends the rows away and leaves one control point per column, so the curve has
      // CountV points, and the reverse for fixed v.
      EXPECT_EQ(su.Count(), s.CountV());
      EXPECT_EQ(sv.Count(), s.CountU());
      EXPECT_LT(IsoDeviation(s, su, u, true), 1e-12) << f.name << " u " << u;
      EXPECT_LT(IsoDeviation(s, sv, v, false), 1e-12) << f.name << " v " << v;
    }
  }
}

TEST(NurbsSurfaceEdg, IsoSegOfEdgesAndTheFirstRow) {
  const SurfFix& f = kSurfFix[3];  // rational, clamped
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W);
  NurbsSegment<double> a, b, c;
  // Edge 2 runs backwards along U, so the lowest parameter on it means the highest u. The result
  // therefore has to match the curve cut at UMax exactly. The return value tells which parameter
  // was fixed: 0 for u, 1 for v.
  EXPECT_EQ(s.CalcIsoSeg(a, 2, s.UMin()), 0);
  s.CalcIsoSeg_tUfix(b, s.UMax());
  ASSERT_EQ(a.Count(), b.Count());
  for (int j = 0; j < a.Count(); ++j) EXPECT_EQ(a.cp.items[j].pw, b.cp.items[j].pw);
  // At umin the curve is row 0 itself, ids and weights included.
  s.CalcIsoSeg_tUfix(c, s.UMin());
  for (int j = 0; j < s.CountV(); ++j) {
    EXPECT_EQ(c.cp.items[j].pntId, s.grid[0][j].pntId);
    EXPECT_EQ(c.cp.items[j].pw, s.grid[0][j].pw);
  }
  EXPECT_EQ(s.CalcIsoSeg(a, 1, 0.3), 1);
  EXPECT_EQ(s.CalcIsoSeg(a, 3, 0.3), 1);
  // Here a holds the curve of edge 3, which runs against V. The parameter 0.3 is mirrored to VMax
  // - (0.3 - VMin), which is 0.7 on a range from 0 to 1.
  EXPECT_LT(IsoDeviation(s, a, s.VMax() - (0.3 - s.VMin()), false), 1e-12);
  NurbsSegment<double> untouched;
  // An unknown edge number yields -1 and leaves the output segment as it was.
  EXPECT_EQ(s.CalcIsoSeg(untouched, 4, 0.3), -1);
  EXPECT_EQ(untouched.Count(), 0);
  NurbsSurface<double> empty(pts);
  // A surface without a net still reports the direction for a valid edge, so a return of 0 does
  // not prove that the segment was filled; check its count.
  EXPECT_EQ(empty.CalcIsoSeg(untouched, 0, 0.3), 0);
  EXPECT_EQ(untouched.Count(), 0);
}

TEST(NurbsSurfaceEdg, ParameterConversions) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  // u in [1, 3], v in [-1, 0].
  surftest::MakeNet(s, pts, 2, 2, 1, 1, {1, 1, 3, 3}, {-1, -1, 0, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0});
  struct Row {
    int edge;
    double t, u, v, oppos;
  };
  // Ranges other than 0 to 1 expose a mirror written as 1 - t. On edge 2, t = 1.5 gives u = 3 -
  // (1.5 - 1) = 2.5. The opposite edge runs the other way, so on edge 1 t = -0.25 maps to -1 + 0 +
  // 0.25 = -0.75.
  const Row rows[] = {{0, 1.5, 1.5, -1, 2.5}, {1, -0.25, 3, -0.25, -0.75}, {2, 1.5, 2.5, 0, 2.5},
                      {3, -0.25, 1, -0.75, -0.75}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(s.CalcEdgT_tU(r.edge, r.t), r.u) << r.edge;
    EXPECT_DOUBLE_EQ(s.CalcEdgT_tV(r.edge, r.t), r.v) << r.edge;
    EXPECT_DOUBLE_EQ(s.CalcOpposEdgT(r.edge, r.t), r.oppos) << r.edge;
    // The edge parameter of the edge's own surface point is t again.
    EXPECT_DOUBLE_EQ(s.CalcSurCutUV_EdgT(r.edge, Vec2<double>(r.u, r.v)), r.t) << r.edge;
  }
  // The point (1, -0.5) is not on edge 2; just its u counts, and u = 1 is where that edge ends, at
  // t = 3.
  EXPECT_DOUBLE_EQ(s.CalcSurCutUV_EdgT(2, Vec2<double>(1, -0.5)), 3);
  EXPECT_DOUBLE_EQ(s.CalcEdgT_tU(2, 3), 1);
  // Edge numbers outside 0 to 3 give -1 from the three conversions and 0 from CalcSurCutUV_EdgT.
  EXPECT_EQ(s.CalcEdgT_tU(4, 1), -1);
  EXPECT_EQ(s.CalcEdgT_tV(-1, 1), -1);
  EXPECT_EQ(s.CalcOpposEdgT(5, 1), -1);
  EXPECT_EQ(s.CalcSurCutUV_EdgT(4, Vec2<double>(2, 2)), 0);
}

TEST(NurbsSurfaceEdg, GridPointAddresses) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 3);
  struct Row {
    int u, v, edg, pnt;
  };
  // A corner belongs to the edge that starts there, so (3, 0) is item 0 of edge 1 and not item 3
  // of edge 0. Edges 2 and 3 count backwards: (1, 2) is item 3 - 1 = 2 of edge 2. An inner item
  // has no edge and gets -1 for both.
  const Row rows[] = {{0, 0, 0, 0}, {3, 0, 1, 0}, {3, 2, 2, 0}, {0, 2, 3, 0}, {2, 0, 0, 2},
                      {3, 1, 1, 1}, {1, 2, 2, 2}, {0, 1, 3, 1}, {1, 1, -1, -1}};
  for (const Row& r : rows) {
    SIEP e;
    // The 7 is the surface index, which is passed through into the address unchanged.
    s.CalcPnt_SurfPntI(e, r.u, r.v, 7);
    EXPECT_EQ(e, (SIEP{7, 0, r.edg, r.pnt})) << r.u << "," << r.v;
    // The address names the item again through the edge table.
    if (r.edg >= 0) {
      const Vec2<int> back = s.grid.EdgPntII(e_Edg4(r.edg), r.pnt);
      EXPECT_EQ(back.x, r.u);
      EXPECT_EQ(back.y, r.v);
    }
  }
}

TEST(NurbsSurfaceEdg, FramesAndTangentsAlongEdges) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 3, 3);  // U along +X, V along +Y, normal (0, 0, -1)
  const V3 X(1, 0, 0), Y(0, 1, 0);
  const V3 wantI[4] = {X, Y, -X, -Y}, wantJ[4] = {Y, -X, -Y, X};
  for (int e = 0; e < 4; ++e) {
    CSys<double> cs;
    s.CalcEdgCSys(cs, e, 0.25);
    EXPECT_LT(Dist(cs.I, wantI[e]), 1e-12) << e;
    EXPECT_LT(Dist(cs.J, wantJ[e]), 1e-12) << e;
    EXPECT_LT(Dist(cs.K, V3(0, 0, -1)), 1e-12) << e;
    V3 p;
    s.CalcPnt(p, s.CalcEdgT_tU(e, 0.25), s.CalcEdgT_tV(e, 0.25));
    EXPECT_LT(Dist(cs.O, p), 1e-12) << e;
    V3 a, b;
    s.CalcEdgStartTan(a, e);
    s.CalcEdgEndTan(b, e);
    EXPECT_LT(Dist(a, wantI[e]), 1e-12) << e;
    EXPECT_LT(Dist(b, wantI[e]), 1e-12) << e;
  }
  // The vector starts non-zero to show that an unknown edge resets the output instead of leaving
  // it alone.
  V3 none(1, 1, 1);
  s.CalcEdgStartTan(none, 4);
  EXPECT_EQ(none, V3());
}

TEST(NurbsSurfaceEdg, EdgeSpotsTakeTheNeighboursTangentAtACollapsedEdge) {
  Points<double> pts;
  NurbsSurface<double> s(pts), nb(pts);
  surftest::MakePlane(s, pts, 3, 3);
  surftest::MakePlane(nb, pts, 3, 3, 1, 1, 5);  // its edges run as s's do
  for (int i = 0; i < 3; ++i) nb.grid[i][0].pw = Vec4<double>(0, 0, 5, 1);
  // Edge 3 (u = 0) of s collapses onto one point.
  for (int j = 0; j < 3; ++j) s.grid[0][j] = s.grid[0][0];
  s.grid[2][2].pw.z = 0.5;  // edge 1 bends, so its start tangent is s's own
  Container<EdgSpot<double>> spots;
  // Edge 0 starts where edge 3 ends and ends where edge 1 starts, so those two edges supply the
  // tangents for its first and last spot.
  s.CalcEdgSpots(spots, 0, &nb);
  DynamicArray<double> ts;
  s.CalcEdgIsoT(ts, 0);
  ASSERT_EQ(spots.count, ts.count);
  // Guards the reads of the first and last item below and makes them two different spots.
  ASSERT_GE(spots.count, 2);
  for (int k = 0; k < spots.count; ++k) {
    EXPECT_EQ(spots.items[k]->t, ts.items[k]);
    // Inner spots carry a parameter only; just the two end spots get a direction.
    EXPECT_EQ(spots.items[k]->hasDir, k == 0 || k == spots.count - 1);
    EXPECT_FALSE(spots.items[k]->aligned);
  }
  V3 a, b;
  nb.CalcEdgEndTan(a, 3);
  s.CalcEdgStartTan(b, 1);
  // Edge 3 of s has no length and so no direction, and the neighbour's edge 3 stands in. Edge 1 of
  // s is intact, so the last spot uses the surface's own tangent.
  EXPECT_EQ(spots.items[0]->dir, a);
  EXPECT_EQ(spots.items[spots.count - 1]->dir, b);
  // Without a neighbour no spot carries a tangent.
  Container<EdgSpot<double>> plain;
  s.CalcEdgSpots(plain, 0, nullptr);
  for (int k = 0; k < plain.count; ++k) EXPECT_FALSE(plain.items[k]->hasDir);
}

TEST(NurbsSurfaceEdg, MergeEdgTakesTheSegmentsPoints) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 3, 4);
  DynamicArray<int> ids;
  DynamicArray<double> w;
  for (int k = 0; k < 4; ++k) {
    // Position (k, 9, 9) with weight 2 is stored in the net as (2k, 18, 18, 2), which is what the
    // check after the merge expects.
    ids.Add(pts.AddNewPoint(V3(k, 9, 9), 4), 4);
    w.Add(2, 4);
  }
  NurbsSegment<double> seg(pts, ids, w, 3, false);
  // The surface takes over ids as well as weighted positions, so afterwards it shares these points
  // with the segment. Segment item j lands at column 3 - j.
  s.MergeEdg(3, seg);  // edge 3 runs backwards along row 0
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(s.grid[0][3 - j].pntId, ids.items[j]);
    EXPECT_EQ(s.grid[0][3 - j].pw, Vec4<double>(2 * j, 18, 18, 2));
  }
  // Across a closed direction the edge does not exist.
  NurbsSurface<double> c(pts);
  surftest::MakePlane(c, pts, 3, 4);
  // Edge 0 lies at the lowest v. With V closed that is a seam and not a border, so merging there
  // must leave the net alone, as must the unknown edge 7.
  c.closedV = true;
  const DynamicGrid<PntPw<double>> before = c.grid;
  c.MergeEdg0(seg);
  EXPECT_TRUE(IsEqualGrid(before, c.grid));
  c.MergeEdg(7, seg);
  EXPECT_TRUE(IsEqualGrid(before, c.grid));
}

TEST(NurbsSurfaceEdg, ConnectSurfToSurfWeldsAtMidpoints) {
  Points<double> pts;
  NurbsSurface<double> a(pts), b(pts);
  surftest::MakePlane(a, pts, 3, 3);
  surftest::MakePlane(b, pts, 3, 3, 1, 1, 0.2);
  for (int j = 0; j < 3; ++j) {
    // Clearing the ids on both sides forces the weld to create points instead of reusing one
    // side's.
    a.grid[2][j].pntId = -1;  // a's edge 1
    b.grid[0][j].pntId = -1;  // b's edge 3 runs the other way
    const Vec4<double> q = b.grid[0][j].pw;
    // Scaling all four components by 3 keeps the position and raises the weight to 3, so the
    // weights of the two sides differ while the geometry does not.
    b.grid[0][j].pw = Vec4<double>(3 * q.x, 3 * q.y, 3 * q.z, 3 * q.w);
  }
  const int before = pts.Count();
  NurbsSurface<double>::ConnectSurfToSurfLegacy(pts, a, e_Edg4(1), b, e_Edg4(3), true);
  // One shared point is added per pair of items, not one per side.
  ASSERT_EQ(pts.Count(), before + 3);
  for (int j = 0; j < 3; ++j) {
    const PntPw<double>& A = a.grid[2][j];
    const PntPw<double>& B = b.grid[0][j];
    EXPECT_EQ(A.pntId, B.pntId);
    EXPECT_GE(A.pntId, before);
    // Midpoint of (1, 0.5j, 0) on a and (0, 0.5j, 0.2) on b. Both items end up with weight 3,
    // which is b's; averaging with a's weight 1 would give 2.
    const V3 M(0.5, 0.5 * j, 0.1);
    EXPECT_LT(Dist(pts.Pos(A.pntId), M), 1e-15);
    EXPECT_EQ(A.pw.w, 3.0);
    EXPECT_LT(Dist(A.CalcCp(), M), 1e-15);
    EXPECT_EQ(B.pw, A.pw);
  }
  // Counts that differ connect nothing.
  NurbsSurface<double> c(pts);
  surftest::MakePlane(c, pts, 3, 4);
  for (int j = 0; j < 4; ++j) c.grid[0][j].pntId = -1;
  const int n = pts.Count();
  // Three items against four cannot be paired, so neither the store nor c's ids may change.
  NurbsSurface<double>::ConnectSurfToSurfLegacy(pts, a, e_Edg4(1), c, e_Edg4(3), false);
  EXPECT_EQ(pts.Count(), n);
  EXPECT_EQ(c.grid[0][0].pntId, -1);
}

TEST(NurbsSurfaceEdg, ConnectSurfToSurfCopiesWrappedItems) {
  // a is closed in V (periodic, degree 2): its edge 0 runs along U, open; edge 3 is a closed
  // curve along V whose last two items repeat the first two.
  Points<double> pts;
  const SurfFix& f = kSurfFix[2];  // periodic in U, degree 3, 8 items
  NurbsSurface<double> a(pts), b(pts);
  surftest::MakeNet(a, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P);
  surftest::MakeNet(b, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P);
  for (int i = 0; i < 8; ++i) a.grid[i][0].pntId = b.grid[i][0].pntId = -1;
  NurbsSurface<double>::ConnectSurfToSurfLegacy(pts, a, e_Edg4(0), b, e_Edg4(0), false);
  for (int i = 0; i < 8; ++i) {
    EXPECT_GE(a.grid[i][0].pntId, 0) << i;
    EXPECT_EQ(a.grid[i][0].pntId, b.grid[i][0].pntId) << i;
  }
  // In a periodic net of 8 rows and degree 3 the last three rows repeat the first three, so rows
  // 5, 6 and 7 must carry the ids of rows 0, 1 and 2. Separate points there would let the seam
  // come apart when one is moved.
  for (int i = 5; i < 8; ++i) EXPECT_EQ(a.grid[i][0].pntId, a.grid[i - 5][0].pntId) << i;
}

TEST(NurbsSurfaceEdg, ConnectSegToSurf) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 3, 3);
  DynamicArray<int> ids;
  DynamicArray<double> w;
  for (int k = 0; k < 3; ++k) {
    ids.Add(pts.AddNewPoint(V3(k, -1, 0), 4), 4);
    w.Add(1, 4);
  }
  NurbsSegment<double> seg(pts, ids, w, 2, false);
  const int surfId = s.grid[2][0].pntId;
  seg.cp.items[1].pntId = -1;  // takes the surface's id
  seg.cp.items[2].pntId = -1;
  s.grid[0][0].pntId = -1;  // neither side: a new point at the segment's position
  const int before = pts.Count();
  // The last argument pairs the two in opposite order: segment item k meets row 2 - k of edge 0.
  // The three pairs cover the cases both ids set, only the surface's set, and neither set.
  s.ConnectSegToSurfLegacy(pts, e_Edg4(0), seg, true);
  EXPECT_EQ(s.grid[2][0].pntId, ids.items[0]);  // both had ids: the segment's wins
  EXPECT_EQ(seg.cp.items[1].pntId, s.grid[1][0].pntId);
  EXPECT_EQ(pts.Count(), before + 1);
  EXPECT_EQ(seg.cp.items[2].pntId, before);
  EXPECT_EQ(s.grid[0][0].pntId, before);
  EXPECT_EQ(pts.Pos(before), V3(2, -1, 0));
  // Confirms that the two ids differed beforehand; otherwise the check that the segment's id wins
  // would prove nothing.
  EXPECT_NE(surfId, ids.items[0]);
}

}  // namespace nurbs_surface_edg_test
