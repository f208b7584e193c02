/*
 * Checks knot insertion on B-spline curves by comparing curves before and after: the control
 * points and knots may change, the shape may not. InsertCurKnotFnc edits the points and knots in
 * place, so tests copy both first; RefineKnotCurvSegLegacy takes a list of knots and writes to
 * separate outputs. KnotInsert builds such lists, either from kinks that need full multiplicity or
 * from knots one vector has and another lacks. The last test joins the two: its kink list is fed
 * to the refinement, which opens a periodic curve into a clamped one.
 */
#include "geometry/curves/KnotInsert.h"

#include <gtest/gtest.h>

#include <vector>

#include "CurveOracle.h"

namespace knot_insert_test {

using oracle::Knots;
using oracle::MaxDiff;
using oracle::Weighted;
using V3 = Vec3<double>;
using V4 = Vec4<double>;

namespace {

// Copies into a std::vector so that gtest compares and prints the elements; knot vectors and
// KnotInsert lists are passed to it as well.
std::vector<double> Vals(const DynamicArray<double>& a) { return std::vector<double>(a.items, a.items + a.count); }

}  // namespace

TEST(InsertCurKnotFnc, QuadraticExample) {
  BKnot<double> U = Knots(2, {0, 0, 0, 1, 1, 1});
  ObjectArray<PntP<double>> P;
  P.Alloc(3);
  P[0].AllocCp(V3(0, 0, 0), 1);
  P[1].AllocCp(V3(1, 2, 0), 2);
  P[2].AllocCp(V3(2, 0, 0), 3);
  // The insertion overwrites P and U, so the shape check at the end needs these copies.
  ObjectArray<PntP<double>> before = P;
  BKnot<double> U0 = U;
  ASSERT_TRUE((InsertCurKnotFnc<double, PntP<double>, V3>(P, U, 0.5, 1)));
  EXPECT_EQ(Vals(U), (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
  ASSERT_EQ(P.count, 4);
  // At degree 2 the knot 0.5 replaces the middle point by the midpoints of the two legs:
  // (0,0)-(1,2) gives (0.5,1) and (1,2)-(2,0) gives (1.5,1). The halves are exact in binary, so
  // exact comparison holds.
  const V3 want[4] = {V3(0, 0, 0), V3(0.5, 1, 0), V3(1.5, 1, 0), V3(2, 0, 0)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(P[i].pos, want[i]) << i;
  // Moved points keep their references, blended ones start afresh.
  EXPECT_EQ(P[0].pntId, 1);
  EXPECT_EQ(P[1].pntId, -1);
  EXPECT_EQ(P[2].pntId, -1);
  EXPECT_EQ(P[3].pntId, 3);
  EXPECT_LT(MaxDiff(U0, before, U, P), 1e-13);
}

TEST(InsertCurKnotFnc, RepeatedInsertionsReachFullMultiplicity) {
  BKnot<double> U = Knots(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1});
  ObjectArray<PntPw<double>> P = Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 0.5), V4(5, 1, 0, 1)});
  const BKnot<double> U0 = U;
  const ObjectArray<PntPw<double>> P0 = P;
  // 0.4 starts with multiplicity 1, so three insertions bring it to 4, which is degree + 1.
  for (int m = 2; m <= 4; ++m) {
    ASSERT_TRUE((InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, 0.4, 2)));
    EXPECT_EQ(U.CalcKinkTOrder(0.4), m);
    // Compares with the curve from before the loop, not the previous step, so errors that build up
    // over the insertions would show.
    EXPECT_LT(MaxDiff(U0, P0, U, P), 1e-12) << "multiplicity " << m;
  }
  // At full multiplicity the curve passes through a control point.
  EXPECT_LT((oracle::Point(U, P, 0.4) - P[4].CalcCp()).Length(), 1e-12);
  // Random-ish knots keep the shape too.
  for (double u : {0.05, 0.93, 0.5, 0.05, 0.7}) ASSERT_TRUE((InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, u, 1)));
  EXPECT_LT(MaxDiff(U0, P0, U, P), 1e-12);
  // Points = knots - degree - 1 must survive the insertions: 9 knots and 5 points grow by 3 and
  // then 5 to 17 and 13.
  EXPECT_EQ(P.count, U.count - 4);
  // Outside the domain, or at the end of a clamped vector: refused, nothing changes.
  const int n = P.count;
  EXPECT_FALSE((InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, 1.0, 1)));
  EXPECT_FALSE((InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, -0.1, 1)));
  EXPECT_EQ(P.count, n);
}

TEST(InsertCurKnotFnc, PeriodicStaysPeriodic) {
  // Covers the middle of the domain, places near both ends, and the two ends themselves, 2 and 7,
  // which are the same point of the closed curve.
  for (double u : {2.5, 2.0, 6.5, 4.0, 7.0}) {
    BKnot<double> U;
    ObjectArray<PntPw<double>> P;
    oracle::PeriodicCubic(U, P);
    const BKnot<double> U0 = U;
    const ObjectArray<PntPw<double>> P0 = P;
    ASSERT_TRUE((InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, u, 1))) << u;
    EXPECT_EQ(U.count, U0.count + 1);
    oracle::ExpectPeriodic(U, P);
    // With degree 3 the domain starts at index 3. Inserting at 2 or 7 could shift another value
    // into that slot, which would move the start of the curve.
    EXPECT_EQ(U[3], 2) << "the domain keeps its start, u " << u;
    EXPECT_LT(MaxDiff(U0, P0, U, P), 1e-12) << "u " << u;
  }
  // The seam is the domain start.
  BKnot<double> U;
  ObjectArray<PntPw<double>> P;
  oracle::PeriodicCubic(U, P);
  ASSERT_TRUE((InsertCurKnotFnc<double, PntPw<double>, V4>(P, U, 7.0, 1)));
  // Inserting at 7 raises the multiplicity at 2, because both values name the seam.
  EXPECT_EQ(U.CalcKinkTOrder(2), 2);
}

TEST(KnotInsert, KinksAndUnions) {
  KnotInsert<double> list;
  DynamicArray<double> none;
  list.AddKinks(Knots(2, {0, 0, 0, 1, 1, 1}), none);
  // Clamped ends already stand degree + 1 times, so nothing is listed and neither flag is set.
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(list.startKinkAdded);
  EXPECT_FALSE(list.endKinkAdded);

  DynamicArray<double> ts;
  ts.Add(0.5, 1);
  ts.Add(1.0, 1);
  ts.Add(9.0, 1);  // outside: dropped
  ts.Add(0.0, 1);  // domain start: skipped
  list.AddKinks(Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), ts);
  // Full multiplicity at degree 2 is 3 and 0.5 stands once, so two copies are listed. The domain
  // end 1.0 already stands three times and adds none.
  EXPECT_EQ(Vals(list), (std::vector<double>{0.5, 0.5}));

  BKnot<double> U;
  U.AllocDefKnot(2, e_KnotPeriodic, 5);  // -2 .. 5, domain 0..3
  list.Reset();
  list.AddKinks(U, none);
  // In a periodic vector the domain ends 0 and 3 stand once each, so both need two more copies,
  // and the flags record that the ends were opened.
  EXPECT_EQ(Vals(list), (std::vector<double>{0, 0, 3, 3}));
  EXPECT_TRUE(list.startKinkAdded);
  EXPECT_TRUE(list.endKinkAdded);
  list.AddKinks(U, none);
  // Copies already in the list count towards the multiplicity, so a second call adds nothing.
  EXPECT_EQ(list.count, 4);

  KnotInsert<double> u;
  BKnot<double> a = Knots(2, {0, 0, 0, 1, 1, 1}), b = Knots(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1});
  EXPECT_EQ(u.AddKnot(a, a), 0);
  // The result counts the knots of b that a lacks, by multiplicity: 0.5 stands twice in b and not
  // at all in a.
  EXPECT_EQ(u.AddKnot(a, b), 2);
  EXPECT_EQ(Vals(u), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(u.AddKnot(a, b), 0);  // already listed
  KnotInsert<double> m;
  // The higher degree repeats the end knots once more, but that is not counted as a difference;
  // 0.2 and 0.9 are.
  EXPECT_EQ(m.AddKnot(Knots(2, {0, 0, 0, 0.3, 0.7, 1, 1, 1}), Knots(3, {0, 0, 0, 0, 0.2, 0.3, 0.7, 0.9, 1, 1, 1, 1})), 2);
  EXPECT_EQ(Vals(m), (std::vector<double>{0.2, 0.9}));

  KnotInsert<double> l;
  EXPECT_EQ(l.AddKnotLegacy(Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), Knots(2, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1})), 2);
  EXPECT_EQ(Vals(l), (std::vector<double>{0.25, 0.75}));
}

TEST(RefineKnotCurvSegLegacy, KeepsShape) {
  BKnot<double> U = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}), Ubar;
  ObjectArray<PntPw<double>> P = Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 3), V4(3, 2, 1, 1), V4(4, 0, 0, 1)}), Q;
  DynamicArray<double> X;
  for (double x : {0.25, 0.5, 0.75}) X.Add(x, 1);
  RefineKnotCurvSegLegacy(U, P, X, Ubar, Q);
  // Each inserted knot adds one control point: 4 + 3 = 7.
  EXPECT_EQ(Q.count, 7);
  EXPECT_EQ(Vals(Ubar), (std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}));
  EXPECT_LT(MaxDiff(U, P, Ubar, Q), 1e-12);
  EXPECT_EQ(Q[0].pntId, 100);
  // The last of four input points has id 103; end points pass through with their ids, while the
  // blended Q[3] has none.
  EXPECT_EQ(Q[6].pntId, 103);
  EXPECT_EQ(Q[3].pntId, -1);
  // Repeated and existing knots.
  BKnot<double> U2 = Knots(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1}), U3;
  ObjectArray<PntPw<double>> P2 = Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 0.5), V4(5, 1, 0, 1)}), Q2;
  DynamicArray<double> X2;
  // 0.3 already stands once, so two more copies take it to 3, full multiplicity at degree 2. 0.8
  // is new and comes twice.
  for (double x : {0.1, 0.3, 0.3, 0.8, 0.8}) X2.Add(x, 1);
  RefineKnotCurvSegLegacy(U2, P2, X2, U3, Q2);
  EXPECT_EQ(Q2.count, P2.count + 5);
  EXPECT_LT(MaxDiff(U2, P2, U3, Q2), 1e-12);
}

TEST(RefineKnotCurvSegLegacy, KinksOpenAPeriodicCurve) {
  BKnot<double> U, Ubar;
  ObjectArray<PntPw<double>> P, Q;
  oracle::PeriodicCubic(U, P);
  KnotInsert<double> list;
  DynamicArray<double> ts;
  ts.Add(4.0, 1);
  list.AddKinks(U, ts);
  RefineKnotCurvSegLegacy(U, P, list, Ubar, Q);
  EXPECT_LT(MaxDiff(U, P, Ubar, Q), 1e-12);
  // Dropping the p points and knots beyond each flagged end leaves a clamped curve.
  const int p = 3;
  // Cropping the points by p at both ends must go with dropping p knots at both ends below, or the
  // count rule points = knots - p - 1 breaks.
  CropIntervalArray(Q, p, Q.count - 2 * p);
  BKnot<double> open;
  open.degree = p;
  for (int i = p; i < Ubar.count - p; ++i) open.Add(Ubar[i], 1);
  EXPECT_EQ(open[0], open[p]);
  EXPECT_EQ(Q.count, open.count - p - 1);
  EXPECT_LT(MaxDiff(U, P, open, Q), 1e-12);
}

}  // namespace knot_insert_test
