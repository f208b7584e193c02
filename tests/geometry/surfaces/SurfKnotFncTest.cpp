/*
 * Checks knot insertion, refinement, removal and degree elevation on the control nets of NURBS
 * surfaces. Most tests copy a fixture's net and knots, run one operation on the copies, wrap the
 * result in a Copy and measure it against the untouched source with MaxDeviation, so the shape
 * itself is the yardstick. Calls that must leave things alone are checked by comparing net and
 * knots with the source instead.
 */
#include <gtest/gtest.h>

#include "SurfaceTestUtil.h"
#include "geometry/surfaces/SurfKnotFnc.h"

namespace surf_knot_fnc_test {

namespace {

#include "SurfaceFixture.inc"

using Net = DynamicGrid<PntPw<double>>;

// A surface over another net and knot pair, for comparing shapes.
struct Copy {
  // s is built from pts and members initialise in declaration order, so pts has to stay above s.
  // The store itself stays empty: the ids in the copied net belong to the source's store.
  Points<double> pts;
  NurbsSurface<double> s{pts};
  Copy(const NurbsSurface<double>& src, const Net& g, const BKnot<double>& ku, const BKnot<double>& kv) {
    s.grid = g;
    s.knotU = ku;
    s.knotV = kv;
    s.RefreshClosed();
  }
};

// Looks a fixture up by name. An unknown name yields the first entry instead of an error, so the
// names used below must match the table exactly.
const SurfFix& Fix(const char* name) {
  for (const SurfFix& f : kSurfFix)
    if (std::string(f.name) == name) return f;
  return kSurfFix[0];
}

struct Surf {
  Points<double> pts;
  NurbsSurface<double> s{pts};
  explicit Surf(const SurfFix& f) { surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W); }
};

TEST(SurfKnotFnc, InsertionIntoCubicMakesThreeNewRows) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 4);
  // MakePlane gives weight 1, so pw.z is the plain height. The formula bends the net in both
  // directions, e.g. 0.4 - 0.3 + 0.1 = 0.2 at i = 2, j = 1; on a flat net a wrong blend of heights
  // would go unnoticed.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) s.grid[i][j].pw.z = 0.1 * i * i - 0.3 * j + 0.05 * i * j;
  Net g = s.grid;
  BKnot<double> k = s.knotU;
  // The extra parentheses keep the macro from splitting the template argument list at its commas.
  ASSERT_TRUE((InsertSurKnotFnc<double, PntPw<double>, Vec4<double>, GP>(g, k, 0.5, 1)));
  ASSERT_EQ(g.nU, 5);
  // Knots number rows + degree + 1: 4 + 3 + 1 = 8 before the insertion, 5 + 3 + 1 = 9 after it.
  ASSERT_EQ(k.count, 9);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(g[0][j].pntId, s.grid[0][j].pntId);
    EXPECT_EQ(g[4][j].pntId, s.grid[3][j].pntId);
    // A cubic insertion replaces two inner rows by three blended ones. These match no stored
    // point, hence id -1 and an empty UV interval, while the end rows keep their ids.
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(g[i][j].pntId, -1);
      EXPECT_EQ(g[i][j].state, -1);
      EXPECT_EQ(g[i][j].uv, Interval1D());
    }
  }
  Copy c(s, g, k, s.knotV);
  EXPECT_LT(surftest::MaxDeviation(s, c.s, 15), 1e-12);
}

TEST(SurfKnotFnc, InsertionAtExistingKnotAndAlongV) {
  Surf a(Fix("bicubic"));
  Net g = a.s.grid;
  BKnot<double> ku = a.s.knotU, kv = a.s.knotV;
  ASSERT_TRUE((InsertSurKnotFnc<double, PntPw<double>, Vec4<double>, GP>(g, ku, 0.4, 2)));
  // GP worked along U with ku; GPR works along V with kv, on the net already changed in U. The
  // final comparison therefore covers both insertions together.
  ASSERT_TRUE((InsertSurKnotFnc<double, PntPw<double>, Vec4<double>, GPR>(g, kv, 0.25, 2)));
  EXPECT_EQ(ku.items[5], 0.4);
  EXPECT_EQ(g.nU, 6);
  EXPECT_EQ(g.nV, 5);
  Copy c(a.s, g, ku, kv);
  EXPECT_LT(surftest::MaxDeviation(a.s, c.s, 15), 1e-12);
}

TEST(SurfKnotFnc, InsertionIntoFirstPeriodicSpanKeepsTheWrap) {
  Surf a(Fix("periodic"));
  ASSERT_TRUE(a.s.closedU);
  // The wrapped rows are the first rows again, ids included.
  for (int i = 5; i < 8; ++i)
    for (int j = 0; j < 3; ++j) a.s.grid[i][j] = a.s.grid[i - 5][j];
  Net g = a.s.grid;
  BKnot<double> k = a.s.knotU;
  ASSERT_TRUE((InsertSurKnotFnc<double, PntPw<double>, Vec4<double>, GP>(g, k, 0.9, 1)));
  const int p = 3, n = g.nU, m = k.count;
  ASSERT_EQ(n, 9);
  // The last p rows must repeat the first p: with n = 9, rows 6, 7, 8 equal rows 0, 1, 2. An
  // insertion that changed only one end of the net would open the seam.
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < g.nV; ++j) EXPECT_TRUE(g[n - p + i][j].IsEqual(g[i][j])) << i << " " << j;
  const double period = k.items[m - p - 1] - k.items[p];
  EXPECT_EQ(period, 5.0);
  // The knots outside the valid range must repeat those inside, one period away. With m = 13 and i
  // = 0, knot 0 is knot 6 minus 5, and knot 10 is knot 4 plus 5.
  for (int i = 0; i < p; ++i) {
    EXPECT_DOUBLE_EQ(k.items[i], k.items[m - 2 * p - 1 + i] - period);
    EXPECT_DOUBLE_EQ(k.items[m - p + i], k.items[p + 1 + i] + period);
  }
  Copy c(a.s, g, k, a.s.knotV);
  EXPECT_LT(surftest::MaxDeviation(a.s, c.s, 15), 1e-12);
}

TEST(SurfKnotFnc, ValuesAtOrBeyondTheRangeAreSkipped) {
  Surf a(Fix("bicubic"));
  // The two range ends are refused like values outside them, and so is NaN. Fresh copies in each
  // pass keep one case from affecting the next.
  for (double t : {0.0, 1.0, 1.5, -0.5, std::nan("")}) {
    Net g = a.s.grid;
    BKnot<double> k = a.s.knotU;
    EXPECT_FALSE((InsertSurKnotFnc<double, PntPw<double>, Vec4<double>, GP>(g, k, t, 1))) << t;
    EXPECT_TRUE(IsEqualGrid(g, a.s.grid));
    EXPECT_TRUE(k.IsEqualKnot(a.s.knotU));
  }
  Net out;
  BKnot<double> outK;
  DynamicArray<double> X;
  for (double t : {-1.0, 0.0, 1.0}) X.Add(t, 4);
  // With no usable value the result is false, yet the outputs still receive the source net.
  EXPECT_FALSE(RefineSurKnotU_Legacy(out, outK, a.s.grid, a.s.knotU, X));
  EXPECT_TRUE(IsEqualGrid(out, a.s.grid));
  X.Add(2.0, 4);
  // X is now -1, 0.5, 1, 2. Only 0.5 lies strictly inside the range, so exactly one knot is added.
  X.items[1] = 0.5;
  ASSERT_TRUE(RefineSurKnotU_Legacy(out, outK, a.s.grid, a.s.knotU, X));
  EXPECT_EQ(outK.count, a.s.knotU.count + 1);
}

TEST(SurfKnotFnc, RefinementKeepsTheShape) {
  Surf a(Fix("rational"));
  DynamicArray<double> X;
  // The repeated 0.5 counts twice, so four values give four new rows.
  for (double t : {0.2, 0.5, 0.5, 0.8}) X.Add(t, 4);
  Net gu, gv;
  BKnot<double> ku, kv;
  ASSERT_TRUE(RefineSurKnotU_Legacy(gu, ku, a.s.grid, a.s.knotU, X));
  EXPECT_EQ(gu.nU, a.s.grid.nU + 4);
  Copy cu(a.s, gu, ku, a.s.knotV);
  EXPECT_LT(surftest::MaxDeviation(a.s, cu.s, 15), 1e-12);
  ASSERT_TRUE(RefineSurKnotV_Legacy(gv, kv, a.s.grid, a.s.knotV, X));
  EXPECT_EQ(gv.nV, a.s.grid.nV + 4);
  Copy cv(a.s, gv, a.s.knotU, kv);
  EXPECT_LT(surftest::MaxDeviation(a.s, cv.s, 15), 1e-12);
  DynamicArray<double> none;
  // gv and kv still hold the refined result from above; an empty list must overwrite them with the
  // source although it returns false.
  EXPECT_FALSE(RefineSurKnotV_Legacy(gv, kv, a.s.grid, a.s.knotV, none));
  EXPECT_TRUE(IsEqualGrid(gv, a.s.grid));
  EXPECT_TRUE(kv.IsEqualKnot(a.s.knotV));
}

TEST(SurfKnotFnc, RemovalUndoesInsertion) {
  Surf a(Fix("bicubic"));
  Net g = a.s.grid;
  BKnot<double> k = a.s.knotU;
  ASSERT_TRUE((InsertSurKnotFnc<double, PntPw<double>, Vec4<double>, GP>(g, k, 0.7, 1)));
  // 0 selects the U direction and 5 is the index at which 0.7 was inserted.
  ASSERT_TRUE((RemoveSurKnotFnc<double, PntPw<double>, Vec4<double>>(g, k, 0, 5)));
  EXPECT_TRUE(k.IsEqualKnot(a.s.knotU));
  ASSERT_EQ(g.nU, a.s.grid.nU);
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) {
      const Vec4<double> d(g[i][j].pw.x - a.s.grid[i][j].pw.x, g[i][j].pw.y - a.s.grid[i][j].pw.y,
                           g[i][j].pw.z - a.s.grid[i][j].pw.z, g[i][j].pw.w - a.s.grid[i][j].pw.w);
      EXPECT_LT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) + std::fabs(d.w), 1e-12);
    }
}

TEST(SurfKnotFnc, RemovalChangesTheKnotsOnceAndEmptiesASingleLine) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  std::vector<double> P;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) P.insert(P.end(), {double(i), double(j), 0.1 * i * j});
  surftest::MakeNet(s, pts, 6, 4, 3, 2, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, P);
  // Index 3 is 0.5, the only inner V knot. All six rows lose a column, but the shared knot vector
  // must shrink just once, from 7 to 6.
  ASSERT_TRUE((RemoveSurKnotFnc<double, PntPw<double>, Vec4<double>>(s.grid, s.knotV, 1, 3)));
  EXPECT_EQ(s.knotV.count, 6);
  EXPECT_EQ(s.grid.nV, 3);
  EXPECT_EQ(s.grid.nU, 6);

  DynamicGrid<PntP<double>> one;
  EXPECT_TRUE(one.Alloc(1, 3));
  BKnot<double> k;
  k.degree = 1;
  for (double t : {0.0, 0.0, 1.0}) k.Add(t, 3);
  // Removing from the only row leaves no net at all, so both counts fall to 0, and the call still
  // succeeds.
  EXPECT_TRUE((RemoveSurKnotFnc<double, PntP<double>, Vec3<double>>(one, k, 0, 1)));
  EXPECT_EQ(one.nU, 0);
  EXPECT_EQ(one.nV, 0);
}

TEST(SurfKnotFnc, DegreeElevationOfBilinearPatch) {
  Surf a(Fix("bilinear"));
  Net out;
  BKnot<double> k;
  DegreeElevateSurfaceU(out, k, a.s.grid, a.s.knotU, 2);
  ASSERT_EQ(out.nU, 3);
  ASSERT_EQ(out.nV, 2);
  EXPECT_EQ(k.degree, 2);
  for (int j = 0; j < 2; ++j) {
    // Raising degree 1 to 2 keeps the end rows and puts their average between them.
    const Vec3<double> mid = (a.s.grid[0][j].CalcCp() + a.s.grid[1][j].CalcCp()) * 0.5;
    EXPECT_LT((out[1][j].CalcCp() - mid).Length(), 1e-15);
  }
  Copy c(a.s, out, k, a.s.knotV);
  EXPECT_LT(surftest::MaxDeviation(a.s, c.s, 15), 1e-12);
  Net same;
  BKnot<double> ks;
  // The target equals the present degree, so the outputs are plain copies.
  DegreeElevateSurfaceV(same, ks, a.s.grid, a.s.knotV, 1);
  EXPECT_TRUE(IsEqualGrid(same, a.s.grid));
  EXPECT_TRUE(ks.IsEqualKnot(a.s.knotV));

  DynamicGrid<Vec4<double>> hv;
  EXPECT_TRUE(hv.Alloc(2, 2));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) hv[i][j] = a.s.grid[i][j].pw;
  DynamicGrid<Vec4<double>> hout;
  // Elevation also takes bare homogeneous vectors without ids. Going from degree 1 to 3 turns 2
  // columns into 4.
  DegreeElevateSurfaceV(hout, k, hv, a.s.knotV, 3);
  EXPECT_EQ(hout.nV, 4);
  EXPECT_EQ(hout.nU, 2);
}

}  // namespace

}  // namespace surf_knot_fnc_test
