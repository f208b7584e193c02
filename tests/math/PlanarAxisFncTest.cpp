/*
 * Pins down plane geometry helpers that work on 2D points or on 3D points seen along one of six
 * axes. The angle, direction and distance forms ignore the depth coordinate, while the line and
 * projection forms carry depth along the first line or the edge. Loops come as a point array with
 * a count or as indices into one, and the index order then sets the direction. Degenerate input
 * has fixed answers, such as -1 for an undefined angle or for the direction of a two-point loop.
 */
#include "math/PlanarAxisFnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace planar_axis_fnc_test {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

TEST(quantizePntDist, RoundsDistanceToSteps) {
  struct C { double z, want; };
  // Halves go up, 7.5 to 8, and a point on the reference itself stays put although it has no
  // direction.
  for (C c : {C{2.6, 3}, C{2.4, 2}, C{0, 0}, C{0.49, 0}, C{7.5, 8}}) {
    V3 p(0, 0, c.z);
    quantizePntDist(p, V3(0, 0, 0), 1.0);
    EXPECT_EQ(p, V3(0, 0, c.want)) << c.z;
  }
  V3 p(4, 3, 1);  // distance 5 from (1, -1, 1) along (3, 4, 0)/5 ... rounded to 2 steps of 2.2
  quantizePntDist(p, V3(1, -1, 1), 2.2);
  EXPECT_NEAR((p - V3(1, -1, 1)).Length(), 4.4, 1e-12);
}

TEST(checkACWarray2D, FourFormsOfTheSquare) {
  // The fifth point lies outside the count of 4. Taking it in would change the shoelace sum from 2
  // to -7 and so flip the sign.
  V3 pts[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}};
  V3 rev[4] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  int ids[4] = {0, 1, 2, 3}, rids[4] = {3, 2, 1, 0};
  EXPECT_EQ(checkACWarray2D(pts, 4), 1.0);
  EXPECT_EQ(checkACWarray2D(rev, 4), -1.0);
  EXPECT_EQ(checkACWarray2D(pts, 2), -1.0);
  EXPECT_EQ(checkACWarray2DI(pts, ids, 4), 1.0);
  EXPECT_EQ(checkACWarray2DI(pts, rids, 4), -1.0);
  // Seen in the view of axis 1 (x across, z up) the same square lies on its side in x and z.
  V3 xz[4] = {{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, {0, 5, 1}};
  EXPECT_EQ(checkACWarrayportAxis(xz, 4, 1), 1.0);
  EXPECT_EQ(checkACWarrayportAxisI(xz, rids, 4, 1), -1.0);
}

TEST(angle3pntACWportAxis, LeftRightStraight) {
  V3 a(0, 0, 0), b(1, 0, 0);
  // The result is the turn at b from the direction a-b to the direction b-c, measured
  // anticlockwise: left is pi / 2, right is 3 pi / 2 and straight on is 0. It is not the angle
  // enclosed at b.
  EXPECT_NEAR(angle3pntACWportAxis(a, b, V3(1, 1, 0), 2), M_PI / 2, 1e-12);
  EXPECT_NEAR(angle3pntACWportAxis(a, b, V3(1, -1, 0), 2), 3 * M_PI / 2, 1e-12);
  EXPECT_NEAR(angle3pntACWportAxis(a, b, V3(2, 0, 0), 2), 0, 1e-12);
  // View 1 drops y, which leaves (1, 0) and (0, 1). On the next line the first vector vanishes in
  // the view, and -1 stands for no angle.
  EXPECT_NEAR(angle2VectorAxis(V3(1, 7, 0), V3(0, -3, 1), 1), M_PI / 2, 1e-12);
  EXPECT_EQ(angle2VectorAxis(V3(0, 7, 0), V3(0, -3, 1), 1), -1.0);
  EXPECT_NEAR(angle3pnt2D(V2(1, 0), V2(0, 0), V2(0, 2)), M_PI / 2, 1e-12);
  EXPECT_EQ(angle3pnt2D(V2(0, 0), V2(0, 0), V2(0, 2)), -1.0);
}

TEST(DistPntEdgAxis, EndsMiddleAndPoint) {
  V3 a(0, 0, 0), b(2, 0, 0);
  // The height of 100 is ignored. Beyond the ends the distance runs to the nearer end, as from (5,
  // 4) to (2, 0), and an edge of no length acts as a point.
  EXPECT_DOUBLE_EQ(DistPntEdgAxis(V3(1, 3, 100), a, b, 2), 3.0);
  EXPECT_DOUBLE_EQ(DistPntEdgAxis(V3(-3, 4, 0), a, b, 2), 5.0);
  EXPECT_DOUBLE_EQ(DistPntEdgAxis(V3(5, 4, 0), a, b, 2), 5.0);
  EXPECT_DOUBLE_EQ(DistPntEdgAxis(V3(3, 4, 0), a, a, 2), 5.0);
}

// The axis forms answer in the plane a principal view shows, whatever the depth: one plane figure
// placed in each of the six views (looking along X the view shows (z, y), along Y (x, z), along Z
// (x, y)) gives the answers of the plain forms, with the depth of every point different.
TEST(checkACWarrayportAxis, EveryViewSeesThePlaneFigure) {
  const int seenX[6] = {2, 0, 0, 2, 0, 0}, seenY[6] = {1, 2, 1, 1, 2, 1};
  const V2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int ids[4] = {0, 1, 2, 3}, rids[4] = {3, 2, 1, 0};
  for (int axis = 0; axis < 6; ++axis) {
    // The indices 0, 1 and 2 sum to 3, so the remainder is the unseen one: axis 0 gives 3 - 2 - 1
    // = 0.
    int depth = 3 - seenX[axis] - seenY[axis];
    double z = 0;
    auto lift = [&](V2 p) {
      V3 v;
      v[seenX[axis]] = p.x;
      v[seenY[axis]] = p.y;
      // z is captured by reference and grows with each call, so no two points lifted for one axis
      // share a depth.
      v[depth] = z += 7.25;
      return v;
    };
    V3 loop[4], rev[4];
    for (int k = 0; k < 4; ++k) loop[k] = lift(square[k]), rev[k] = lift(square[3 - k]);
    EXPECT_EQ(checkACWarrayportAxis(loop, 4, axis), 1.0) << axis;
    EXPECT_EQ(checkACWarrayportAxis(rev, 4, axis), -1.0) << axis;
    EXPECT_EQ(checkACWarrayportAxisI(loop, ids, 4, axis), 1.0) << axis;
    EXPECT_EQ(checkACWarrayportAxisI(loop, rids, 4, axis), -1.0) << axis;
    EXPECT_EQ(checkACWarrayportAxis(loop, 2, axis), -1.0) << axis;

    V3 a = lift({0, 0}), b = lift({1, 0});
    EXPECT_NEAR(angle3pntACWportAxis(a, b, lift({1, 1}), axis), M_PI / 2, 1e-12) << axis;
    EXPECT_NEAR(angle3pntACWportAxis(a, b, lift({1, -1}), axis), 3 * M_PI / 2, 1e-12) << axis;
    // The way turns from (1, 0) to (-1, 1), which is 135 degrees.
    EXPECT_NEAR(angle3pntACWportAxis(a, b, lift({0, 1}), axis), 3 * M_PI / 4, 1e-12) << axis;

    V3 e = lift({2, 0});
    EXPECT_DOUBLE_EQ(DistPntEdgAxis(lift({1, 3}), a, e, axis), 3.0) << axis;
    EXPECT_DOUBLE_EQ(DistPntEdgAxis(lift({-3, 4}), a, e, axis), 5.0) << axis;
    EXPECT_DOUBLE_EQ(DistPntEdgAxis(lift({5, -4}), a, e, axis), 5.0) << axis;
  }
}

TEST(isPntInsidePoly2D, CentreVertexOutsideAndLite) {
  V2 pts[5] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {7, 7}};
  int ids[4] = {0, 1, 2, 3};
  EXPECT_EQ(isPntInsidePoly2D(V2(1, 1), pts, ids, 4), 1);
  EXPECT_EQ(isPntInsidePoly2D(V2(2, 2), pts, ids, 4), 0);
  EXPECT_EQ(isPntInsidePoly2D(V2(3, 1), pts, ids, 4), 0);
  EXPECT_TRUE(isPntInsidePoly2DLite(V2(1, 1), pts, 4));
  EXPECT_FALSE(isPntInsidePoly2DLite(V2(1, 1), pts, 0));
  // Despite its name, inner holds the large square and b the small one. The result is 0 when the
  // first loop lies in the second, 1 for the reverse and 2 for loops that lie apart.
  int inner[4] = {0, 1, 2, 3};
  V2 both[8] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
  int b[4] = {4, 5, 6, 7};
  EXPECT_EQ(whichPolyInsidePoly2D(both, b, inner, 4, 4), 0);
  EXPECT_EQ(whichPolyInsidePoly2D(both, inner, b, 4, 4), 1);
  int far[4] = {0, 1, 2, 3};
  V2 apart[8] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 5}, {6, 5}, {6, 6}, {5, 6}};
  EXPECT_EQ(whichPolyInsidePoly2D(apart, far, b, 4, 4), 2);
}

// A segment that passes exactly through a vertex crosses once, the loop's first vertex included.
TEST(intersectEdgePoly2D, PassageThroughAVertexCountsOnce) {
  V2 pts[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // Each start moves the corner (2, 2) to another place in the loop, including the first, where
  // the closing edge meets the opening one.
  for (int start = 0; start < 4; ++start) {
    int ids[4];
    for (int k = 0; k < 4; ++k) ids[k] = (start + k) % 4;
    EXPECT_EQ(intersectEdgePoly2D(V2(1, 1), V2(3, 3), pts, ids, 4), 1u) << start;
    EXPECT_EQ(intersectEdgePoly2D(V2(1, 1), V2(-1, -1), pts, ids, 4), 1u) << start;
    EXPECT_EQ(intersectEdgePoly2D(V2(-1, 1), V2(3, 1), pts, ids, 4), 2u) << start;
    EXPECT_EQ(intersectEdgePoly2D(V2(0.5, 0.5), V2(1, 1), pts, ids, 4), 0u) << start;
  }
  EXPECT_EQ(intersectEdgePoly2D(V2(1, 1), V2(3, 3), pts, nullptr, 0), 0u);
}

TEST(isPntInsidePoly2D, RandomLoopsMatchWindingNumber) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (int iter = 0; iter < 100; ++iter) {
    int n = 3 + int(u(rng) * 10);
    std::vector<V2> loop;
    std::vector<int> ids;
    for (int k = 0; k < n; ++k) {
      // Successive angles differ by more than 0.2 of a step, so the corners go round in order. The
      // ids list them backwards, so the answer must not depend on direction.
      double a = 2 * M_PI * (k + 0.8 * u(rng)) / n, r = 0.3 + u(rng);
      loop.push_back(V2(3 + r * std::cos(a), -2 + r * std::sin(a)));
      ids.push_back(n - 1 - k);
    }
    for (int s = 0; s < 30; ++s) {
      V2 p(3 + 2.6 * u(rng) - 1.3, -2 + 2.6 * u(rng) - 1.3);
      // The signed angles under which p sees the edges add up to 2 pi in size inside the loop and
      // to 0 outside, so pi splits the two.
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
  // The closed form accepts contact at the ends, the open form needs a crossing between them. In
  // the last case the crossing lies 0.00005 past the end of a unit edge, which the closed form
  // still takes.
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
  // As a float, 1e-5 is about 9.99999975e-6, which falls between the two middle slopes.
  for (Slope c : {Slope{5e-6, false}, Slope{9.9999996e-6, false}, Slope{9.9999999e-6, true}, Slope{2e-5, true}})
    EXPECT_EQ(intersectStraightLinesAxis<void>(out, V3(0, 1, 0), V3(1, 1, 0), V3(0, 0, 0), V3(1, c.dy, 0), 2),
              c.crosses) << c.dy;
  // In view 2 (x, y) the z of the first line is carried along.
  ASSERT_TRUE(intersectStraightLinesAxis<void>(out, V3(0, 0, 0), V3(2, 0, 4), V3(1, -1, 9), V3(1, 1, 9), 2));
  EXPECT_NEAR((out - V3(1, 0, 2)).Length(), 0, 1e-12);
  // Here each line is given as a point and a direction, not as two points. The depth of the second
  // line leaves no mark on the result.
  ASSERT_TRUE(intersectStraightLinesNormAxis<int>(out, V3(0, 0, 0), V3(1, 0, 0), V3(3, 5, -2), V3(0, 1, 0), 2));
  EXPECT_NEAR((out - V3(3, 0, 0)).Length(), 0, 1e-12);
  ASSERT_TRUE(intersectStraightLinesNormAxis<void>(out, V3(0, 0, 0), V3(0, 0, 1), V3(-1, 4, 2), V3(1, 0, 0), 1));
  EXPECT_NEAR((out - V3(0, 0, 2)).Length(), 0, 1e-12);
}

TEST(ProjectionPntToEdgAxis, ClampsToTheSegment) {
  V3 out;
  // The unclamped parameter would be 2.5 and is held to 1. The z of out follows from the clamped
  // parameter, though z had no part in finding it. An edge that shrinks to a point in the view
  // gives 0 and its start.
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
  // s and t are written even when the answer is false. The crossing at 1.1 passes once a tolerance
  // of 0.2 extends the first segment, but parallel lines fail even at 1e9.
  EXPECT_FALSE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(1, 0), V2(1.1, -1), V2(1.1, 1), 0, 0));
  EXPECT_NEAR(s, 1.1, 1e-12);
  EXPECT_TRUE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(1, 0), V2(1.1, -1), V2(1.1, 1), 0.2, 0));
  EXPECT_FALSE(intersectLines2D_inside<int>(s, t, V2(0, 0), V2(1, 0), V2(0, 1), V2(1, 1), 1e9, 1e9));
}

}  // namespace

}  // namespace planar_axis_fnc_test
