/*
 * Checks knot removal mostly by inserting a knot and taking it out again, which must restore both
 * knots and control points. Remove and Insert fix the template arguments for curves held in a
 * plain array; the grid test runs the same function over rows of a surface. Curve shape is
 * compared by the oracle helpers, control points in homogeneous coordinates.
 */
#include "geometry/curves/RemoveCurvKnotFnc.h"

#include <gtest/gtest.h>

#include "CurveOracle.h"
#include "geometry/curves/KnotInsert.h"

namespace remove_curv_knot_fnc_test {

using oracle::Knots;
using oracle::MaxDiff;
using oracle::Weighted;
using V3 = Vec3<double>;
using V4 = Vec4<double>;
using Line = ObjectArray<PntPw<double>>;

namespace {

// Here r is the index of the last occurrence of the knot, s its multiplicity and num how many to
// take out. The result is the number removed. Flag 1 updates the points, flag 2 the knots, 3 both.
int Remove(Line& P, BKnot<double>& U, int r, int s, int num, int flags) {
  return RemoveCurvKnotFnc<double, Line, V4>(P, U, r, s, num, flags);
}

bool Insert(Line& P, BKnot<double>& U, double u) { return InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, u, 1); }

// Largest distance in homogeneous space, weights included. The loop runs over a, so b must hold at
// least as many points.
double MaxPointDiff(const Line& a, const Line& b) {
  double worst = 0;
  for (int i = 0; i < a.count; ++i) {
    const V4 &x = a[i].pw, &y = b[i].pw;
    const V4 d(x.x - y.x, x.y - y.y, x.z - y.z, x.w - y.w);
    worst = std::max(worst, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w));
  }
  return worst;
}

}  // namespace

TEST(RemoveCurvKnotFnc, UndoesAnInsertion) {
  BKnot<double> U = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  Line P = Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 1)});
  const BKnot<double> U0 = U;
  const Line P0 = P;
  ASSERT_TRUE(Insert(P, U, 0.5));
  // The inserted 0.5 follows the four leading zeros, so it sits at index 4.
  EXPECT_EQ(Remove(P, U, 4, 1, 1, 3), 1);
  EXPECT_TRUE(U.IsEqualKnot(U0));
  ASSERT_EQ(P.count, 4);
  EXPECT_LT(MaxPointDiff(P, P0), 1e-13);

  // A double knot, removed twice.
  ASSERT_TRUE(Insert(P, U, 0.3));
  ASSERT_TRUE(Insert(P, U, 0.3));
  // The two copies of 0.3 sit at indices 4 and 5; r names the later one.
  EXPECT_EQ(Remove(P, U, 5, 2, 2, 3), 2);
  EXPECT_TRUE(U.IsEqualKnot(U0));
  EXPECT_LT(MaxPointDiff(P, P0), 1e-12);

  // Interior knots of a longer curve.
  BKnot<double> W = Knots(2, {0, 0, 0, 0.2, 0.5, 0.7, 1, 1, 1});
  Line Q = Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 0.5), V4(5, 1, 0, 1), V4(6, 3, 1, 1)});
  const BKnot<double> W0 = W;
  const Line Q0 = Q;
  ASSERT_TRUE(Insert(Q, W, 0.6));
  EXPECT_EQ(Remove(Q, W, 5, 1, 1, 3), 1);
  EXPECT_TRUE(W.IsEqualKnot(W0));
  EXPECT_LT(MaxDiff(W0, Q0, W, Q), 1e-12);
}

TEST(RemoveCurvKnotFnc, AlwaysRemovesAndHonoursFlags) {
  BKnot<double> U = Knots(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1});
  const Line P0 = Weighted({V4(0, 0, 0, 1), V4(1, 5, 0, 1), V4(2, -3, 0, 1), V4(3, 4, 0, 1), V4(4, 0, 0, 1)});
  Line P = P0;
  EXPECT_EQ(Remove(P, U, 4, 1, 0, 3), 0);
  EXPECT_EQ(U.count, 8);
  EXPECT_EQ(MaxPointDiff(P, P0), 0);
  // Not removable without change: removed all the same.
  EXPECT_EQ(Remove(P, U, 4, 1, 1, 3), 1);
  EXPECT_EQ(U.count, 7);
  EXPECT_EQ(P.count, 4);
  // A clear change in shape shows that the knot was needed and that removal applies no tolerance
  // test.
  EXPECT_GT(MaxDiff(Knots(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1}), P0, U, P), 0.1);

  BKnot<double> A = Knots(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1});
  Line Pa = P0;
  // With flag 1 the points drop from 5 to 4 while all 8 knots stay. The next call takes the
  // opposite half, starting from those untouched knots.
  Remove(Pa, A, 4, 1, 1, 1);
  EXPECT_EQ(A.count, 8);
  EXPECT_EQ(Pa.count, 4);
  BKnot<double> B = A;
  Line Pb = P0;
  Remove(Pb, B, 4, 1, 1, 2);
  EXPECT_EQ(B.count, 7);
  EXPECT_EQ(MaxPointDiff(Pb, P0), 0);
  EXPECT_EQ(Pb.count, 5);
  // Outside the knot vector: refused.
  EXPECT_EQ(Remove(Pb, B, 1, 1, 1, 3), 0);
  EXPECT_EQ(Remove(Pb, B, 40, 1, 1, 3), 0);
}

TEST(RemoveCurvKnotFnc, GridLinesMatchCurves) {
  BKnot<double> U = Knots(2, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1});
  const int nU = 3, nV = 6;
  DynamicGrid<PntPw<double>> g;
  EXPECT_TRUE(g.Alloc(nU, nV));
  Line rows[nU];
  for (int i = 0; i < nU; ++i) {
    rows[i].Alloc(nV);
    for (int j = 0; j < nV; ++j) {
      rows[i][j].AllocCp(V3(j, i + 0.3 * j * j, i * j), -1);
      rows[i][j].ChangeWeight(1 + 0.1 * j);
      g[i][j] = rows[i][j];
    }
  }
  BKnot<double> Ug = U;
  for (int i = 0; i < nU; ++i) {
    GridMArrayV<PntPw<double>> line(g, i);
    // The rows share one knot vector, so only the last may shorten it. If an earlier row did,
    // index 4 would name 0.75 instead of 0.5 for the rows after it.
    EXPECT_EQ((RemoveCurvKnotFnc<double, GridMArrayV<PntPw<double>>, V4>(line, Ug, 4, 1, 1, i == nU - 1 ? 3 : 1)), 1);
  }
  // Working through a row view cannot narrow the grid itself, so the spare last column is cut once
  // all rows are done.
  g.ResetV(nV - 1);
  for (int i = 0; i < nU; ++i) {
    BKnot<double> Ur = U;
    Remove(rows[i], Ur, 4, 1, 1, 3);
    EXPECT_TRUE(Ur.IsEqualKnot(Ug));
    // Exact equality holds because both sides run the same arithmetic on the same input.
    for (int j = 0; j < nV - 1; ++j) EXPECT_EQ(g[i][j].pw, rows[i][j].pw) << i << " " << j;
  }
}

TEST(RemoveCurvKnotFnc, PeriodicKeepsRepeatsAndOuterKnots) {
  for (double u : {2.5, 6.5, 4.0}) {
    BKnot<double> U;
    Line P;
    oracle::PeriodicCubic(U, P);
    const BKnot<double> U0 = U;
    const Line P0 = P;
    ASSERT_TRUE(Insert(P, U, u));
    int r = -1;
    // Exact comparison is enough to find a value just inserted. The loop does not stop at the
    // first hit, so r ends on the last occurrence.
    for (int i = 0; i < U.count; ++i)
      if (U[i] == u) r = i;
    ASSERT_GT(r, 0);
    EXPECT_EQ(Remove(P, U, r, 1, 1, 3), 1) << u;
    oracle::ExpectPeriodic(U, P);
    // Checks every knot, including those outside the base period, which must be kept in step with
    // the inner ones.
    for (int i = 0; i < U.count; ++i) EXPECT_NEAR(U[i], U0[i], 1e-12) << "u " << u << " knot " << i;
    EXPECT_LT(MaxDiff(U0, P0, U, P), 1e-11) << u;
  }
}

}  // namespace remove_curv_knot_fnc_test
