/*
 * Checks the 2D line segment: its state before and after AllocLine, the nearest-point search and
 * the intersection test with a tolerance. The intersection cases sit in a table of end points and
 * expected answers, from which the loop builds both segments with the helper L.
 */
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
  // The ends are given against the axis order in x, so the box has to sort them while the segment
  // keeps its direction from (3,1) to (1,2).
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
  // The foot lies at x = 3 on a line of length 2, so t = 3/2 = 1.5. The distance is measured to
  // the extended line: 0.5, within the reach of 1.
  EXPECT_TRUE(s.IteratePnt(c, V2(3, 0.5), 1, 0));
  EXPECT_DOUBLE_EQ(c.t, 1.5);
  EXPECT_DOUBLE_EQ(c.dist, 0.5);
  // The point is 2 away from the line, beyond the reach of 1.
  EXPECT_FALSE(s.IteratePnt(c, V2(1, 2), 1, 0));
}

TEST(LineSegment2D, IntersectTable) {
  struct Case {
    const char* name;
    V2 a0, a1, b0, b1;
    bool want;
  };
  const double tol = 0.01;
  // An end that stops within 0.01 of the other segment counts as touching; in the last row the gap
  // is about 0.0071, measured past the other's end. Parallel pairs give false even when they
  // overlap or lie closer than the tolerance.
  const Case cases[] = {
      {"X", V2(0, 0), V2(2, 2), V2(0, 2), V2(2, 0), true},
      {"end to end at a right angle", V2(0, 0), V2(1, 0), V2(1, 0), V2(1, 1), true},
      {"stops short within tol", V2(0, 1), V2(1, 0.005), V2(0, 0), V2(2, 0), true},
      {"stops short beyond tol", V2(0, 1), V2(1, 0.05), V2(0, 0), V2(2, 0), false},
      {"b stops short of a", V2(0, 0), V2(2, 0), V2(1, 0.005), V2(1, 1), true},
      {"collinear overlap", V2(0, 0), V2(2, 0), V2(1, 0), V2(3, 0), false},
      {"parallel", V2(0, 0), V2(2, 0), V2(0, 0.005), V2(2, 0.005), false},
      {"parallel apart", V2(0, 0), V2(2, 0), V2(0, 1), V2(2, 1), false},
      {"boxes apart", V2(0, 0), V2(1, 1), V2(5, 5), V2(6, 7), false},
      {"lines cross outside", V2(0, 0), V2(1, 0), V2(2, -1), V2(2, 1), false},
      {"near end beyond the other's end", V2(2.005, 0.005), V2(3, 1), V2(0, 0), V2(2, 0), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineSegment2D<double>::CalcIntersect(L(c.a0, c.a1), L(c.b0, c.b1), tol), c.want) << c.name;
  }
}

}  // namespace line_segment2_d_test
