#include <gtest/gtest.h>

#include "SurfaceTestUtil.h"
#include "geometry/curves/SegBuilders.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace grid_surface_test {

namespace {

using V3 = Vec3<double>;

// n x m points on the plane z = 0 in the store, ids row by row.
DynamicGrid<int> PlaneIds(Points<double>& pts, int n, int m) {
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(n, m));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) ids[i][j] = pts.AddNewPoint(V3(i, j, 0.1 * i * j), n * m);
  return ids;
}

TEST(GridSurface, BorderAddressesOfGridPoints) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 4);
  struct Case {
    int u, v, edg, pos;
  };
  for (Case c : {Case{0, 0, 0, 0}, Case{3, 0, 0, 3}, Case{3, 3, 1, 3}, Case{0, 3, 2, 3}, Case{2, 3, 2, 1},
                 Case{0, 1, 3, 2}, Case{1, 2, 7, 9}}) {
    int edg = 7, pos = 9;
    GridUvToEdgPnt(edg, pos, s, c.u, c.v);
    EXPECT_EQ(edg, c.edg) << c.u << " " << c.v;
    EXPECT_EQ(pos, c.pos) << c.u << " " << c.v;
  }
  // Corner (3, 0) seen from the odd edges: the start of edge 1.
  int edg = 0, pos = 3;
  AlignGridPntToPrefferedEdg(edg, pos, s, 1);
  EXPECT_EQ(edg, 1);
  EXPECT_EQ(pos, 0);
  edg = 0, pos = 0;
  AlignGridPntToPrefferedEdg(edg, pos, s, 1);
  EXPECT_EQ(edg, 3);
  EXPECT_EQ(pos, 3);
  PntTopo t = s.CalcGridPT(EdgTopo{9, 0, 1, -1}, 1, 1);
  EXPECT_EQ(t, (PntTopo{9, -1, 0, 0, 0, 2, 1}));

}

TEST(GridSurface, DefaultKnotsFromIdGrids) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  DynamicGrid<int> ids = PlaneIds(pts, 5, 3);
  for (int j = 0; j < 3; ++j) ids[4][j] = ids[0][j];
  s.AllocKnots(ids);
  EXPECT_TRUE(s.closedU);
  EXPECT_EQ(s.knotU.degree, 3);
  EXPECT_EQ(s.knotU.count - 3 - 1, 7);
  EXPECT_FALSE(s.closedV);
  EXPECT_EQ(s.knotV.degree, 2);
  s.AllocKnots(PlaneIds(pts, 2, 2));
  EXPECT_EQ(s.knotU.degree, 1);
  EXPECT_EQ(s.knotV.degree, 1);
}

TEST(GridSurface, AllocGridClosedInVAndRefusals) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  DynamicGrid<int> ids = PlaneIds(pts, 3, 3);
  for (int i = 0; i < 3; ++i) ids[i][2] = ids[i][0];
  DynamicGrid<double> w;
  EXPECT_TRUE(w.Alloc(3, 3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) w[i][j] = 1 + i + 0.5 * j;
  ASSERT_TRUE(s.AllocGrid(ids, &w));
  EXPECT_TRUE(s.closedV);
  EXPECT_EQ(s.knotV.degree, 2);
  ASSERT_EQ(s.CountV(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.grid[i][2].IsEqual(s.grid[i][0]));
    EXPECT_TRUE(s.grid[i][3].IsEqual(s.grid[i][1]));
    EXPECT_EQ(s.grid[i][1].pw.w, 1.5 + i);
  }
  // The wrapped item folds onto the one it repeats.
  EXPECT_EQ(&s.TpPC(PntTopo{-1, -1, 0, 0, 0, 1, 3}), &s.grid[1][1]);
  // One row or one column is no surface: refused, nothing changed.
  const NurbsSurface<double>* keep = &s;
  DynamicGrid<int> row;
  EXPECT_TRUE(row.Alloc(1, 3));
  EXPECT_FALSE(s.AllocGrid(row, nullptr));
  DynamicGrid<int> col;
  EXPECT_TRUE(col.Alloc(3, 1));
  EXPECT_FALSE(s.AllocGrid(col, nullptr));
  DynamicGrid<int> bad = PlaneIds(pts, 2, 2);
  bad[1][1] = pts.Count();
  EXPECT_FALSE(s.AllocGrid(bad, nullptr));
  EXPECT_EQ(keep->CountV(), 4);
  EXPECT_TRUE(s.closedV);
}

TEST(GridSurface, ClosedDirectionEdgesAndWalks) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  DynamicGrid<int> ids = PlaneIds(pts, 5, 3);
  for (int j = 0; j < 3; ++j) ids[4][j] = ids[0][j];
  ASSERT_TRUE(s.AllocGrid(ids, nullptr));
  s.AllocEdg();
  s.AllocIso(1);
  ASSERT_TRUE(s.closedU);
  EXPECT_EQ(s.CountU(), 7);
  for (int e : {1, 3}) EXPECT_TRUE(s.IsEdgNone(EdgTopo{-1, 0, e, -1})) << e;
  for (int e : {0, 2}) {
    EXPECT_FALSE(s.IsEdgNone(EdgTopo{-1, 0, e, -1})) << e;
    EXPECT_TRUE(s.IsEdgClosed(EdgTopo{-1, 0, e, -1})) << e;
  }
  EXPECT_FALSE(s.IsPtOverlap(PntTopo{-1, -1, 0, 0, 0, 3, 0}));
  EXPECT_TRUE(s.IsPtOverlap(PntTopo{-1, -1, 0, 0, 0, 4, 0}));
  // The boundary loop: the distinct points of edges 0 and 2 only.
  PntTopo t;
  int n = 0;
  do ++n;
  while (s.IterElemLpEdgPnt(t));
  EXPECT_EQ(n, 8);
  // The element walk passes over the absent edges.
  t = PntTopo();
  n = 0;
  do {
    EXPECT_TRUE(t.edg == 0 || t.edg == 2);
    ++n;
  } while (s.IterElemEdgPnt(t));
  EXPECT_EQ(n, 14);
  double u = 0, v = 0;
  s.CalcEdgTtUV(u, v, 2, s.UMin());
  EXPECT_EQ(u, s.UMax());
  EXPECT_EQ(v, s.VMax());
  // New points of the wrapped rows take the ids of the rows they repeat.
  s.grid[1][1].pntId = -1;
  s.grid[5][1].pntId = -1;
  const int before = pts.Count();
  s.RefreshNewPnt(pts);
  EXPECT_EQ(pts.Count(), before + 1);
  EXPECT_EQ(s.grid[5][1].pntId, s.grid[1][1].pntId);
}

TEST(GridSurface, ShiftClosedUKeepsTheShape) {
  Points<double> pts;
  NurbsSurface<double> s(pts), r(pts);
  DynamicGrid<int> ids = PlaneIds(pts, 6, 3);
  for (int j = 0; j < 3; ++j) ids[5][j] = ids[0][j];
  for (int i = 0; i < 5; ++i) pts.pnts.items[ids[i][1]].pos.z = 0.3 * i * i;
  ASSERT_TRUE(s.AllocGrid(ids, nullptr));
  r.Copy(s);
  r.ShiftClosedU(2);
  EXPECT_EQ(r.grid[0][1].pntId, s.grid[2][1].pntId);
  EXPECT_TRUE(r.grid[5][1].IsEqual(r.grid[0][1]));
  // Uniform knots: old parameter u sits two spans earlier in the shifted surface.
  const double period = s.UMax() - s.UMin();
  for (double u : {0.1, 1.7, 3.3, 4.9})
    for (double v : {0.0, 0.4, 1.0}) {
      double d = u - s.UMin() - 2;
      if (d < 0) d += period;
      V3 a, b;
      s.CalcPnt(a, u, v);
      r.CalcPnt(b, r.UMin() + d, v);
      EXPECT_LT((a - b).Length(), 1e-12) << u << " " << v;
    }
}

TEST(GridSurface, ExplodeAtFullMultiplicityKnots) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 3);
  DynamicGrid<SObject<GridSurface<double>>> parts;
  EXPECT_EQ(s.CloneExplodeKinks(parts), 0);
  EXPECT_EQ(parts.nU, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) s.grid[i][j].pw.z = 0.2 * i * i + 0.1 * j;
  DynamicArray<double> tU, tV;
  tU.Add(0.5, 1);
  GridSurface<double>* k = s.CloneInsertKinks(tU, tV);
  ASSERT_EQ(k->knotU.count, 12);
  EXPECT_LT(surftest::MaxDeviation(s, *k, 15), 1e-12);
  ASSERT_EQ(k->CloneExplodeKinks(parts), 2);
  ASSERT_EQ(parts.nU, 2);
  ASSERT_EQ(parts.nV, 1);
  const GridSurface<double>& a = *parts[0][0].object;
  const GridSurface<double>& b = *parts[1][0].object;
  EXPECT_EQ(a.UMax(), 0.5);
  EXPECT_EQ(b.UMin(), 0.5);
  EXPECT_EQ(a.CountU(), 4);
  EXPECT_EQ(b.CountU(), 4);
  V3 p, q;
  s.CalcPnt(p, 0.3, 0.7);
  a.CalcPnt(q, 0.3, 0.7);
  EXPECT_LT((p - q).Length(), 1e-12);
  s.CalcPnt(p, 0.8, 0.2);
  b.CalcPnt(q, 0.8, 0.2);
  EXPECT_LT((p - q).Length(), 1e-12);
  delete k;
}

TEST(GridSurface, CloneInsertAndRemoveKnots) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) s.grid[i][j].pw.z = 0.2 * i * j;
  DynamicArray<double> us, vs;
  us.Add(0.25, 2);
  us.Add(0.6, 2);
  vs.Add(0.5, 1);
  GridSurface<double>* c = s.CloneInsertKnot(&us, &vs);
  EXPECT_EQ(c->CountU(), 6);
  EXPECT_EQ(c->CountV(), 5);
  EXPECT_LT(surftest::MaxDeviation(s, *c, 15), 1e-12);
  DynamicArray<int> idx;
  idx.Add(4, 2);
  idx.Add(5, 2);
  // Index 5 goes first: removing index 4 first would have moved the knot at 5 to 4.
  GridSurface<double>* r = c->CloneRemoveKnot(EdgTopo{-1, 0, 2, -1}, idx);
  EXPECT_TRUE(r->knotU.IsEqualKnot(s.knotU));
  EXPECT_LT(surftest::MaxDeviation(s, *r, 15), 1e-12);
  GridSurface<double>* none = s.CloneInsertKnot(nullptr, nullptr);
  EXPECT_TRUE(none->IsEqual(s));
  delete c;
  delete r;
  delete none;
}

TEST(GridSurface, SurfaceFrames) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 3, 3, 2, 1);
  CSys<double> cs;
  ASSERT_TRUE(s.CalcSurfCSys(cs));
  EXPECT_EQ(cs.O, V3(0, 0, 0));
  EXPECT_EQ(cs.I, V3(1, 0, 0));
  EXPECT_EQ(cs.K, V3(0, 0, -1));
  EXPECT_EQ(cs.J, V3(0, 1, 0));  // Cross(K, I) in the system's handedness
  s.RefreshBubble(6);
  EXPECT_FALSE(s.CalcProjCSys(cs, BRay<double>(V3(0, 0, 5), V3(1, 0, 0))));
  ASSERT_TRUE(s.CalcProjCSys(cs, BRay<double>(V3(0, 0, 5), V3(0, 0, -1))));
  EXPECT_EQ(cs.K, V3(0, 0, 1));
  EXPECT_NEAR(cs.O.z, 0, 1e-12);
  EdgTopo o;
  ASSERT_TRUE(s.CalcOpositeEdg(o, EdgTopo{1, 0, 3, 0}));
  EXPECT_EQ(o, (EdgTopo{1, 0, 1, 1}));
}

// Two 3 x 2 patches sharing the column of points 2, 3, 4: edge 1 of the first, edge 3 of the
// second; a curve over the same points and an edge of another count come first in the records.
TEST(GridSurface, IncidentEdgeOfANeighbour) {
  Points<double> pts;
  for (int i = 0; i < 9; ++i) pts.AddNewPoint(V3(i / 3, i % 3, 0), 9);
  auto make = [&](std::initializer_list<int> rowMajor) {
    auto* s = new NurbsSurface<double>(pts);
    DynamicGrid<int> ids;
    EXPECT_TRUE(ids.Alloc(2, 3));
    int k = 0;
    for (int id : rowMajor) ids[k / 3][k % 3] = id, ++k;
    EXPECT_TRUE(s->AllocGrid(ids, nullptr));
    return s;
  };
  Container<Element<double>> elems;
  elems.AddOwned(make({0, 1, 2, 3, 4, 5}), 3);  // edge 1: 3, 4, 5
  elems.AddOwned(make({3, 4, 5, 6, 7, 8}), 3);  // edge 3: 5, 4, 3
  elems.AddOwned(make({5, 4, 0, 3, 6, 1}), 3);  // edge 0: 5, 3 (2 points)
  // Incidences of point 3: element 2 edge 0 (two points: other count), element 1 edge 3 at its end.
  pts.topos.Add(PntTopo{2, 3, 0, 0, 1, 1, 0}, 4);
  pts.topos.Add(PntTopo{1, 3, 0, 3, 2, 0, 0}, 4);
  pts.pnts.items[3].topoIntr = Interval1D(0, 2);
  const auto& first = static_cast<const NurbsSurface<double>&>(*elems.items[0]);
  EdgTopo out;
  ASSERT_TRUE(first.CalcIncidEdg(out, elems, EdgTopo{0, 0, 1, 1}));
  EXPECT_EQ(out, (EdgTopo{1, 0, 3, 0}));  // walked backwards: the reversed orientation
  pts.pnts.items[3].topoIntr = Interval1D(0, 1);
  EXPECT_FALSE(first.CalcIncidEdg(out, elems, EdgTopo{0, 0, 1, 1}));
  EXPECT_EQ(out, (EdgTopo{-1, 0, 0, -1}));
}

}  // namespace

namespace {

TEST(GridSurface, RuledSurfaceIsoTangentsAndFeet) {
  Points<double> pts;
  auto seg = [&](double y) {
    ObjectArray<PntPw<double>> cps;
    cps.Alloc(3);
    for (int i = 0; i < 3; ++i) cps.items[i].AllocCp(V3(i, y, 0.5 * i * i), pts.AddNewPoint(V3(i, y, 0.5 * i * i), 6));
    BKnot<double> k;
    k.AllocDefKnot(2, e_KnotClamped, 3);
    return CreateBNSegFnc(cps, k, 0);
  };
  BaseSegment<double>* a = seg(0);
  BaseSegment<double>* b = seg(2);
  NurbsSurface<double> s(pts);
  ASSERT_TRUE(s.Alloc2SegU(*a, *b));
  s.AllocEdg();
  s.AllocIso(1);
  EXPECT_EQ(s.CountU(), 3);
  EXPECT_EQ(s.CountV(), 2);
  V3 p, q;
  s.CalcPnt(p, 0.3, 0);
  a->CalcPnt(q, 0.3);
  EXPECT_LT((p - q).Length(), 1e-15);
  s.CalcPnt(p, 0.3, 0.5);
  EXPECT_NEAR(p.y, 1, 1e-15);
  // Edge 2 runs along -U: its tangent is the U derivative reversed.
  const BRay<double> t2 = s.CalcIsoEdgTan(PntTopo{-1, -1, 0, 2, 0, 1, 1});
  BRay<double> du, dv;
  s.CalcDer(du, dv, s.isoU.items[1], s.isoV.items[1]);
  EXPECT_EQ(t2.dir, -du.dir);
  DynamicArray<SurFoot<double, V3>> feet;
  s.CalcIsoFP(feet);
  ASSERT_EQ(feet.count, 6);
  EXPECT_EQ(feet.items[4].uv, Vec2<double>(s.isoU.items[1], s.isoV.items[1]));  // U fastest
  EXPECT_FALSE(feet.items[4].IsFound());
  V3 c;
  s.CalcCenter(c);
  s.CalcPnt(p, 0.5, 0.5);
  EXPECT_EQ(c, p);
  NurbsSurface<double> shorter(pts);
  BaseSegment<double>* line = seg(1);
  line->AllocLine(V3(0, 0, 0), V3(1, 0, 0));
  ASSERT_EQ(line->Count(), 2);
  EXPECT_FALSE(shorter.Alloc2SegU(*a, *line));
  EXPECT_EQ(shorter.CountU(), 0);
  delete a;
  delete b;
  delete line;
}

TEST(GridSurface, FrameWhereOneDerivativeVanishes) {
  // Row u = 0 collapsed: Sv vanishes there, the frame takes K from the net.
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakeNet(s, pts, 2, 3, 1, 2, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1},
                    {0, 0, 2, 0, 0, 2, 0, 0, 2, 1, 0, 0, 0, 1, 0, -1, 0, 0});
  DynamicGrid<PntPw<double>>& g = s.grid;
  // Collapsed by position, but the apex is three stored points until they share one id.
  EXPECT_TRUE(IsPGridEdgSingularFnc(s, 3));
  EXPECT_FALSE(IsPntGridEdgSingularFnc(g, 3));
  g[0][1].pntId = g[0][2].pntId = g[0][0].pntId;
  EXPECT_TRUE(IsPntGridEdgSingularFnc(g, 3));
  CSys<double> cs;
  ASSERT_TRUE(s.CalcPntCSys(cs, 0, 0.5));
  BRay<double> r;
  ASSERT_TRUE(s.CalcRayNorm(r, 0, 0.5));
  EXPECT_EQ(cs.K, r.dir);
  EXPECT_EQ(cs.J, V3::CrossRight(cs.I, cs.K));
}

}  // namespace

namespace {

// A four-edge surface whose normal the test sets: flipping negates it, shifting counts.
struct FakeFace : NurbsSurface<double> {
  V3 n;
  bool hasNorm = true;
  int flips = 0, shifts = 0;
  explicit FakeFace(Points<double>& p) : NurbsSurface<double>(p) {}
  bool CalcSurfNorm(V3& out) const override {
    out = n;
    return hasNorm;
  }
  void FlipNorm() override {
    n = -n;
    ++flips;
  }
  void ShiftEdg(int) override { ++shifts; }
};

TEST(Surface, AlignNorm) {
  Points<double> pts;
  FakeFace f(pts);
  f.n = V3(1, 0, 0);
  EXPECT_TRUE(f.AlignNorm(V3(0, 0, 1)));  // perpendicular counts as aligned
  EXPECT_EQ(f.flips, 0);
  f.n = V3(0, 0, -1);
  EXPECT_TRUE(f.AlignNorm(V3(0, 0.2, 1)));
  EXPECT_EQ(f.flips, 1);
  EXPECT_EQ(f.n, V3(0, 0, 1));
  f.hasNorm = false;
  EXPECT_FALSE(f.AlignNorm(V3(0, 0, 1)));
  EXPECT_EQ(f.shifts, 4);  // once round the outer loop
}

}  // namespace

}  // namespace grid_surface_test
