/*
 * Checks that a polygon's index list is turned in place to agree with a wanted normal. Two entry
 * points get the same lists: one turns them only past 90 degrees and reports a shift, the other
 * already from 45. Starts without a corner normal are covered too.
 */
#include "geometry/AlignPolNorm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "math/CalcSurfNormFnc.h"

#include "geometry/Points.h"

namespace align_pol_norm_test {

namespace {

DynamicArray<int> List(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 8);
  return a;
}

// A square in the x-y plane, its corner normal tilted from the given one by various angles.
TEST(AlignPolNorm, NinetyAndFortyFiveDegreeLimits) {
  Points<double> pts;
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0), Vec3<double>(0, 1, 0)})
    pts.AddNewPoint(p, 4);
  int shifts;
  for (double deg : {0.0, 30.0, 60.0, 120.0, 180.0}) {
    for (double sgn : {1.0, -1.0}) {
      double r = deg * M_PI / 180;
      Vec3<double> n(std::sin(r), 0, sgn * std::cos(r));
      DynamicArray<int> a = List({0, 1, 2, 3}), b = List({0, 1, 2, 3});
      bool flipped = _AlignPolNorm(shifts, pts, a, n);
      AlignPolNormFnc(pts, b, n);
      EXPECT_EQ(shifts, 0);
      EXPECT_EQ(a.items[0], 0);
      // The corner normal of 0,1,...,3 at point 0 is +z or -z; its angle to n decides.
      Vec3<double> c;
      ASSERT_TRUE(CalcSurfNormFnc(c, pts.Pos(0), pts.Pos(1), pts.Pos(3)));
      // Rounding can push the dot product just past 1, where acos gives NaN and the comparisons
      // below would be false.
      double ang = std::acos(std::max(-1.0, std::min(1.0, c.Dot(n))));
      EXPECT_EQ(flipped, ang > M_PI / 2) << deg << " " << sgn;
      EXPECT_EQ(a.items[1] == 3, ang > M_PI / 2);
      // At 60 degrees only this list is turned, at 120 both are. No tested angle is 45 or 90
      // itself, where rounding would decide.
      EXPECT_EQ(b.items[1] == 3, ang >= M_PI / 4) << deg << " " << sgn;
    }
  }
}

TEST(AlignPolNorm, StraightStartRotatesCollinearStaysPut) {
  VectorArray<Vec3<double>, double> pos;
  for (Vec3<double> p : {Vec3<double>(0.5, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0), Vec3<double>(0, 1, 0),
                         Vec3<double>(0, 0, 0)})
    pos.Add(p, 8);
  // Point 0 lies on the line between its neighbours 4 and 1, so the start moves on to point 1, a
  // true corner.
  DynamicArray<int> a = List({0, 1, 2, 3, 4});
  int shifts;
  _AlignPolNorm(shifts, pos, a, Vec3<double>(0, 0, 1));
  EXPECT_EQ(shifts, 1);
  EXPECT_EQ(a.items[0], 1);
  VectorArray<Vec3<float>, float> line;
  for (float x : {0.f, 1.f, 2.f, 3.f}) line.Add(Vec3<float>(x, 0, 0), 4);
  DynamicArray<int> l = List({0, 1, 2, 3});
  EXPECT_FALSE(_AlignPolNorm(shifts, line, l, Vec3<float>(0, 0, 1)));
  // With all points on one line no start has a normal: the shift is -1 and the order stays.
  EXPECT_EQ(shifts, -1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(l.items[k], k);
  AlignPolNormFnc(line, l, Vec3<float>(0, 0, 1));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(l.items[k], k);
}

}  // namespace

}  // namespace align_pol_norm_test
