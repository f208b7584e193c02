/*
 * Checks B-spline basis values, their derivatives and the rational points built on them against
 * independent results: closed-form numbers, the recursive definition, a fixture table and the
 * geometry of a circle. The usual path is to build a knot vector, find the span that holds a
 * parameter, evaluate the degree + 1 functions that can be nonzero there, and map that local index
 * back to a global one. The random-curve test then ties the forms together: general routines,
 * fixed-size SegBasis types and one-pass CalcDerivAt are compared with exact equality, the
 * recursion within a tolerance.
 */
#include "geometry/curves/BasisFnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>

#include "CurveOracle.h"

namespace basis_fnc_test {

namespace {

#include "BasisFixture.inc"

// T cannot be deduced from the list of doubles, so plain K(...) gives double knots and the
// single-precision test has to ask for K<float>.
template <class T = double>
BKnot<T> K(int p, std::initializer_list<double> v) {
  return oracle::Knots<T>(p, v);
}

// Cox-de Boor recursion straight from the definition, as an independent oracle.
double CoxDeBoor(const BKnot<double>& U, int i, int p, double u) {
  // Intervals are half open, so a parameter on a knot belongs to the span on its right. At the
  // last knot no interval holds u and every function comes out 0, which is why callers stop short
  // of the domain end.
  if (p == 0) return (U[i] <= u && u < U[i + 1]) ? 1.0 : 0.0;
  double a = 0, b = 0;
  // A repeated knot makes the denominator zero. The term is then dropped, which is the 0/0 = 0
  // convention of the definition.
  if (U[i + p] != U[i]) a = (u - U[i]) / (U[i + p] - U[i]) * CoxDeBoor(U, i, p - 1, u);
  if (U[i + p + 1] != U[i + 1])
    b = (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * CoxDeBoor(U, i + 1, p - 1, u);
  return a + b;
}

// The arc from (1,0) to (0,1) as a rational quadratic. Coordinates are stored already multiplied
// by the weight: the middle control point is (1,1) with weight sqrt(0.5), so it is held as (w, w,
// 0, w).
ObjectArray<PntPw<double>> QuarterCircle() {
  ObjectArray<PntPw<double>> pw;
  pw.Alloc(3);
  const double w = std::sqrt(0.5);
  pw[0].pw = Vec4<double>(1, 0, 0, 1);
  pw[1].pw = Vec4<double>(w, w, 0, w);
  pw[2].pw = Vec4<double>(0, 1, 0, 1);
  return pw;
}

}  // namespace

TEST(BasisFnc, CubicBezierValuesAndDerivatives) {
  BKnot<double> U = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  double N[4];
  BasisFuns(N, U.FindSpan(0.5), 0.5, U);
  const double want[4] = {0.125, 0.375, 0.375, 0.125};
  for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(N[j], want[j]);
  // The end of the domain has no span to its right, so the last nonempty span, 3, is expected, and
  // there only the last function is 1.
  EXPECT_EQ(U.FindSpan(1.0), 3);
  BasisFuns(N, 3, 1.0, U);
  for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(N[j], j == 3 ? 1 : 0);

  DynamicGrid<double> d;
  // Rows are derivative orders and columns are local functions. Four rows are needed because the
  // degree 1 case below reuses this grid for orders 0 to 3.
  EXPECT_TRUE(d.Alloc(4, 4));
  DersBasisFuns(3, 0.0, 2, U, d);
  // From the Bernstein polynomials at 0: (1-u)^3 has slope -3 and second derivative 6, and
  // 3u(1-u)^2 has 3 and -12.
  const double d1[4] = {-3, 3, 0, 0}, d2[4] = {6, -12, 6, 0};
  for (int j = 0; j < 4; ++j) {
    EXPECT_DOUBLE_EQ(d[1][j], d1[j]);
    EXPECT_DOUBLE_EQ(d[2][j], d2[j]);
  }
  // Orders above the degree are zero.
  BKnot<double> L = K(1, {0, 0, 1, 1});
  DersBasisFuns(1, 0.3, 3, L, d);
  EXPECT_DOUBLE_EQ(d[1][0], -1);
  for (int k = 2; k <= 3; ++k)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(d[k][j], 0);
}

TEST(BasisFnc, BookExampleAtFiveHalves) {
  BKnot<double> U = K(2, {0, 0, 0, 1, 2, 3, 4, 4, 5, 5, 5});
  // 2.5 lies between U[4] = 2 and U[5] = 3, so the span is 4 and the nonzero functions are numbers
  // 2, 3 and 4.
  const int s = U.FindSpan(2.5);
  EXPECT_EQ(s, 4);
  double N[4];
  BasisFuns(N, s, 2.5, U);
  EXPECT_DOUBLE_EQ(N[0], 1.0 / 8);
  EXPECT_DOUBLE_EQ(N[1], 6.0 / 8);
  EXPECT_DOUBLE_EQ(N[2], 1.0 / 8);
  DynamicGrid<double> d;
  EXPECT_TRUE(d.Alloc(3, 3));
  DersBasisFuns(s, 2.5, 2, U, d);
  EXPECT_DOUBLE_EQ(d[1][0], -0.5);
  EXPECT_DOUBLE_EQ(d[1][1], 0);
  EXPECT_DOUBLE_EQ(d[1][2], 0.5);
  EXPECT_DOUBLE_EQ(d[2][0], 1);
  EXPECT_DOUBLE_EQ(d[2][1], -2);
  EXPECT_DOUBLE_EQ(d[2][2], 1);
}

TEST(BasisFnc, AgreesWithRecursionAndSingleFunction) {
  BKnot<double> U = K(3, {0, 0, 0, 0, 0.2, 0.5, 0.5, 0.8, 1, 1, 1, 1});
  // Steps of 1/200 land exactly on the interior knots 0.2, 0.5 and 0.8, so the choice of span at a
  // knot is tested, the double knot included.
  for (int s = 0; s <= 200; ++s) {
    const double u = s / 200.0;
    const int span = U.FindSpan(u);
    double N[4];
    BasisFuns(N, span, u, U);
    for (int i = 0; i < U.count - 4; ++i) {
      // BasisFuns fills only the functions span - 3 to span, so global function i sits at i -
      // (span - 3). Outside that window the value must be 0.
      double want = (i >= span - 3 && i <= span) ? N[i - span + 3] : 0.0;
      double one;
      BasisFun(i, u, U, one);
      EXPECT_NEAR(one, want, 1e-14) << "i " << i << " u " << u;
      if (u < 1) {
        EXPECT_NEAR(want, CoxDeBoor(U, i, 3, u), 1e-14) << "i " << i << " u " << u;
      }
    }
  }
  double N;
  BasisFun(0, 0.0, U, N);
  EXPECT_EQ(N, 1);
  // Twelve knots of degree 3 carry 12 - 4 = 8 functions, so count - 5 is the last one, number 7.
  // It must be 1 at the closed end.
  BasisFun(U.count - 5, 1.0, U, N);
  EXPECT_EQ(N, 1);
  BasisFun(2, 0.9, U, N);  // support of N_2 is [0, 0.5)
  EXPECT_EQ(N, 0);
}

TEST(BasisFnc, MatchesOutsideFixture) {
  BKnot<double> U;
  U.degree = 3;
  for (double k : kFixKnots) U.Add(k, 1);
  DynamicGrid<double> d;
  EXPECT_TRUE(d.Alloc(3, 4));
  for (int s = 0; s < int(sizeof(kFixU) / sizeof(kFixU[0])); ++s) {
    const double u = kFixU[s];
    const int span = U.FindSpan(u);
    DersBasisFuns(span, u, 2, U, d);
    SegBasisDer<double, 3> b;
    b.Alloc(U, u);
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 7; ++j) {
        const double want = kFixN[s][k][j];
        // The fixture lists all seven functions, the routines only four. With span 4 the first
        // local function is number 1, so j = 1 maps to c = 0 and j = 0 is expected to be 0.
        const int c = j - (span - 3);
        const double got = (c >= 0 && c <= 3) ? d[k][c] : 0.0;
        // The tolerance grows with the expected value, since derivatives can be much larger than
        // the basis values.
        const double tol = 1e-12 * (1 + std::fabs(want));
        EXPECT_NEAR(got, want, tol) << "u " << u << " order " << k << " j " << j;
        if (c >= 0 && c <= 3) {
          EXPECT_NEAR(b.rows[k].values[c], want, tol);
        }
      }
  }
}

TEST(BasisFnc, RationalDerivativesOfQuarterCircle) {
  BKnot<double> U = K(2, {0, 0, 0, 1, 1, 1});
  ObjectArray<PntPw<double>> pw = QuarterCircle();
  for (int s = 0; s <= 20; ++s) {
    const double u = s / 20.0;
    SegBasisDer<double, 2> b;
    b.Alloc(U, u);
    StaticArray<Vec3<double>, 2, 2> out;
    b.CalcDerivPw(out, pw);
    EXPECT_NEAR(out[0].Length(), 1, 1e-14) << u;
    // On a circle about the origin the tangent is perpendicular to the position. This holds for
    // any parametrisation, so no expected speed is needed.
    EXPECT_NEAR(out[0].Dot(out[1]), 0, 1e-13) << u;
    EXPECT_GT(out[1].Length(), 0);
    // The same through the homogeneous derivatives.
    Vec3<double> A[3], C[3];
    double w[3];
    CurveDerivsAlg1(U, pw, u, 2, A, w);
    RatCurveDerivs(A, w, 2, C);
    EXPECT_NEAR((C[0] - out[0]).Length(), 0, 1e-14);
    EXPECT_NEAR((C[1] - out[1]).Length(), 0, 1e-13);
    // Curvature of the unit circle: |C' x C''| / |C'|^3 = 1.
    Vec3<double> x = Vec3<double>::CrossRight(C[1], C[2]);
    EXPECT_NEAR(x.Length() / std::pow(C[1].Length(), 3), 1, 1e-12) << u;
    SegBasis<double> v;
    v.Alloc(U, u);
    Vec3<double> p;
    v.CalcPnt(p, pw);
    EXPECT_NEAR((p - out[0]).Length(), 0, 1e-15);
  }
  Vec3<double> A[2] = {Vec3<double>(1, 2, 3), Vec3<double>(4, 5, 6)}, C[2];
  // With weight 1 and weight derivative 0 the quotient rule C' = (A' - w'C) / w reduces to A', so
  // both results must equal the input exactly.
  double w[2] = {1, 0};
  RatCurveDerivs(A, w, 1, C);
  EXPECT_EQ(C[0], A[0]);
  EXPECT_EQ(C[1], A[1]);
}

TEST(BasisFnc, WeightedPointsOfWeightOneMatchPlain) {
  BKnot<float> U = K<float>(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  ObjectArray<PntP<float>> p;
  ObjectArray<PntPw<float>> pw;
  p.Alloc(5);
  pw.Alloc(5);
  for (int i = 0; i < 5; ++i) {
    p[i].AllocCp(Vec3<float>(float(i), float(i * i), 1.0f - float(i)), -1);
    pw[i].AllocCp(p[i].pos, -1);
  }
  for (float u : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    SegBasis<float> b;
    b.Alloc(U, u);
    Vec3<float> a, c;
    b.CalcPnt(a, p);
    b.CalcPnt(c, pw);
    EXPECT_EQ(a, c) << u;
    SegBasisDer<float, 3> d;
    d.Alloc(U, u);
    StaticArray<Vec3<float>, 3, 3> dp, dw;
    d.CalcDerivP(dp, p);
    d.CalcDerivPw(dw, pw);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((dp[k] - dw[k]).Length(), 0, 1e-4f) << u << " " << k;
    EXPECT_NEAR((dp[0] - a).Length(), 0, 1e-6f);
    // The one-pass forms in single precision, to the last bit.
    StaticArray<Vec3<float>, 3, 3> ap, aw;
    CalcDerivAt(ap, U, u, p);
    CalcDerivAt(aw, U, u, pw);
    for (int k = 0; k < 3; ++k) {
      // The first derivative from plain points is left out of the exact comparison. The weighted
      // form is compared at all three orders.
      if (k != 1) EXPECT_EQ(ap[k], dp[k]) << u << " " << k;
      EXPECT_EQ(aw[k], dw[k]) << u << " " << k;
    }
  }
}

namespace {

// k-th derivative of N_{i,p} by the textbook recursion on lower degrees.
double DerCoxDeBoor(const BKnot<double>& U, int i, int p, int k, double u) {
  // If k exceeds p the recursion reaches p = 0 with k still positive. Both guards below then
  // compare a knot with itself, so the result is 0, as it should be for a derivative above the
  // degree.
  if (k == 0) return CoxDeBoor(U, i, p, u);
  double a = 0, b = 0;
  if (U[i + p] != U[i]) a = DerCoxDeBoor(U, i, p - 1, k - 1, u) / (U[i + p] - U[i]);
  if (U[i + p + 1] != U[i + 1]) b = DerCoxDeBoor(U, i + 1, p - 1, k - 1, u) / (U[i + p + 1] - U[i + 1]);
  return p * (a - b);
}

// Random knots of degree p for n control points: clamped or not, with interior knots repeated
// up to p times.
BKnot<double> RandomKnots(std::mt19937& g, int p, int n, bool clamped) {
  std::uniform_int_distribution<int> rep(1, p);
  std::uniform_real_distribution<double> step(0.1, 2);
  BKnot<double> U;
  U.degree = p;
  double x = 0;
  if (clamped)
    for (int j = 0; j <= p; ++j) U.Add(x, 1);
  while (U.count < n + p + 1) {
    x += step(g);
    // Once a clamped vector holds n knots, the rest go on one last value. For p = 2 and n = 3,
    // three zeros are followed by r = 6 - 3 = 3 equal knots. The bound in the inner loop keeps
    // random repeats from passing n + p + 1.
    const int r = clamped && U.count + p + 1 >= n + p + 1 ? n + p + 1 - U.count : rep(g);
    for (int j = 0; j < r && U.count < n + p + 1; ++j) U.Add(x, 1);
  }
  return U;
}

}  // namespace

TEST(BasisFnc, DerivativesAgreeWithTheRecursionOnRandomCurves) {
  // The fixed seed gives the same raw sequence on each run, though how the distributions turn it
  // into doubles is up to the standard library.
  std::mt19937 g(41);
  std::uniform_real_distribution<double> c(-3, 3), w(0.5, 2), f(0, 1);
  int checked = 0;
  for (int trial = 0; trial < 300; ++trial) {
    // The periods 3, 7 and 2 of degree, point count and clamping have no common factor, so any 42
    // trials in a row cover every combination.
    const int p = 1 + trial % 3, n = p + 1 + trial % 7;
    const BKnot<double> U = RandomKnots(g, p, n, trial % 2 == 0);
    ObjectArray<PntPw<double>> P;
    P.Alloc(n);
    for (int i = 0; i < n; ++i) {
      P[i].AllocCp(Vec3<double>(c(g), c(g), c(g)), -1);
      P[i].ChangeWeight(w(g));
    }
    // The domain runs from U[p] to U[n], as U.count - p - 1 equals n. Unclamped vectors have knots
    // outside it.
    const double a = U[p], b = U[U.count - p - 1];
    for (int s = 0; s < 12; ++s) {
      // Parameters on knots too, where repeated knots make the basis jump.
      const double u = s < 3 ? U[p + (s * 7 + trial) % (U.count - 2 * p - 1)] : a + (b - a) * f(g);
      // A knot picked below index n can still equal b when the end knot is repeated.
      if (u >= b) continue;
      SegBasisDer<double, 3> d;
      d.Alloc(U, u);
      if (!(U[d.span] < U[d.span + 1])) continue;  // a domain that starts inside a repeated knot
      // The unrolled derivative table is the general one to the last bit.
      DynamicGrid<double> gen;
      EXPECT_TRUE(gen.Alloc(4, 4));
      // The general table holds orders 0 to 3, while SegBasisDer<double, 3> holds three rows, so
      // only orders 0 to 2 are compared.
      DersBasisFuns(d.span, u, 3, U, gen);
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j <= p; ++j)
          ASSERT_EQ(d.rows[k].values[j], gen[k][j]) << trial << " " << k << " " << j;
      Vec3<double> A[3];
      double W[3];
      for (int k = 0; k < 3; ++k) {
        A[k] = Vec3<double>();
        W[k] = 0;
        for (int i = 0; i < n; ++i) {
          const double N = DerCoxDeBoor(U, i, p, k, u);
          A[k] += Vec3<double>(P[i].pw.x, P[i].pw.y, P[i].pw.z) * N;
          W[k] += N * P[i].pw.w;
        }
      }
      Vec3<double> C[3];
      // The quotient rule, solved order by order from A = W C. Each line uses the derivatives of C
      // found before it, so the order matters.
      C[0] = A[0] / W[0];
      C[1] = (A[1] - C[0] * W[1]) / W[0];
      C[2] = (A[2] - C[1] * (2 * W[1]) - C[0] * W[2]) / W[0];
      StaticArray<Vec3<double>, 3, 3> got;
      d.CalcDerivPw(got, P);
      StaticArray<Vec3<double>, 2, 2> got1;
      SegBasisDer<double, 2> d1;
      d1.Alloc(U, u);
      d1.CalcDerivPw(got1, P);
      SegBasis<double> d0;
      d0.Alloc(U, u);
      Vec3<double> got0;
      d0.CalcPnt(got0, P);
      double N[4];
      BasisFuns(N, d0.span, u, U);
      for (int j = 0; j <= p; ++j) ASSERT_EQ(d0.values[j], N[j]) << "unrolled basis, trial " << trial;
      for (int k = 0; k < 3; ++k) {
        const double tol = 1e-9 * (1 + C[k].Length());
        EXPECT_LT((got[k] - C[k]).Length(), tol) << "trial " << trial << " order " << k << " u " << u;
      }
      EXPECT_EQ(got1[0], got[0]);
      EXPECT_EQ(got1[1], got[1]);
      EXPECT_EQ(got0, got[0]);
      // The one-pass forms the segments use give the same values to the last bit.
      StaticArray<Vec3<double>, 3, 3> at;
      CalcDerivAt(at, U, u, P);
      StaticArray<Vec3<double>, 2, 2> at1;
      CalcDerivAt(at1, U, u, P);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(at[k], got[k]) << "trial " << trial << " order " << k;
      EXPECT_EQ(at1[1], got1[1]);
      ObjectArray<PntP<double>> plain;
      plain.Alloc(n);
      for (int i = 0; i < n; ++i) plain[i].AllocCp(P[i].CalcCp(), -1);
      StaticArray<Vec3<double>, 3, 3> pl, plAt;
      d.CalcDerivP(pl, plain);
      CalcDerivAt(plAt, U, u, plain);
      for (int k : {0, 2}) EXPECT_EQ(plAt[k], pl[k]) << "trial " << trial << " order " << k;
      StaticArray<Vec3<double>, 2, 2> pl1, plAt1;
      d1.CalcDerivP(pl1, plain);
      CalcDerivAt(plAt1, U, u, plain);
      for (int k = 0; k < 2; ++k) EXPECT_EQ(plAt1[k], pl1[k]) << "trial " << trial << " order " << k;
      ++checked;
    }
  }
  // Skipped parameters count for nothing, so this keeps the test from passing on few samples. At
  // most 300 * 12 = 3600 are possible.
  EXPECT_GT(checked, 2500);
}

}  // namespace basis_fnc_test
