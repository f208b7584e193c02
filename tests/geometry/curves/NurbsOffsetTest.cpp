/*
 * Checks offsets of planar NURBS segments to one side, mainly on circles, where the answer is
 * plain arithmetic. The velocity of the offset is the source's scaled by the ratio of the radii,
 * and a parameter is valid while that velocity does not turn backwards. Flags taken over a
 * parameter list feed the search for valid runs, so both calls get the same list, distance and
 * side. Side 1 is the inner side of an anticlockwise circle and side 0 the outer; a frame can swap
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/curves/NurbsSegment.h"

namespace nurbs_offset_test {

namespace {

using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;

// The reference points into the container, so it is good only while the container keeps that
// segment.
const NSeg& Arc(const Container<BaseSegment<double>>& c) { return static_cast<const NSeg&>(*c.items[0]); }

DynamicArray<double> Params(int n) {
  DynamicArray<double> p;
  for (int i = 0; i <= n; ++i) p.Add(double(i) / n, n + 1);
  return p;
}

}  // namespace

TEST(NurbsOffset, CircleVelocityAndValidity) {
  Container<BaseSegment<double>> c;
  NSeg::CircleCS(c, 2);
  const NSeg& a = Arc(c);
  for (double u : {0.0, 0.3, 0.7, 1.0}) {
    Vec2<double> v, d;
    a.CalcDerCS(d, u, nullptr);
    // With R = 2 and distance 0.5, side 1 leaves (2 - 0.5) / 2 = 0.75 of the velocity and side 0
    // gives 2.5 / 2 = 1.25. At 2.5 the inner offset passes the centre and runs backwards, which
    // makes it invalid.
    const double len = a.CalcOffsetPntVelocityAcwCS(v, u, 0.5, 1, nullptr);
    EXPECT_NEAR(v.x, d.x * 0.75, 1e-12);  // inner side: (R - dist) / R
    EXPECT_NEAR(v.y, d.y * 0.75, 1e-12);
    EXPECT_NEAR(len, d.Length() * 0.75, 1e-12);
    a.CalcOffsetPntVelocityAcwCS(v, u, 0.5, 0, nullptr);
    EXPECT_NEAR(v.x, d.x * 1.25, 1e-12);
    EXPECT_TRUE(a.IsOffsetParamValid(u, 0.5, 1, nullptr));
    EXPECT_FALSE(a.IsOffsetParamValid(u, 2.5, 1, nullptr));
    EXPECT_TRUE(a.IsOffsetParamValid(u, 2.0, 1, nullptr));  // zero velocity counts as valid
    EXPECT_TRUE(a.IsOffsetParamValid(u, 100, 0, nullptr));
  }
  // In a frame turned upside down the anticlockwise side swaps.
  CSys<double> cs;
  cs.AllocI(V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1));  // J = (0, -1, 0)
  EXPECT_TRUE(a.IsOffsetParamValid(0.5, 2.5, 1, &cs));
  EXPECT_FALSE(a.IsOffsetParamValid(0.5, 2.5, 0, &cs));

  NSeg line(V3(0, 0, 0), V3(3, 4, 0));
  Vec2<double> v;
  // A line has no curvature, so its offset keeps the speed 5, the length of (3, 4), whatever the
  // distance.
  EXPECT_DOUBLE_EQ(line.CalcOffsetPntVelocityAcwCS(v, 0.5, 10, 1, nullptr), 5);
  EXPECT_TRUE(line.IsOffsetParamValid(0.5, 1e6, 1, nullptr));
}

TEST(NurbsOffset, SubSegFlags) {
  Container<BaseSegment<double>> c;
  NSeg::CircleCS(c, 1);
  DynamicArray<bool> flags;
  DynamicArray<double> none;
  // With no parameters there is nothing to refuse: the result is true and the flags stay empty.
  EXPECT_TRUE(Arc(c).IsOffsetSubSegValid(flags, none, 5, 1, nullptr));
  EXPECT_EQ(flags.count, 0);
  DynamicArray<double> p = Params(4);
  EXPECT_FALSE(Arc(c).IsOffsetSubSegValid(flags, p, 5, 1, nullptr));
  ASSERT_EQ(flags.count, 5);
  for (int j = 0; j < 5; ++j) EXPECT_FALSE(flags.items[j]);
}

TEST(NurbsOffset, ValidRuns) {
  Container<BaseSegment<double>> c;
  NSeg::CircleCS(c, 1);
  const NSeg& a = Arc(c);
  DynamicArray<double> p = Params(8);
  DynamicArray<bool> flags;
  Container<DynamicArray<double>> out;
  a.IsOffsetSubSegValid(flags, p, 0.5, 1, nullptr);
  a.CalculateValidOffsetSubIntervals(out, p, flags, 0.5, 1, nullptr);
  ASSERT_EQ(out.count, 1);
  ASSERT_EQ(out.items[0]->count, p.count);
  for (int j = 0; j < p.count; ++j) EXPECT_EQ(out.items[0]->items[j], p.items[j]);

  a.IsOffsetSubSegValid(flags, p, 1.5, 1, nullptr);
  // Runs are appended, not replaced: out still holds the one from the call above.
  a.CalculateValidOffsetSubIntervals(out, p, flags, 1.5, 1, nullptr);
  EXPECT_EQ(out.count, 1);  // all invalid: nothing more

  // The quarter ellipse from (0, -1) to (4, 0) bends from radius 16 to 0.25: an inner offset of 1
  // is valid at the start only. The boundary is found by bisection and closes the run.
  Container<BaseSegment<double>> e;
  // The radii come from 4 * 4 / 1 = 16 and 1 * 1 / 4 = 0.25, so the radius falls below the
  // distance 1 on the way.
  NSeg::EllipseCS(e, 4, 1);
  const NSeg& q = Arc(e);
  q.IsOffsetSubSegValid(flags, p, 1, 1, nullptr);
  ASSERT_TRUE(flags.items[0]);
  ASSERT_FALSE(flags.items[8]);
  Container<DynamicArray<double>> runs;
  q.CalculateValidOffsetSubIntervals(runs, p, flags, 1, 1, nullptr);
  ASSERT_EQ(runs.count, 1);
  const DynamicArray<double>& r = *runs.items[0];
  const double b = r.items[r.count - 1];
  // Flag 8 was asserted false, which ends this loop in range; k is then the last valid parameter
  // of the run.
  int k = 0;
  while (flags.items[k + 1]) ++k;
  EXPECT_GT(b, p.items[k]);
  EXPECT_LT(b, p.items[k + 1]);
  EXPECT_TRUE(q.IsOffsetParamValid(b, 1, 1, nullptr));
  // The bisection stops on the valid side, less than 1e-9 from the change.
  EXPECT_FALSE(q.IsOffsetParamValid(b + 1e-9, 1, 1, nullptr));

  // A change between parameters closer than 1e-10 adds no boundary.
  DynamicArray<double> close;
  close.Add(0.5, 2);
  close.Add(0.5 + 1e-11, 2);
  DynamicArray<bool> fl;
  fl.Add(true, 2);
  fl.Add(false, 2);
  Container<DynamicArray<double>> one;
  q.CalculateValidOffsetSubIntervals(one, close, fl, 1, 1, nullptr);
  ASSERT_EQ(one.count, 1);
  EXPECT_EQ(one.items[0]->count, 1);
}

TEST(NurbsOffset, OffsetOfACircleIsACircle) {
  struct Case {
    int side;
    double dist, want;
    bool withCs;
  };
  // On the circle of radius 2, side 0 gives 2 + 0.5 and side 1 gives 2 - 0.5. In the swapped frame
  // side 0 lies inside, so distance 1 gives 2 - 1.
  for (Case c : {Case{0, 0.5, 2.5, false}, Case{1, 0.5, 1.5, false}, Case{0, 1, 1, true}}) {
    Container<BaseSegment<double>> circle;
    NSeg::CircleCS(circle, 2);
    CSys<double> cs;
    cs.AllocI(V3(0, 0, 0), V3(0, 1, 0), V3(0, 0, 1));  // x and y swapped: the circle runs clockwise here
    for (int k = 0; k < circle.count; ++k) {
      NSeg off;
      DynamicArray<double> unused;
      off.AllocOffsetIsoSegCS(unused, c.dist, c.side, *circle.items[k], c.withCs ? &cs : nullptr);
      ASSERT_EQ(off.Count(), 3);
      EXPECT_TRUE(off.IsNoPnt());
      EXPECT_TRUE(off.box.valid);
      for (int i = 0; i <= 10; ++i) {
        V3 p;
        off.CalcPnt(p, i / 10.0);
        EXPECT_NEAR(std::hypot(p.x, p.y), c.want, 1e-9) << k << " " << i;
      }
    }
  }
}

}  // namespace nurbs_offset_test
