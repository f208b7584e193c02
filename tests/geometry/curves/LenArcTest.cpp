#include "geometry/curves/LenArc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CurveOracle.h"
#include "geometry/curves/NurbsSegment.h"

namespace len_arc_test {

namespace {

const double kPi = std::acos(-1.0);

NurbsSegment<double> Quarter(double r) {
  const double w = std::sqrt(0.5);
  return NurbsSegment<double>(
      oracle::Weighted({Vec4<double>(r, 0, 0, 1), Vec4<double>(r, r, 0, w), Vec4<double>(0, r, 0, 1)}),
      oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1);
}

}  // namespace

TEST(LenArc, QuarterCircleLengthsAndInverse) {
  NurbsSegment<double> s = Quarter(2);
  EXPECT_FALSE(s.IsLength());
  s.AllocLength(1e-10);
  ASSERT_TRUE(s.IsLength());
  EXPECT_LE(s.lenArc.count, 32);  // 16 pieces per degree and span
  // The pieces are measured through their parameter middles, which a rational arc does not
  // place at the arc's apex: the table is a close estimate, not exact.
  EXPECT_NEAR(s.CalcLength(), kPi, 1e-8);
  for (int k = 1; k < 10; ++k) {
    const double u = k / 10.0;
    Vec3<double> p;
    s.CalcPnt(p, u);
    const double want = 2 * std::atan2(p.y, p.x);  // radius times angle
    EXPECT_NEAR(s.CalcLength(u), want, 1e-8) << u;
    EXPECT_NEAR(s.CalcLengthT(want), u, 1e-7) << u;
  }
  EXPECT_EQ(s.CalcLengthT(0), 0);
  EXPECT_EQ(s.CalcLengthT(-1), 0);
  EXPECT_NEAR(s.CalcLengthT(s.CalcLength()), 1, 1e-7);
  // A piece is found by its start parameter.
  const int i = LenArc<double>::FindArcSpanT(s.lenArc, s.lenArc.items[3]->t0);
  EXPECT_EQ(i, 3);
  // A coarse tolerance converges in the first pass.
  NurbsSegment<double> c = Quarter(2);
  c.AllocLength(1.0);
  EXPECT_EQ(c.lenArc.count, 2);
}

TEST(LenArc, WithoutTableAndStraightSegments) {
  NurbsSegment<double> s = Quarter(1);
  EXPECT_EQ(s.CalcLength(0.5), 0);
  EXPECT_EQ(s.CalcLengthT(0.5), -1);
  // Iso points at 0, 0.5 and 1: two chords of 45 degrees.
  EXPECT_NEAR(s.CalcLengthRaw(), 4 * std::sin(kPi / 8), 1e-12);
  // Two control points: the chord, no table.
  NurbsSegment<double> two(Vec3<double>(0, 0, 0), Vec3<double>(3, 4, 0));
  two.AllocLength(1e-10);
  EXPECT_FALSE(two.IsLength());
  EXPECT_EQ(two.CalcLength(), 5);
  EXPECT_EQ(two.CalcLengthT(2.5), 0.5);
  // A straight three-point curve measures its chord.
  NurbsSegment<double> st(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 0, 0, 1), Vec4<double>(4, 0, 0, 1)}),
                          oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1);
  st.AllocLength(1e-10);
  EXPECT_NEAR(st.CalcLength(), 4, 1e-12);
}

TEST(LenArc, ArcsBeyondAHalfCircle) {
  // Three points on a unit circle spanning 270 degrees.
  const double a = 3 * kPi / 4;
  const Vec3<double> p0(std::cos(-a), std::sin(-a), 0), pm(1, 0, 0), p1(std::cos(a), std::sin(a), 0);
  EXPECT_NEAR(BaseSegment<double>::Arc3PntLength(p0, pm, p1), 2 * a, 1e-12);
  EXPECT_NEAR(BaseSegment<double>::Arc3PntLength(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0)),
              kPi, 1e-12);
  EXPECT_EQ(BaseSegment<double>::Arc3PntLength(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(2, 0, 0)), 2);
}

}  // namespace len_arc_test
