/*
 * Checks that raising the degree of a curve leaves its shape alone. Small cases are compared with
 * control points worked out by hand; curves with interior knots and weights are compared with the
 * source curve through the oracle helpers. The function fills the new points and knots and returns
 * false for a target degree it does not accept.
 */
#include "geometry/curves/DegreeElevateSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CurveOracle.h"

namespace degree_elevate_seg_test {

using oracle::Knots;
using oracle::MaxDiff;
using oracle::Weighted;
using V3 = Vec3<double>;
using V4 = Vec4<double>;
using Line = ObjectArray<PntPw<double>>;

namespace {

std::vector<double> Vals(const DynamicArray<double>& a) { return std::vector<double>(a.items, a.items + a.count); }

}  // namespace

TEST(DegreeElevateSeg, LineAndBezierExamples) {
  BKnot<double> U = Knots(1, {0, 0, 1, 1}), Uh;
  Line P = Weighted({V4(0, 0, 0, 1), V4(3, 0, 0, 1)}), Q;
  ASSERT_TRUE((DegreeElevateSeg<double, PntPw<double>>(Q, Uh, P, U, 2)));
  EXPECT_EQ(Vals(Uh), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Uh.degree, 2);
  ASSERT_EQ(Q.count, 3);
  EXPECT_EQ(Q[0].CalcCp(), V3(0, 0, 0));
  // Raising a line to degree 2 puts the new middle point at the average of the ends, (0 + 3) / 2 =
  // 1.5.
  EXPECT_EQ(Q[1].CalcCp(), V3(1.5, 0, 0));
  EXPECT_EQ(Q[2].CalcCp(), V3(3, 0, 0));
  // Only the first point keeps its reference.
  EXPECT_EQ(Q[0].pntId, 100);
  EXPECT_EQ(Q[1].pntId, -1);
  EXPECT_EQ(Q[2].pntId, -1);

  BKnot<double> B = Knots(2, {0, 0, 0, 1, 1, 1}), Bh;
  ObjectArray<V4> R, S;
  R.Alloc(3);
  R[0] = V4(0, 0, 0, 1);
  R[1] = V4(3, 6, 0, 1);
  R[2] = V4(9, 0, 3, 1);
  ASSERT_TRUE((DegreeElevateSeg<double, V4>(S, Bh, R, B, 3)));
  EXPECT_EQ(Vals(Bh), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  ASSERT_EQ(S.count, 4);
  // The inner points are (P0 + 2 P1) / 3 and (2 P1 + P2) / 3. For x that is (0 + 6) / 3 = 2 and (6
  // + 9) / 3 = 5.
  const V4 want[4] = {V4(0, 0, 0, 1), V4(2, 4, 0, 1), V4(5, 4, 1, 1), V4(9, 0, 3, 1)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(S[i].x, want[i].x, 1e-14) << i;
    EXPECT_NEAR(S[i].y, want[i].y, 1e-14) << i;
    EXPECT_NEAR(S[i].z, want[i].z, 1e-14) << i;
    EXPECT_NEAR(S[i].w, want[i].w, 1e-14) << i;
  }
  // Not above the degree, or above 3: refused.
  ObjectArray<V4> none;
  BKnot<double> noneU;
  EXPECT_FALSE((DegreeElevateSeg<double, V4>(none, noneU, R, B, 2)));
  EXPECT_FALSE((DegreeElevateSeg<double, V4>(none, noneU, S, Bh, 4)));
  EXPECT_EQ(none.count, 0);
}

TEST(DegreeElevateSeg, KeepsShapeWithInteriorKnots) {
  struct Case {
    BKnot<double> U;
    Line P;
    int ph;
    double knot;
    int wantMult;
  };
  // Each interior knot must gain as much multiplicity as the degree gains, or the curve would
  // become smoother at the knot than its source. A single knot at 0.7 going from degree 1 to 3
  // ends up threefold; the double knot at 0.5 going from 2 to 3 does too.
  std::vector<Case> cases;
  cases.push_back({Knots(2, {0, 0, 0, 0.4, 1, 1, 1}), Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 1)}), 3, 0.4, 2});
  cases.push_back({Knots(1, {0, 0, 0.3, 0.7, 1, 1}), Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 1)}), 3, 0.7, 3});
  cases.push_back({Knots(1, {0, 0, 0.3, 0.7, 1, 1}), Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 1)}), 2, 0.3, 2});
  cases.push_back({Knots(2, {0, 0, 0, 0.2, 0.5, 0.5, 0.8, 1, 1, 1}),
                   Weighted({V4(0, 0, 0, 1), V4(1, 2, 0, 2), V4(3, 2, 1, 1), V4(4, 0, 0, 0.5), V4(5, 1, 0, 1), V4(6, 3, 1, 1), V4(7, 0, 0, 1)}),
                   3, 0.5, 3});
  for (const Case& c : cases) {
    BKnot<double> Uh;
    Line Q;
    ASSERT_TRUE((DegreeElevateSeg<double, PntPw<double>>(Q, Uh, c.P, c.U, c.ph)));
    EXPECT_EQ(Uh.CalcKinkTOrder(c.knot), c.wantMult) << "degree " << c.U.degree << " to " << c.ph;
    // In the first case the knots become 4 + 2 + 4 = 10, which leaves 6 control points at degree
    // 3.
    EXPECT_EQ(Q.count, Uh.count - c.ph - 1);
    EXPECT_LT(MaxDiff(c.U, c.P, Uh, Q), 1e-12) << "degree " << c.U.degree << " to " << c.ph;
  }
}

TEST(DegreeElevateSeg, QuarterCircleStaysCircle) {
  // The middle weight is the cosine of 45 degrees, which makes the quadratic an exact quarter of
  // the unit circle. Elevating Cartesian points instead of weighted ones would pull the samples
  // off radius 1.
  const double w = std::sqrt(0.5);
  BKnot<double> U = Knots(2, {0, 0, 0, 1, 1, 1}), Uh;
  Line P = Weighted({V4(1, 0, 0, 1), V4(1, 1, 0, w), V4(0, 1, 0, 1)}), Q;
  ASSERT_TRUE((DegreeElevateSeg<double, PntPw<double>>(Q, Uh, P, U, 3)));
  for (int k = 0; k <= 50; ++k) EXPECT_NEAR(oracle::Point(Uh, Q, k / 50.0).Length(), 1, 1e-14) << k;
}

}  // namespace degree_elevate_seg_test
