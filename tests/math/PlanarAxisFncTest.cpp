#include "math/PlanarAxisFnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace planar_axis_fnc_test {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

TEST(angle2VectorAxis, RightAngleAndNoLength) {
  EXPECT_NEAR(angle2VectorAxis(V3(1, 7, 0), V3(0, -3, 1), 1), M_PI / 2, 1e-12);
  EXPECT_EQ(angle2VectorAxis(V3(0, 7, 0), V3(0, -3, 1), 1), -1.0);
}

TEST(isPntInsidePoly2D, CentreVertexOutsideAndLite) {
  V2 pts[5] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {7, 7}};
  int ids[4] = {0, 1, 2, 3};
  EXPECT_EQ(isPntInsidePoly2D(V2(1, 1), pts, ids, 4), 1);
  EXPECT_EQ(isPntInsidePoly2D(V2(2, 2), pts, ids, 4), 0);
  EXPECT_EQ(isPntInsidePoly2D(V2(3, 1), pts, ids, 4), 0);
  EXPECT_TRUE(isPntInsidePoly2DLite(V2(1, 1), pts, 4));
  EXPECT_FALSE(isPntInsidePoly2DLite(V2(1, 1), pts, 0));
}

TEST(isPntInsidePoly2D, RandomLoopsMatchWindingNumber) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (int iter = 0; iter < 100; ++iter) {
    int n = 3 + int(u(rng) * 10);
    std::vector<V2> loop;
    std::vector<int> ids;
    for (int k = 0; k < n; ++k) {
      double a = 2 * M_PI * (k + 0.8 * u(rng)) / n, r = 0.3 + u(rng);
      loop.push_back(V2(3 + r * std::cos(a), -2 + r * std::sin(a)));
      ids.push_back(n - 1 - k);
    }
    for (int s = 0; s < 30; ++s) {
      V2 p(3 + 2.6 * u(rng) - 1.3, -2 + 2.6 * u(rng) - 1.3);
      double w = 0;
      for (int j = 0; j < n; ++j) {
        V2 a = loop[j] - p, b = loop[(j + 1) % n] - p;
        w += std::atan2(a.x * b.y - a.y * b.x, a.Dot(b));
      }
      EXPECT_EQ(isPntInsidePoly2D(p, loop.data(), ids.data(), n), std::fabs(w) > M_PI ? 1 : 0);
    }
  }
}

TEST(isConectionEdgePoly2D, CrossesAwayFromItsEnds) {
  V2 pts[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  int ids[4] = {0, 1, 2, 3};
  EXPECT_TRUE(isConectionEdgePoly2D(V2(1, 1), V2(3, 1), pts, ids, 4));
  EXPECT_FALSE(isConectionEdgePoly2D(V2(1, 1), V2(2, 1), pts, ids, 4));  // ends on the boundary
  EXPECT_FALSE(isConectionEdgePoly2D(V2(0.5, 0.5), V2(1, 1), pts, ids, 4));
  EXPECT_FALSE(isConectionEdgePoly2D(V2(1, 1), V2(3, 1), pts, ids, 0));
}

TEST(intersectEdges, ClosedAndOpen) {
  struct C { V2 a, b, c, d; bool closed, open; };
  const C cases[] = {
      {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, false},      // common end
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},       // crossing middles
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false},     // parallel
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, false},    // apart
      {{0, 0}, {1, 0}, {1.00005, -1}, {1.00005, 1}, true, false},  // within the end band
  };
  for (const C& c : cases) {
    EXPECT_EQ(intersectClosedEdges(c.a, c.b, c.c, c.d), c.closed);
    EXPECT_EQ(intersectOpenEdges(c.a, c.b, c.c, c.d), c.open);
  }
}

TEST(intersectStraightLinesAxis, CrossingAndParallel) {
  V3 out(7, 7, 7);
  EXPECT_FALSE(intersectStraightLinesAxis<void>(out, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 2));
  EXPECT_EQ(out, V3(7, 7, 7));
  // The parallel band is 1e-5 taken in single precision: a slope just below 1e-5 still crosses.
  struct Slope { double dy; bool crosses; };
  for (Slope c : {Slope{5e-6, false}, Slope{9.9999996e-6, false}, Slope{9.9999999e-6, true}, Slope{2e-5, true}})
    EXPECT_EQ(intersectStraightLinesAxis<void>(out, V3(0, 1, 0), V3(1, 1, 0), V3(0, 0, 0), V3(1, c.dy, 0), 2),
              c.crosses) << c.dy;
  // In view 2 (x, y) the z of the first line is carried along.
  ASSERT_TRUE(intersectStraightLinesAxis<void>(out, V3(0, 0, 0), V3(2, 0, 4), V3(1, -1, 9), V3(1, 1, 9), 2));
  EXPECT_NEAR((out - V3(1, 0, 2)).Length(), 0, 1e-12);
  ASSERT_TRUE(intersectStraightLinesNormAxis<int>(out, V3(0, 0, 0), V3(1, 0, 0), V3(3, 5, -2), V3(0, 1, 0), 2));
  EXPECT_NEAR((out - V3(3, 0, 0)).Length(), 0, 1e-12);
  ASSERT_TRUE(intersectStraightLinesNormAxis<void>(out, V3(0, 0, 0), V3(0, 0, 1), V3(-1, 4, 2), V3(1, 0, 0), 1));
  EXPECT_NEAR((out - V3(0, 0, 2)).Length(), 0, 1e-12);
}

TEST(ProjectionPntToEdgAxis, ClampsToTheSegment) {
  V3 out;
  EXPECT_EQ(ProjectionPntToEdgAxis(out, V3(5, 1, 0), V3(0, 0, 0), V3(2, 0, 2), 2), 1.0);
  EXPECT_EQ(out, V3(2, 0, 2));
  EXPECT_DOUBLE_EQ(ProjectionPntToEdgAxis(out, V3(1, 1, 0), V3(0, 0, 0), V3(2, 0, 2), 2), 0.5);
  EXPECT_EQ(out, V3(1, 0, 1));
  EXPECT_EQ(ProjectionPntToEdgAxis(out, V3(1, 1, 0), V3(0, 0, 0), V3(0, 0, 2), 2), 0.0);
  EXPECT_EQ(out, V3(0, 0, 0));
}

TEST(intersectLines2D_inside, ToleranceExtendsEachSegment) {
  double s, t;
  EXPECT_TRUE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(2, 0), V2(1, -1), V2(1, 1), 0, 0));
  EXPECT_DOUBLE_EQ(s, 0.5);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_FALSE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(1, 0), V2(1.1, -1), V2(1.1, 1), 0, 0));
  EXPECT_NEAR(s, 1.1, 1e-12);
  EXPECT_TRUE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(1, 0), V2(1.1, -1), V2(1.1, 1), 0.2, 0));
  EXPECT_FALSE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(1, 0), V2(0, 1), V2(1, 1), 1e9, 1e9));
}

}  // namespace

}  // namespace planar_axis_fnc_test
