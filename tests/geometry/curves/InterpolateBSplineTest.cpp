/*
 * Checks fitting of B-splines to points: exact interpolation of curves and grid columns,
 * least-squares approximation, and moving control points along given directions. Data points first
 * become parameters by chord length, the parameters shape the knots, and a linear system then
 * yields the control points. The first tests use small cases with known answers and evaluate the
 * result at the same parameters. The later ones rebuild each system as a dense matrix and demand
 * exactly equal results from the library functions, over random input with fixed seeds.
 */
#include "geometry/curves/InterpolateBSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

#include "CurveOracle.h"

namespace interpolate_b_spline_test {

using V3 = Vec3<double>;
using V4 = Vec4<double>;
using Pts = VectorArray<V3, double>;

namespace {

Pts Points(std::initializer_list<V3> v) {
  Pts a;
  for (const V3& p : v) a.Add(p, 1);
  return a;
}

// The least a segment offers to be interpolated into.
struct TestSeg {
  BKnot<double> knot;
  ObjectArray<PntPw<double>> pts;
  BKnot<double>* KnotM() { return &knot; }
  void AllocP(int n) {
    pts.count = 0;
    EXPECT_TRUE(pts.ReAlloc(n));
  }
  // Hands out the base type of the point, so the interpolation writes positions and references
  // through PRef without knowing how the points are stored.
  PRef<double>* PM(int i) { return &pts[i]; }
};

}  // namespace

TEST(CalcParamUkEq95, ChordLengths) {
  Pts q = Points({V3(0, 0, 0), V3(3, 0, 0), V3(3, 4, 0)});
  DynamicArray<double> t;
  ASSERT_TRUE(CalcParamUkEq95(t, q, false));
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.items[0], 0);
  // The chords are 3 and 4, so the middle point sits at 3 of 7.
  EXPECT_NEAR(t.items[1], 3.0 / 7, 1e-15);
  EXPECT_EQ(t.items[2], 1);
  ASSERT_TRUE(CalcParamUkEq95(t, q, true));
  // Closing adds the chord of length 5 back to the start. The total becomes 12, the inner values
  // 3/12 and 7/12, and a fourth parameter, 1, stands for the return to the first point.
  ASSERT_EQ(t.count, 4);
  EXPECT_NEAR(t.items[1], 1.0 / 4, 1e-15);
  EXPECT_NEAR(t.items[2], 7.0 / 12, 1e-15);
  EXPECT_EQ(t.items[3], 1);

  // A total length of zero leaves nothing to divide by, so coinciding points and single points are
  // refused, closed or not.
  EXPECT_FALSE(CalcParamUkEq95(t, Points({V3(1, 1, 1), V3(1, 1, 1)}), false));
  EXPECT_FALSE(CalcParamUkEq95(t, Points({V3(1, 1, 1)}), true));
  EXPECT_FALSE(CalcParamUkEq95(t, Points({V3(1, 1, 1)}), false));

  // Grid lines; a weight difference counts in a homogeneous chord.
  DynamicGrid<V4> g;
  EXPECT_TRUE(g.Alloc(3, 2));
  g[0][0] = V4(0, 0, 0, 1);
  g[1][0] = V4(0, 0, 0, 2);
  g[2][0] = V4(2, 0, 0, 2);
  ASSERT_TRUE(CalcParamUkEq95(t, GridArrayU<V4>(g, 0), false));
  // The first chord differs in weight alone and has length 1, the second has length 2, hence 1/3.
  // Measured in Cartesian space the first chord would be 0.
  EXPECT_NEAR(t.items[1], 1.0 / 3, 1e-15);
  DynamicGrid<V3> h;
  EXPECT_TRUE(h.Alloc(2, 3));
  h[1][0] = V3(0, 0, 0);
  h[1][1] = V3(1, 0, 0);
  h[1][2] = V3(4, 0, 0);
  ASSERT_TRUE(CalcParamUkEq95(t, GridArrayV<V3>(h, 1), false));
  // GridArrayV walks along row 1, with chords 1 and 3; GridArrayU above walked down column 0.
  EXPECT_NEAR(t.items[1], 0.25, 1e-15);

  // The chord form: chords kept, uniform fallback, closed lists continuing around the loop.
  DynamicArray<double> c;
  CalcParamUkEq95(t, c, q, 1, true);
  ASSERT_EQ(c.count, 4);
  EXPECT_EQ(c.items[3], 5);
  EXPECT_NEAR(t.items[3], 1, 1e-15);
  // Unlike the form above, this one does not refuse points that all coincide but spaces the
  // parameters evenly: 0, 0.5, 1.
  CalcParamUkEq95(t, c, Points({V3(1, 1, 1), V3(1, 1, 1), V3(1, 1, 1)}), 0, false);
  EXPECT_NEAR(t.items[1], 0.5, 1e-15);
  EXPECT_NEAR(t.items[2], 1, 1e-15);
}

TEST(InterpolateEndTangents, CollinearGuidePoints) {
  Pts q = Points({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
  InterpolateEndTangents(q);
  // The list is changed in place: one guide point goes in after the first point and one before the
  // last, so 4 points become 6 and the old ends stay at the ends.
  ASSERT_EQ(q.count, 6);
  EXPECT_NEAR((q.items[1] - V3(0.1, 0, 0)).Length(), 0, 1e-15);
  EXPECT_NEAR((q.items[4] - V3(2.9, 0, 0)).Length(), 0, 1e-15);
  EXPECT_EQ(q.items[5], V3(3, 0, 0));
}

TEST(InterpolateBSpline, PassesThroughItsPoints) {
  struct Case {
    Pts q;
    int p;
    bool closed;
    int wantDegree;
  };
  // The degree is capped at one less than the number of points, so three points asked for degree 3
  // get degree 2, open or closed.
  Case cases[] = {
      {Points({V3(0, 0, 0), V3(1, 2, 0), V3(3, 1, 1)}), 3, false, 2},
      {Points({V3(0, 0, 0), V3(1, 2, 0), V3(3, 1, 1), V3(4, -1, 0), V3(6, 0, 2), V3(7, 3, 0)}), 3, false, 3},
      {Points({V3(0, 0, 0), V3(1, 2, 0), V3(3, 1, 1), V3(4, -1, 0), V3(2, -2, 1)}), 3, true, 3},
      {Points({V3(0, 0, 0), V3(4, 0, 0), V3(0, 3, 0)}), 3, true, 2},
      {Points({V3(0, 0, 0), V3(4, 0, 0)}), 1, false, 1},
  };
  for (Case& c : cases) {
    DynamicArray<double> t;
    ASSERT_TRUE(CalcParamUkEq95(t, c.q, c.closed));
    TestSeg s;
    ASSERT_TRUE(InterpolateBSpline(s, c.q, t, c.p, c.closed));
    EXPECT_EQ(s.knot.degree, c.wantDegree);
    const int pp = s.knot.degree;
    // A closed curve repeats its first pp control points at the end. Five points at degree 3 give
    // 8 control points and 12 knots.
    ASSERT_EQ(s.pts.count, c.q.count + (c.closed ? pp : 0));
    EXPECT_EQ(s.pts.count, s.knot.count - pp - 1);
    for (int k = 0; k < c.q.count; ++k)
      EXPECT_LT((oracle::Point(s.knot, s.pts, t.items[k]) - c.q.items[k]).Length(), 1e-12) << k;
    if (c.closed) {
      // The repeats must be exact copies; any difference would open a gap or a kink where the
      // curve closes.
      for (int j = 0; j < pp; ++j) EXPECT_EQ(s.pts[c.q.count + j].pw, s.pts[j].pw);
      EXPECT_LT((oracle::Point(s.knot, s.pts, 1.0) - c.q.items[0]).Length(), 1e-12);
    }
    for (int k = 0; k < s.pts.count; ++k) {
      EXPECT_EQ(s.pts[k].pntId, -1);
      EXPECT_EQ(s.pts[k].Weight(), 1);
    }
  }
}

TEST(InterpolateBSpline, RepeatedPointsAreReportedAndChangeNothing) {
  Pts q = Points({V3(0, 0, 0), V3(1, 1, 0), V3(1, 1, 0), V3(2, 0, 0), V3(3, 1, 0)});
  DynamicArray<double> t;
  // The parameters themselves are fine here, since the total length is not zero. The repeated
  // point gives two equal parameters, hence two equal rows in the system, and that is what the
  // interpolation refuses.
  ASSERT_TRUE(CalcParamUkEq95(t, q, false));
  TestSeg s;
  // Filled beforehand so that the checks below can tell an untouched segment from one that was
  // emptied or partly written.
  s.knot = oracle::Knots(1, {0, 0, 1, 1});
  s.pts.Alloc(2);
  EXPECT_FALSE(InterpolateBSpline(s, q, t, 3, false));
  EXPECT_EQ(s.knot.count, 4);
  EXPECT_EQ(s.pts.count, 2);
  EXPECT_FALSE(InterpolateBSpline(s, q, t, 0, false));
}

TEST(InterpolateRu, ColumnsPassThroughTheirPoints) {
  const int r = 5, cols = 3;
  DynamicGrid<V3> Q;
  EXPECT_TRUE(Q.Alloc(r, cols));
  for (int k = 0; k < r; ++k)
    for (int j = 0; j < cols; ++j) Q[k][j] = V3(k + 0.1 * j * j, std::sin(k + j), j * 0.5 - k * k * 0.1);
  DynamicArray<double> t;
  for (int k = 0; k < r; ++k) t.Add(k / double(r - 1), 1);
  BKnot<double> U;
  // The knots are derived from t, so InterpolateRu must be given the same parameters for the
  // system to be solvable.
  U.AllocKnotEq98(t, r, 3, false, false, false);
  DynamicGrid<V4> R;
  ASSERT_TRUE(InterpolateRu(R, t, U, false, Q));
  ASSERT_EQ(R.nU, r);
  ASSERT_EQ(R.nV, cols);
  for (int j = 0; j < cols; ++j) {
    ObjectArray<PntPw<double>> col;
    col.Alloc(r);
    for (int k = 0; k < r; ++k) {
      // Column j of the result is one curve's control polygon; all the columns share the knots U
      // and the parameters t.
      col[k].pw = R[k][j];
      EXPECT_EQ(R[k][j].w, 1);
    }
    for (int k = 0; k < r; ++k)
      EXPECT_LT((oracle::Point(U, col, t.items[k]) - Q[k][j]).Length(), 1e-12) << k << " " << j;
  }
  // Coinciding parameters: singular, R unchanged.
  DynamicArray<double> bad = t;
  bad.items[2] = bad.items[1];
  DynamicGrid<V4> keep;
  EXPECT_FALSE(InterpolateRu(keep, bad, U, false, Q));
  EXPECT_EQ(keep.nU, 0);
}

TEST(GlobalCurveAprox, KeepsEndsAndMinimisesTheResidual) {
  Pts q;
  for (int k = 0; k <= 20; ++k) {
    const double a = k / 20.0;
    q.Add(V3(4 * a, std::sin(3 * a) + 0.05 * ((k * 7) % 3 - 1), a * a), 1);
  }
  BKnot<double> U;
  ObjectArray<PntPw<double>> P;
  DynamicArray<double> t;
  ASSERT_TRUE(GlobalCurveAprox(q, 3, 6, U, P, t));
  // The argument 6 is the index of the last control point, not their number: 7 points at degree 3,
  // with 7 + 3 + 1 = 11 knots.
  ASSERT_EQ(P.count, 7);
  EXPECT_EQ(U.count, 11);
  EXPECT_EQ(P[0].CalcCp(), q.items[0]);
  EXPECT_EQ(P[6].CalcCp(), q.items[20]);
  auto residual = [&](const ObjectArray<PntPw<double>>& C) {
    double s = 0;
    // The end points are left out, since the curve meets them exactly and they are not part of the
    // minimisation.
    for (int k = 1; k < 20; ++k) s += (oracle::Point(U, C, t.items[k]) - q.items[k]).LengthSq();
    return s;
  };
  const double best = residual(P);
  // Any move of an interior control point makes the fit worse.
  for (int i = 1; i <= 5; ++i)
    for (int axis = 0; axis < 3; ++axis) {
      ObjectArray<PntPw<double>> M = P;
      V3 d;
      // The fit is the minimum of a quadratic function, so a small step either way along any axis
      // must raise the residual. The second move of -2d lands at -d from the fitted point.
      d[axis] = 1e-3;
      M[i].MoveCp(d);
      EXPECT_GT(residual(M), best) << i << " " << axis;
      M[i].MoveCp(d * -2.0);
      EXPECT_GT(residual(M), best) << i << " " << axis;
    }
  // Data on a line is fitted exactly.
  Pts line;
  for (int k = 0; k <= 10; ++k) line.Add(V3(k, 2 * k, -k), 1);
  ObjectArray<PntPw<double>> L;
  BKnot<double> UL;
  ASSERT_TRUE(GlobalCurveAprox(line, 2, 4, UL, L, t));
  for (int k = 0; k <= 10; ++k) EXPECT_LT((oracle::Point(UL, L, t.items[k]) - line.items[k]).Length(), 1e-12);
  // Too few points for the control points asked: refused.
  ObjectArray<PntPw<double>> none;
  // With 11 data points, a last index of 10 would ask for as many control points as there is data.
  EXPECT_FALSE(GlobalCurveAprox(line, 3, 10, UL, none, t));
  EXPECT_EQ(none.count, 0);
}

TEST(GlobalCurveAproxVn, MovesControlPointsAlongDirections) {
  BKnot<double> U = oracle::Knots(2, {0, 0, 0, 0.3, 0.7, 1, 1, 1});
  VectorArray<V4, double> Pw;
  for (int i = 0; i < 5; ++i) Pw.Add(V4(i * 2.0, 0, 0, 2.0), 1);  // Cartesian (i, 0, 0), weight 2
  // Changes the weight but not the place: 3 / 1.5 is still 2. The control points thus stay at
  // Cartesian (i, 0, 0) while the curve becomes truly rational.
  Pw.items[2] = V4(2 * 1.5, 0, 0, 1.5);
  DynamicArray<IdxItem<double>> items;
  U.LegacyIsoIdxT(items, false, false);
  VectorArray<V3, double> Vn;
  for (int i = 0; i < 5; ++i) Vn.Add(V3(0, 1, 0), 1);
  DynamicArray<double> d;
  for (int i = 0; i < 5; ++i) d.Add(0, 1);
  ObjectArray<PntPw<double>> out;
  // The result does not simply mean success. A clamped curve yields false here although out is
  // filled, so the test goes by the contents of out.
  EXPECT_FALSE(GlobalCurveAproxVn(Vn, items, U, d, Pw, out));
  ASSERT_EQ(out.count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(out[i].pw.x, Pw.items[i].x, 1e-15);
    EXPECT_EQ(out[i].pw.w, Pw.items[i].w);
    EXPECT_EQ(out[i].pntId, -1);
  }
  // A constant offset along one direction moves every control point by it.
  for (int i = 0; i < 5; ++i) d.items[i] = 0.5;
  GlobalCurveAproxVn(Vn, items, U, d, Pw, out);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(out[i].CalcCp().y, 0.5, 1e-12) << i;
    EXPECT_NEAR(out[i].CalcCp().x, Pw.items[i].x / Pw.items[i].w, 1e-12) << i;
  }

  // Periodic: one item per distinct point; the wrapped copies follow.
  BKnot<double> C;
  C.AllocDefKnot(2, e_KnotPeriodic, 6);  // 4 distinct points, 6 held
  VectorArray<V4, double> Cw;
  const V3 ring[4] = {V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0), V3(0, -1, 0)};
  // With degree 2 the last two of the six points repeat the first two, which i % 4 provides.
  for (int i = 0; i < 6; ++i) Cw.Add(V4(ring[i % 4].x, ring[i % 4].y, 0, 1), 1);
  DynamicArray<IdxItem<double>> ci;
  C.LegacyIsoIdxT(ci, true, false);
  ASSERT_EQ(ci.count, 4);
  VectorArray<V3, double> up;
  DynamicArray<double> dz;
  for (int i = 0; i < 4; ++i) {
    up.Add(V3(0, 0, 1), 1);
    dz.Add(2, 1);
  }
  EXPECT_TRUE(GlobalCurveAproxVn(up, ci, C, dz, Cw, out));
  ASSERT_EQ(out.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i].CalcCp().z, 2, 1e-12) << i;
  for (int m = 0; m < 2; ++m) EXPECT_EQ(out[4 + m].pw, out[m].pw);
  // Sizes that do not fit: refused, out unchanged.
  ci.count = 3;
  EXPECT_FALSE(GlobalCurveAproxVn(up, ci, C, dz, Cw, out));
  EXPECT_EQ(out.count, 6);
}

namespace {

// The dense route the banded solves replace: the whole basis matrix and LU on it.
bool DenseInterpolate(const Pts& q, const DynamicArray<double>& t, int p, bool closed,
                      VectorArray<V3, double>& X) {
  // The same cap on the degree as in InterpolateBSpline, so that both routes build the same knots.
  const int c = q.count, pp = std::min(p, c - 1);
  BKnot<double> U;
  U.AllocKnotEq98(t, c, pp, closed, false, false);
  DynamicGrid<double> N, R;
  interpfnc::BasisMatrix(N, t, c, U, closed);
  EXPECT_TRUE(R.Alloc(c, 3));
  for (int k = 0; k < c; ++k)
    for (int i = 0; i < 3; ++i) R[k][i] = q.items[k][i];
  return LinearEquationsSolverVec3(N, R, X);
}

Pts RandomPoints(std::mt19937& g, int c) {
  std::uniform_real_distribution<double> v(-5, 5);
  Pts q;
  for (int k = 0; k < c; ++k) q.Add(V3(v(g), v(g), v(g)), 1);
  return q;
}

}  // namespace

TEST(InterpolateBSpline, BandedSolveEqualsTheDenseOne) {
  std::mt19937 g(17);
  for (int trial = 0; trial < 240; ++trial) {
    // Sizes run from 2 to 38 points, and each fortieth trial adds 150 to exercise a long band.
    // Trial 0 has 152 points. Those long trials are even and therefore open.
    const int c = 2 + trial % 37 + (trial % 40 == 0 ? 150 : 0), p = 1 + trial % 3;
    const bool closed = trial % 2 == 1;
    const Pts q = RandomPoints(g, c);
    DynamicArray<double> t;
    ASSERT_TRUE(CalcParamUkEq95(t, q, closed));
    VectorArray<V3, double> X;
    const bool dense = DenseInterpolate(q, t, p, closed, X);
    TestSeg s;
    // Both routes must also agree on which systems cannot be solved.
    ASSERT_EQ(InterpolateBSpline(s, q, t, p, closed), dense) << "trial " << trial;
    if (!dense) continue;
    const int pp = std::min(p, c - 1);
    ASSERT_EQ(s.pts.count, c + (closed ? pp : 0));
    for (int k = 0; k < s.pts.count; ++k) {
      const V3& want = X.items[k < c ? k : k - c];
      // Compared for equality and not within a tolerance: the banded solve has to round exactly as
      // the dense one does, so even a harmless reordering of its arithmetic fails here.
      EXPECT_EQ(s.pts[k].pw.x, want.x) << "trial " << trial << " cp " << k;
      EXPECT_EQ(s.pts[k].pw.y, want.y) << "trial " << trial << " cp " << k;
      EXPECT_EQ(s.pts[k].pw.z, want.z) << "trial " << trial << " cp " << k;
    }
  }
}

TEST(InterpolateRu, BandedSolveEqualsTheDenseOne) {
  std::mt19937 g(23);
  for (int trial = 0; trial < 24; ++trial) {
    const int r = 4 + trial * 3, cols = 1 + trial % 3, p = 1 + trial % 3;
    const bool closed = trial % 2 == 1;
    DynamicGrid<V3> Q;
    EXPECT_TRUE(Q.Alloc(r, cols));
    std::uniform_real_distribution<double> v(-5, 5);
    for (int k = 0; k < r; ++k)
      for (int j = 0; j < cols; ++j) Q[k][j] = V3(v(g), v(g), v(g));
    DynamicArray<double> t;
    for (int k = 0; k <= r; ++k) t.Add(k / double(r), 1);
    BKnot<double> U;
    U.AllocKnotEq98(t, r, p, closed, false, false);
    DynamicGrid<V4> R;
    ASSERT_TRUE(InterpolateRu(R, t, U, closed, Q)) << "trial " << trial;
    DynamicGrid<double> N;
    interpfnc::BasisMatrix(N, t, r, U, closed);
    for (int j = 0; j < cols; ++j) {
      // Each column starts from a fresh copy of N, so whatever the solver does to its matrix
      // cannot reach the next column.
      DynamicGrid<double> A = N, rhs;
      EXPECT_TRUE(rhs.Alloc(r, 3));
      for (int k = 0; k < r; ++k)
        for (int i = 0; i < 3; ++i) rhs[k][i] = Q[k][j][i];
      VectorArray<V3, double> X;
      ASSERT_TRUE(LinearEquationsSolverVec3(A, rhs, X));
      for (int k = 0; k < r; ++k)
        EXPECT_EQ(R[k][j], V4(X.items[k].x, X.items[k].y, X.items[k].z, 1)) << trial;
    }
  }
}

TEST(GlobalCurveAprox, BandedNormalEquationsEqualTheDenseOnes) {
  std::mt19937 g(29);
  for (int trial = 0; trial < 60; ++trial) {
    // Keeps n below m, since the approximation refuses as many control points as data points. For
    // trial 0 that means 9 data points and 3 control points.
    const int m = 8 + trial * 2, n = 2 + trial % (m / 2), p = 1 + trial % 3;
    const Pts q = RandomPoints(g, m + 1);
    BKnot<double> U;
    ObjectArray<PntPw<double>> P;
    DynamicArray<double> t;
    ASSERT_TRUE(GlobalCurveAprox(q, p, n, U, P, t)) << trial;
    // The dense normal equations on the same knots and parameters.
    const int pp = std::min(p, n);
    DynamicGrid<double> N, Nint, NT, NtN, Rk, R;
    EXPECT_TRUE(N.Alloc(m + 1, n + 1));
    for (int k = 0; k <= m; ++k)
      for (int j = 0; j <= n; ++j) N[k][j] = 0;
    // Room for the p + 1 basis values of degree 3, the highest used; they belong to control points
    // s - p to s.
    double b[4];
    for (int k = 0; k <= m; ++k) {
      const int s = U.FindSpan(t.items[k]);
      BasisFuns(b, s, t.items[k], U);
      for (int j = 0; j <= pp; ++j) N[k][s - pp + j] = b[j];
    }
    EXPECT_TRUE(Nint.Alloc(m - 1, n - 1));
    EXPECT_TRUE(NT.Alloc(n - 1, m - 1));
    EXPECT_TRUE(Rk.Alloc(m - 1, 3));
    for (int k = 1; k < m; ++k) {
      for (int j = 1; j < n; ++j) Nint[k - 1][j - 1] = NT[j - 1][k - 1] = N[k][j];
      // The end control points are fixed to the end data points, so their share moves to the
      // right-hand side and only the n - 1 inner ones remain unknown.
      const V3 rk = q.items[k] - q.items[0] * N[k][0] - q.items[m] * N[k][n];
      for (int i = 0; i < 3; ++i) Rk[k - 1][i] = rk[i];
    }
    EXPECT_TRUE(NtN.DotAB(NT, Nint));
    EXPECT_TRUE(R.DotAB(NT, Rk));
    VectorArray<V3, double> X;
    ASSERT_TRUE(LinearEquationsSolverVec3(NtN, R, X));
    ASSERT_EQ(P.count, n + 1);
    // The unknowns start at the second control point, hence the shift by one.
    for (int i = 1; i < n; ++i) EXPECT_EQ(P[i].CalcCp(), X.items[i - 1]) << "trial " << trial << " cp " << i;
  }
}

TEST(GlobalCurveAproxVn, BandedSolveEqualsTheDenseOne) {
  std::mt19937 g(37);
  std::uniform_real_distribution<double> v(-3, 3), w(0.5, 2);
  int solved = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int p = 1 + trial % 3, C = p + 2 + trial;
    const bool periodic = trial % 2 == 1;
    BKnot<double> U;
    U.AllocDefKnot(p, periodic ? e_KnotPeriodic : e_KnotClamped, C);
    VectorArray<V4, double> Pw;
    for (int i = 0; i < C; ++i) {
      const double wi = w(g);
      Pw.Add(V4(v(g) * wi, v(g) * wi, v(g) * wi, wi), 1);
    }
    if (periodic)
      for (int m = 0; m < p; ++m) Pw.items[C - p + m] = Pw.items[m];
    const int q = periodic ? C - p : C;
    DynamicArray<IdxItem<double>> items;
    for (int k = 0; k < q; ++k) {
      IdxItem<double> it;
      it.index = k;
      // The middle of each of q equal parts of the domain. For q = 4 on 0 to 1 these are 0.125,
      // 0.375, 0.625 and 0.875, so no parameter touches an end.
      it.value = U[p] + (U[U.count - p - 1] - U[p]) * (k + 0.5) / q;
      items.Add(it, 1);
    }
    VectorArray<V3, double> Vn;
    DynamicArray<double> d;
    for (int k = 0; k < q; ++k) {
      // The fixed z of 1 keeps the vector from having zero length before it is normalised.
      Vn.Add(UnitVec(V3(v(g), v(g), 1)), 1);
      d.Add(v(g), 1);
    }
    ObjectArray<PntPw<double>> out;
    const bool got = GlobalCurveAproxVn(Vn, items, U, d, Pw, out);
    // The dense system, formed and solved as before.
    DynamicGrid<double> A;
    EXPECT_TRUE(A.Alloc(q, q));
    for (int k = 0; k < q; ++k)
      for (int l = 0; l < q; ++l) A[k][l] = 0;
    double b[4];
    for (int k = 0; k < q; ++k) {
      const double tk = items.items[k].value;
      const int s = U.FindSpan(tk);
      BasisFuns(b, s, tk, U);
      double den = 0;
      for (int j = 0; j <= p; ++j) den += b[j] * Pw.items[s - p + j].w;
      for (int j = 0; j <= p; ++j) {
        const int l = s - p + j, col = l < q ? l : l - q;
        // The rational basis value times the cosine between the two directions: how far a unit
        // move of that control point shifts the curve along direction k. On a periodic curve,
        // points from q on are copies and count towards their originals.
        A[k][col] += b[j] * Pw.items[l].w / den * std::cos(Vn.items[col].Angle(Vn.items[k]));
      }
    }
    DynamicArray<double> rhs = d, x;
    if (!LinearEquationsSolver(A, rhs, x)) {
      EXPECT_FALSE(got) << trial;
      continue;
    }
    // Once solved, the return value is true for periodic curves and false for clamped ones,
    // whereas a failed solve gives false for both.
    EXPECT_EQ(got, periodic) << trial;
    ++solved;
    ASSERT_EQ(out.count, C);
    for (int l = 0; l < q; ++l) {
      const V4& o = Pw.items[l];
      // The move is made in Cartesian space and the weight multiplied back in afterwards, so the
      // weights stay as they were.
      const V3 pos = V3(o.x / o.w, o.y / o.w, o.z / o.w) + Vn.items[l] * x.items[l];
      EXPECT_EQ(out[l].pw, V4(pos.x * o.w, pos.y * o.w, pos.z * o.w, o.w))
          << "trial " << trial << " cp " << l;
    }
  }
  // Unsolvable trials are skipped above, so at least 31 of the 40 must have been compared for the
  // test to count.
  EXPECT_GT(solved, 30);
}

}  // namespace interpolate_b_spline_test
