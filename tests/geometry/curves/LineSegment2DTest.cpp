#include "geometry/curves/LineSegment2D.h"

#include <gtest/gtest.h>

namespace line_segment2_d_test {

namespace {

using V2 = Vec2<double>;

LineSegment2D<double> L(V2 a, V2 b) {
  LineSegment2D<double> s;
  s.AllocLine(a, b);
  return s;
}

}  // namespace

TEST(LineSegment2D, FreshAndAllocated) {
  LineSegment2D<double> s;
  EXPECT_FALSE(s.box.valid);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Pnt(0), -1);
  s = L(V2(3, 1), V2(1, 2));
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(s.box.min, V2(1, 1));
  EXPECT_EQ(s.box.max, V2(3, 2));
  EXPECT_EQ(s.StartCP(), V2(3, 1));
  EXPECT_EQ(s[1], -1);
  EXPECT_EQ(s.Knot(), nullptr);
}

TEST(LineSegment2D, NearestPointUnclamped) {
  LineSegment2D<double> s = L(V2(0, 0), V2(2, 0));
  Seg2Cut<double> c;
  EXPECT_TRUE(s.IteratePnt(c, V2(3, 0.5), 1, 0));
  EXPECT_DOUBLE_EQ(c.t, 1.5);
  EXPECT_DOUBLE_EQ(c.dist, 0.5);
  EXPECT_FALSE(s.IteratePnt(c, V2(1, 2), 1, 0));
}

}  // namespace line_segment2_d_test
