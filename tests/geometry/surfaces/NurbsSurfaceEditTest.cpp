/*
 * Checks the operations that change a NURBS surface: dragging control and surface points,
 * offsetting, flipping, inserting and removing knots, raising degrees and syncing with the point
 * store. The tests mostly copy the surface or net first, apply the edit, and then ask one of two
 * things: that the shape is unchanged within a tolerance, or that the surface now passes through a
 * target. Refused edits must report it and leave the data as it was. Net items hold coordinates
 * multiplied by their weight, whereas the store holds plain positions, and an edit has to keep
 * both in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SurfaceTestUtil.h"
#include "geometry/curves/KnotInsert.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/VectorArray.h"

namespace nurbs_surface_edit_test {

namespace {

#include "SurfaceFixture.inc"

using V3 = Vec3<double>;

double Dist(const V3& a, const V3& b) { return (a - b).Length(); }

// Passes the fixture's weights along, so a rational fixture stays rational here.
void MakeFix(NurbsSurface<double>& s, Points<double>& pts, const SurfFix& f) {
  surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W);
}

}  // namespace

TEST(NurbsSurfaceEdit, DragCPByViewAndState) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 2, 2);
  s.grid[1][1].ChangeWeight(2);
  const int id = s.grid[1][1].pntId;
  pts.pnts.items[id].state = kPntStateNew;
  // The view number selects the coordinates that may change; the rest keep their old value, so z
  // stays 0 although the target has z = 7.
  ASSERT_TRUE(s.DragCP(pts, GP(1, 1), V3(5, 6, 7), 2));  // the view along +Z sets x and y
  EXPECT_EQ(pts.Pos(id), V3(5, 6, 0));
  // The net stores weighted coordinates: with weight 2, (5, 6, 0) becomes (10, 12, 0, 2).
  EXPECT_EQ(s.grid[1][1].pw, Vec4<double>(10, 12, 0, 2));
  ASSERT_TRUE(s.DragCP(pts, GP(1, 1), V3(1, 2, 3), 4));  // along +Y: z and x
  EXPECT_EQ(pts.Pos(id), V3(1, 6, 3));
  ASSERT_TRUE(s.DragCP(pts, GP(1, 1), V3(8, 8, 8), 6));  // a free view sets all three
  EXPECT_EQ(pts.Pos(id), V3(8, 8, 8));
  // A new point keeps its state through all three drags, which is why each of them was accepted.
  EXPECT_EQ(pts.pnts.items[id].state, kPntStateNew);

  // A point taken from the store is marked modified, and then no longer dragged.
  const int e = s.grid[0][0].pntId;
  pts.pnts.items[e].state = kPntStateElem;
  ASSERT_TRUE(s.DragCP(pts, GP(0, 0), V3(-1, -1, -1), 6));
  EXPECT_EQ(pts.pnts.items[e].state, kPntStateMoved);
  EXPECT_FALSE(s.DragCP(pts, GP(0, 0), V3(4, 4, 4), 6));
  EXPECT_EQ(pts.Pos(e), V3(-1, -1, -1));
  const int h = s.grid[1][0].pntId;
  // A host point refuses even the first drag, and the net item must stay as it was along with it.
  pts.pnts.items[h].state = kPntStateHost;
  const Vec4<double> before = s.grid[1][0].pw;
  EXPECT_FALSE(s.DragCP(pts, GP(1, 0), V3(4, 4, 4), 6));
  EXPECT_EQ(s.grid[1][0].pw, before);
}

TEST(NurbsSurfaceEdit, DragFootPntOnABilinearPatchMovesAllCorners) {
  Points<double> pts;
  // Two values of u, one on each side of the middle, so that the result cannot depend on which row
  // is nearer.
  for (double u : {0.3, 0.8}) {
    NurbsSurface<double> s(pts);
    surftest::MakePlane(s, pts, 2, 2);
    DynamicArray<GP> moved;
    V3 p;
    s.CalcPnt(p, u, 0.6);
    const V3 target = p + V3(0.1, -0.2, 0.7);
    s.DragFootPnt(moved, target, u, 0.6, false, false);
    ASSERT_EQ(moved.count, 4);
    // U varies fastest in the list of moved items. At degree 1 these four corners are the whole
    // support of the point.
    const int want[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(moved.items[k].u, want[k][0]);
      EXPECT_EQ(moved.items[k].v, want[k][1]);
    }
    // The dragged point must hit the target at the same parameters, not merely somewhere on the
    // surface.
    s.CalcPnt(p, u, 0.6);
    EXPECT_LT(Dist(p, target), 1e-12) << u;
  }
}

TEST(NurbsSurfaceEdit, DragFootPntOnABoundaryRowMovesTheNextRow) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 4);  // bicubic, one span
  const DynamicGrid<PntPw<double>> before = s.grid;
  DynamicArray<GP> moved;
  V3 p;
  s.CalcPnt(p, 0.05, 0.5);
  const V3 target = p + V3(0, 0, 0.3);
  // At u = 0.05 row 0 has a share of 0.95^3 = 0.857 and row 1 just 3 * 0.05 * 0.95^2 = 0.135. As
  // row 1 alone may move, its items have to travel much further than the 0.3 asked for.
  s.DragFootPnt(moved, target, 0.05, 0.5, false, true);
  // The list may name the same item more than once, so its count is not the number of distinct
  // items moved.
  ASSERT_EQ(moved.count, 4);
  EXPECT_EQ(moved.items[0].u, 1);  // row 0 dominates; row 1 moves in its place, twice
  EXPECT_EQ(moved.items[1].u, 1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (i != 1) {
        EXPECT_EQ(s.grid[i][j].pw, before[i][j].pw) << i << "," << j;
      }
  s.CalcPnt(p, 0.05, 0.5);
  EXPECT_LT(Dist(p, target), 1e-12);
}

TEST(NurbsSurfaceEdit, DragFootPntAtTheEndOfADegreeOneDirectionMovesNothing) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakeNet(s, pts, 3, 2, 1, 1, {0, 0, 0.5, 1, 1}, {0, 0, 1, 1},
                    {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0});
  const DynamicGrid<PntPw<double>> before = s.grid;
  DynamicArray<GP> moved;
  // At u = 1 the last row has the full weight 1 and the row before it has 0. Moving that inner row
  // in place of the border cannot shift the point, so the target stays unreached and the list
  // empty.
  s.DragFootPnt(moved, V3(2, 0.5, 1), 1.0, 0.5, false, false);
  EXPECT_EQ(moved.count, 0);
  EXPECT_TRUE(IsEqualGrid(before, s.grid));
}

TEST(NurbsSurfaceEdit, ReposCPMovesTheWrappedDuplicate) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  MakeFix(s, pts, kSurfFix[2]);  // closed in U, degree 3: rows 5..7 repeat rows 0..2
  DynamicArray<IdxItem<double>> iu, iv;
  s.knotU.LegacyIsoIdxT(iu, true, true);
  s.knotV.LegacyIsoIdxT(iv, false, true);
  // Of the 8 rows 3 are repeats, which leaves 5 distinct iso parameters along U.
  ASSERT_EQ(iu.count, 5);
  V3 p;
  s.CalcPnt(p, iu.items[1].value, iv.items[1].value);
  // The target lies 0.5 above the present surface point, and the returned value is that distance.
  const double L = s.ReposCP(p + V3(0, 0, 0.5), iu.items[1], iv.items[1], Vec2<int>(iu.count, iv.count));
  EXPECT_DOUBLE_EQ(L, 0.5);
  // Row 6 is the copy of row 1, 5 rows further on. If it stayed behind, the surface would tear at
  // the seam.
  EXPECT_EQ(s.grid[6][1].pw, s.grid[1][1].pw);
  EXPECT_EQ(s.grid[7][1].pw, s.grid[2][1].pw);
}

namespace {

// Rays of the points behind the iso samples: from the surface point along its unit normal.
DynamicArray<BRay<double>> IsoRays(const NurbsSurface<double>& s, const Points<double>& pts) {
  DynamicArray<BRay<double>> rays;
  // One default ray per point in the store keeps each id a valid index, including ids of points
  // that belong to other surfaces and get no ray here.
  for (int i = 0; i < pts.Count(); ++i) rays.Add(BRay<double>(), pts.Count());
  DynamicArray<IdxItem<double>> iu, iv;
  s.knotU.LegacyIsoIdxT(iu, s.closedU, true);
  s.knotV.LegacyIsoIdxT(iv, s.closedV, true);
  for (int j = 0; j < iu.count; ++j)
    for (int k = 0; k < iv.count; ++k) {
      BRay<double> r;
      s.CalcRayNorm(r, iu.items[j].value, iv.items[k].value);
      rawarray_detail::Put(rays.items[s[GP(iu.items[j].index, iv.items[k].index)]], r);
    }
  return rays;
}

// Evaluates the offset surface at the source's iso parameters and compares with origin + dir * d.
// This is meaningful only because the offset keeps the source's parametrisation.
double OffsetError(const NurbsSurface<double>& out, const DynamicArray<BRay<double>>& rays,
                   const NurbsSurface<double>& src, double d) {
  DynamicArray<IdxItem<double>> iu, iv;
  src.knotU.LegacyIsoIdxT(iu, src.closedU, true);
  src.knotV.LegacyIsoIdxT(iv, src.closedV, true);
  double worst = 0;
  for (int j = 0; j < iu.count; ++j)
    for (int k = 0; k < iv.count; ++k) {
      const BRay<double>& r = rays.items[src[GP(iu.items[j].index, iv.items[k].index)]];
      V3 p;
      out.CalcPnt(p, iu.items[j].value, iv.items[k].value);
      worst = std::max(worst, Dist(p, r.origin + r.dir * d));
    }
  return worst;
}

}  // namespace

TEST(NurbsSurfaceEdit, AddExtrudedReachesTheOffsetIsoPoints) {
  Points<double> pts;
  NurbsSurface<double> plane(pts);
  surftest::MakePlane(plane, pts, 4, 3, 2, 1, 0.5);
  // The middle weight cos 45° = 0.7071 makes a quadratic over a 90° arc an exact circle.
  const double h = std::sqrt(0.5);
  // A quarter of the unit cylinder about Z: exact circle arcs along U, lines along V.
  NurbsSurface<double> cyl(pts);
  surftest::MakeNet(cyl, pts, 3, 2, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1},
                    {1, 0, 0, 1, 0, 2, 1, 1, 0, 1, 1, 2, 0, 1, 0, 0, 1, 2}, {1, 1, h, h, 1, 1});
  for (NurbsSurface<double>* src : {&plane, &cyl}) {
    const DynamicArray<BRay<double>> rays = IsoRays(*src, pts);
    NurbsSurface<double> out(pts);
    out.AddExtruded(rays, *src, 0.25);
    EXPECT_LT(OffsetError(out, rays, *src, 0.25), 1e-9);
    // The offset net is not tied to the store, so all its items must have id -1.
    for (int i = 0; i < out.CountU(); ++i)
      for (int j = 0; j < out.CountV(); ++j) EXPECT_EQ(out.grid[i][j].pntId, -1);
  }
  // The cylinder's offset is the cylinder of radius 1.25 (on the side its normal points to).
  const DynamicArray<BRay<double>> rays = IsoRays(cyl, pts);
  NurbsSurface<double> out(pts);
  out.AddExtruded(rays, cyl, 0.25);
  V3 p;
  out.CalcPnt(p, 0.5, 0.5);
  const double r = std::hypot(p.x, p.y);
  // At the start of the arc Su points along +Y and Sv along +Z. A normal of Sv cross Su is then
  // -X, towards the axis, which leads to radius 0.75; the check accepts either side.
  EXPECT_TRUE(std::fabs(r - 1.25) < 1e-3 || std::fabs(r - 0.75) < 1e-3) << r;
}

TEST(NurbsSurfaceEdit, FlipNormal) {
  Points<double> pts;
  NurbsSurface<double> s(pts), orig(pts);
  MakeFix(s, pts, kSurfFix[3]);
  orig.Copy(s);
  // Flipping swaps U and V, so point counts, degrees and knots change places and the old point
  // (0.3, 0.6) is now found at (0.6, 0.3). The edge list is emptied, so edge data must be built
  // again after a flip.
  s.FlipNormal();
  EXPECT_EQ(s.CountU(), orig.CountV());
  EXPECT_EQ(s.knotU.degree, orig.knotV.degree);
  EXPECT_EQ(s.edges.count, 0);
  BRay<double> a, b;
  ASSERT_TRUE(orig.CalcRayNorm(a, 0.3, 0.6));
  ASSERT_TRUE(s.CalcRayNorm(b, 0.6, 0.3));
  EXPECT_LT(Dist(a.origin, b.origin), 1e-12);
  EXPECT_LT(Dist(a.dir, -b.dir), 1e-12);
  s.FlipNormal();
  // A second flip swaps everything back, and the surface must equal the original.
  EXPECT_TRUE(s.IsEqual(orig));

  // The grid form flips every surface it holds.
  DynamicGrid<SObject<NurbsSurface<double>>> g;
  EXPECT_TRUE(g.Alloc(1, 2));
  g[0][0].object = new NurbsSurface<double>(pts);
  g[0][0].object->Copy(orig);
  NurbsSurface<double>::FlipNormal(g);
  EXPECT_EQ(g[0][0].object->CountU(), orig.CountV());
}

TEST(NurbsSurfaceEdit, InsertKnotCropsByTheRequestFlags) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  MakeFix(s, pts, kSurfFix[3]);  // degree 2 in U, 3 rows, knots 0 0 0 1 1 1
  struct Row {
    bool first, second;
    int rows, dropFront;
  };
  // One knot at 0.5 turns 3 rows into 4. With just the first flag set the front 2 rows remain,
  // with just the second the back 2; both or neither keep all 4.
  const Row rows[] = {{false, false, 4, 0}, {true, true, 4, 0}, {true, false, 2, 0}, {false, true, 2, 2}};
  for (const Row& r : rows) {
    KnotInsert<double> ins;
    ins.Add(0.5, 1);
    ins.startKinkAdded = r.first;
    ins.endKinkAdded = r.second;
    DynamicGrid<PntPw<double>> net, full;
    BKnot<double> k, fk;
    ASSERT_TRUE(s.InsertKnotU(net, k, ins));
    // A request without flags gives the uncropped net and knots that the cropped result is
    // measured against.
    KnotInsert<double> plain;
    plain.Add(0.5, 1);
    ASSERT_TRUE(s.InsertKnotU(full, fk, plain));
    ASSERT_EQ(net.nU, r.rows);
    // Knots are cropped by as many as rows, which keeps count = rows + degree + 1. Here 7 knots
    // become 5 for 2 rows of degree 2.
    EXPECT_EQ(k.count, fk.count - (4 - r.rows));
    for (int i = 0; i < net.nU; ++i) EXPECT_EQ(net[i][1].pw, full[i + r.dropFront][1].pw);
    EXPECT_EQ(k.items[0], fk.items[r.dropFront]);
  }
  // In place: the shape stays; an empty request changes nothing.
  NurbsSurface<double> c(pts);
  c.Copy(s);
  KnotInsert<double> ins;
  EXPECT_FALSE(c.InsertKnotV(ins));
  EXPECT_TRUE(c.IsEqual(s));
  ins.Add(0.25, 1);
  ASSERT_TRUE(c.InsertKnotV(ins));
  EXPECT_EQ(c.CountV(), s.CountV() + 1);
  EXPECT_LT(surftest::MaxDeviation(c, s, 7), 1e-12);
}

TEST(NurbsSurfaceEdit, DegreeElevation) {
  Points<double> pts;
  NurbsSurface<double> s(pts), q(pts);
  MakeFix(s, pts, kSurfFix[1]);  // bicubic
  NurbsSurface<double> before(pts);
  before.Copy(s);
  // The argument is the target degree, not an increment. A target at or below the present degree
  // is refused.
  EXPECT_FALSE(s.DegreeElevateU(2));
  EXPECT_FALSE(s.DegreeElevateU(3));
  EXPECT_FALSE(s.DegreeElevateV(4));  // above the highest degree a surface may have
  EXPECT_TRUE(s.IsEqual(before));
  MakeFix(q, pts, kSurfFix[3]);  // degree 2 both ways
  NurbsSurface<double> r(pts);
  r.Copy(q);
  EXPECT_FALSE(r.DegreeElevateU(4));
  ASSERT_TRUE(r.DegreeElevateU(3));
  ASSERT_TRUE(r.DegreeElevateV(3));
  EXPECT_EQ(r.knotU.degree, 3);
  EXPECT_EQ(r.knotV.degree, 3);
  EXPECT_LT(surftest::MaxDeviation(r, q, 7), 1e-12);
  // Knots that do not fit the net refuse the raise and keep the net.
  NurbsSurface<double> bad(pts);
  bad.Copy(q);
  // A seventh knot breaks the rule that 3 rows of degree 2 need 3 + 2 + 1 = 6 knots.
  bad.knotU.Add(1.0, 4);
  const int rows = bad.grid.nU * bad.grid.nV;
  EXPECT_FALSE(bad.DegreeElevateU(3));
  EXPECT_EQ(bad.grid.nU * bad.grid.nV, rows);
  EXPECT_EQ(bad.knotU.degree, 2);
}

TEST(NurbsSurfaceEdit, CloneRemoveKnotTakesTheLastIndexFirst) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  MakeFix(s, pts, kSurfFix[3]);
  DynamicArray<double> ins;
  ins.Add(0.25, 2);
  ins.Add(0.75, 2);
  GridSurface<double>* k = s.CloneInsertKnot(&ins, nullptr);  // U: 0 0 0 .25 .75 1 1 1
  DynamicArray<int> idx;
  idx.Add(3, 2);
  idx.Add(4, 2);
  // Edge 2 runs along U, so the indices refer to the U knots.
  EdgTopo e;
  e.edg = 2;
  // The indices refer to the knots before any removal. Taking index 3 (0.25) first would shift
  // 0.75 down to 3, and index 4 would then hit an end knot of value 1.
  GridSurface<double>* r = k->CloneRemoveKnot(e, idx);
  ASSERT_EQ(r->knotU.count, 6);
  EXPECT_EQ(r->knotU.items[3], 1.0);
  EXPECT_LT(surftest::MaxDeviation(*r, s, 7), 1e-9);
  // Both clones are new objects that the caller must delete.
  delete k;
  delete r;
}

TEST(NurbsSurfaceEdit, RefreshPAndExportCP) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  MakeFix(s, pts, kSurfFix[3]);
  // Writing to the store directly leaves the net's copy of the position stale until RefreshP
  // rebuilds it, using the item's own weight.
  pts.pnts.items[s.grid[1][2].pntId].pos = V3(7, 8, 9);
  const double w = s.grid[1][2].pw.w;
  s.RefreshP();
  EXPECT_EQ(s.grid[1][2].pw, Vec4<double>(7 * w, 8 * w, 9 * w, w));
  VectorArray<Vec3<double>, double> out;
  // An entry put in beforehand shows that ExportCP appends, which shifts the net's items by one.
  out.Add(V3(-1, -1, -1), 1);
  s.ExportCP(out);
  ASSERT_EQ(out.count, 1 + 12);
  // Rows follow one another with V varying fastest: row 1, column 2 of 4 columns is at 1 + 4 + 2 =
  // 7.
  EXPECT_EQ(out.items[1 + 1 * 4 + 2], V3(7, 8, 9));
  EXPECT_EQ(out.items[12], pts.Pos(s.grid[2][3].pntId));
}

}  // namespace nurbs_surface_edit_test
