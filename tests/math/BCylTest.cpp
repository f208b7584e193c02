#include "math/BCyl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace b_cyl_test {

namespace {

using V3 = Vec3<double>;

TEST(BBubbleIsBoxColl, FacesEdgesCorners) {
  V3 lo(0, 0, 0), hi(2, 2, 2);
  struct C { V3 c; double r; bool want; };
  const C cases[] = {
      {{1, 1, 3}, 1, true},            // distance 1 from a face: touching
      {{1, 1, 3.01}, 1, false},
      {{1, 1, 2.5}, 1, true},          // inside on two axes
      {{2.6, 2.6, 1}, 1, true},        // edge region, 0.85 away
      {{2.8, 2.8, 1}, 1, false},       // edge region, 1.13 away
      {{2.5, 2.5, 2.5}, 1, true},      // corner 0.87 away
      {{2.6, 2.6, 2.6}, 1, false},     // corner 1.04 away, though within r on each axis
      {{1, 1, 1}, 0.1, true},          // centre inside
  };
  for (const C& c : cases) EXPECT_EQ(BBubble<double>::IsBoxColl(c.c, c.r, lo, hi), c.want) << c.c.x << " " << c.c.z;
}

TEST(BCylIsBubColl, CapsuleAroundTheAxis) {
  V3 p(0, 0, 0), d(0, 0, 1);
  double h = 4, rad = 1, r = 1, zero = 0;
  EXPECT_TRUE(BCyl<double>::IsBubColl(p, d, h, rad, V3(2, 0, 2), r));
  EXPECT_FALSE(BCyl<double>::IsBubColl(p, d, h, rad, V3(2.1, 0, 2), r));
  EXPECT_TRUE(BCyl<double>::IsBubColl(p, d, h, rad, V3(1.2, 0, 5.5), r));  // rounded cap: 1.92 from the top
  EXPECT_FALSE(BCyl<double>::IsBubColl(p, d, h, rad, V3(1.5, 0, 5.5), r));
  EXPECT_FALSE(BCyl<double>::IsBubColl(p, d, zero, rad, V3(0, 0, 0), r));
}

TEST(BBoxIsBoxColl, TouchingAndSeparated) {
  V3 lo(0, 0, 0), hi(1, 1, 1), i(1, 0, 0), j(0, 1, 0), k(0, 0, 1);
  EXPECT_TRUE(BBox<double>::IsBoxColl(lo, hi, V3(0, 0, 0), i, j, k, lo, hi));
  EXPECT_TRUE(BBox<double>::IsBoxColl(lo, hi, V3(1, 0, 0), i, j, k, lo, hi));
  EXPECT_FALSE(BBox<double>::IsBoxColl(lo, hi, V3(1.001, 0, 0), i, j, k, lo, hi));
  // Turned 45 degrees about z and set beside the corner: apart on one of B's own face axes.
  double s = std::sqrt(0.5);
  V3 ri(s, s, 0), rj(-s, s, 0);
  EXPECT_FALSE(BBox<double>::IsBoxColl(lo, hi, V3(2.2, 0.5, 0), ri, rj, k, V3(-0.5, -0.5, 0), V3(0.5, 0.5, 1)));
  EXPECT_TRUE(BBox<double>::IsBoxColl(lo, hi, V3(1.6, 0.5, 0), ri, rj, k, V3(-0.5, -0.5, 0), V3(0.5, 0.5, 1)));
}

TEST(BCylIsBoxColl, FacesInsideAndCorners) {
  V3 lo(0, 0, 0), hi(2, 2, 2), up(0, 0, 1);
  double h = 6, rad = 0.5;
  // Through the middle of the top face, from below to above.
  EXPECT_TRUE(BCyl<double>::IsBoxColl(V3(1, 1, -2), up, h, rad, lo, hi));
  // Wholly inside the box.
  double hs = 1;
  EXPECT_TRUE(BCyl<double>::IsBoxColl(V3(1, 1, 0.5), up, hs, rad, lo, hi));
  // Lying flat inside the box, parallel to a face.
  EXPECT_TRUE(BCyl<double>::IsBoxColl(V3(0.5, 1, 1), V3(1, 0, 0), hs, rad, lo, hi));
  // Beside the box, parallel to it, within and beyond the radius.
  EXPECT_TRUE(BCyl<double>::IsBoxColl(V3(2.4, 1, -2), up, h, rad, lo, hi));
  EXPECT_FALSE(BCyl<double>::IsBoxColl(V3(2.6, 1, -2), up, h, rad, lo, hi));
  // Beside a vertical edge: rounded corner.
  EXPECT_TRUE(BCyl<double>::IsBoxColl(V3(2.3, 2.3, -2), up, h, rad, lo, hi));
  EXPECT_FALSE(BCyl<double>::IsBoxColl(V3(2.4, 2.4, -2), up, h, rad, lo, hi));
}

TEST(BCylIsCylColl, ParallelAndSkew) {
  V3 up(0, 0, 1);
  double h = 2, r = 0.5, R = 1;
  EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(1.5 * R, 0, 0), up, h, r));
  EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(0.9 * R, 0, 0), up, h, r));
  // Offset along the common axis: side by side yet overlapping in height.
  EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(0.5, 0, 1.5), up, h, r));
  // Stacked on one axis with a gap, and touching end to end.
  EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(0, 0, 3.5), up, h, r));
  EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(0, 0, 3), up, h, r));
  // Skew: crossing axes, and axes whose closest line points lie beyond one segment's end.
  EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(-1, 0.9, 1), V3(1, 0, 0), h, r));
  EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(-1, 1.1, 1), V3(1, 0, 0), h, r));
  // Coplanar axes whose line crossing lies before the second segment's start: its start point
  // is 1.03 from the first axis segment's top.
  double r52 = 0.52;
  EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r52, V3(0.9, 0, 2.5), V3(1, 0, 1) * std::sqrt(0.5), h, r52));
  double sh = 1;
  EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(3, -2, 1), V3(0, 1, 0) * 1.0, h, r));
  EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, 0), up, h, r, V3(1.2, 0.3, 1), V3(1, 0, 0), sh, r));
}

// Distance from q to the box, and sampled segment distances: the shape model written plainly.
double BoxDist(const V3& q, const V3& lo, const V3& hi) {
  double s = 0;
  for (int c = 0; c < 3; ++c) {
    double e = std::max({lo[c] - q[c], 0.0, q[c] - hi[c]});
    s += e * e;
  }
  return std::sqrt(s);
}

V3 RandUnit(std::mt19937& rng) {
  std::normal_distribution<double> g;
  V3 v(g(rng), g(rng), g(rng));
  return v * (1 / v.Length());
}

TEST(BCylCollision, AgainstSampledCapsules) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(0, 1);
  const int S = 2000;
  int decided = 0;
  for (int iter = 0; iter < 400; ++iter) {
    V3 p1(4 * u(rng), 4 * u(rng), 4 * u(rng)), p2(4 * u(rng), 4 * u(rng), 4 * u(rng));
    V3 d1 = RandUnit(rng), d2 = iter % 4 == 0 ? d1 : RandUnit(rng);  // a quarter parallel
    double h1 = 0.2 + 3 * u(rng), h2 = 0.2 + 3 * u(rng), r1 = 0.1 + u(rng), r2 = 0.1 + u(rng);
    double best = 1e300, bestBox = 1e300, bestSph = 1e300;
    V3 lo(1, 1, 1), hi(1 + 2 * u(rng), 1 + 2 * u(rng), 1 + 2 * u(rng));
    for (int a = 0; a <= S; ++a) {
      V3 q1 = p1 + d1 * (h1 * a / S);
      bestBox = std::min(bestBox, BoxDist(q1, lo, hi));
      bestSph = std::min(bestSph, (q1 - p2).Length());
      if (a % 10 == 0)
        for (int b = 0; b <= S / 10; ++b) best = std::min(best, (q1 - (p2 + d2 * (h2 * b * 10 / S))).Length());
    }
    double eps = 0.01 * (h1 + h2);  // sampling step bound
    if (best < r1 + r2 - eps || best > r1 + r2 + eps) {
      EXPECT_EQ(BCyl<double>::IsCylColl(p1, d1, h1, r1, p2, d2, h2, r2), best < r1 + r2) << iter;
      ++decided;
    }
    if (bestBox < r1 - eps || bestBox > r1 + eps) {
      EXPECT_EQ(BCyl<double>::IsBoxColl(p1, d1, h1, r1, lo, hi), bestBox < r1) << iter;
    }
    if (bestSph < r1 + r2 - eps || bestSph > r1 + r2 + eps) {
      EXPECT_EQ(BCyl<double>::IsBubColl(p1, d1, h1, r1, p2, r2), bestSph < r1 + r2) << iter;
    }
    // The sphere against the box is exact: the distance to the box.
    double sphBox = BoxDist(p2, lo, hi);
    if (std::fabs(sphBox - r2) > 1e-9) {
      EXPECT_EQ(BBubble<double>::IsBoxColl(p2, r2, lo, hi), sphBox < r2) << iter;
    }
  }
  EXPECT_GT(decided, 300);
}

// Box against box: the corners of both boxes projected onto the six face axes.
TEST(BBoxIsBoxColl, AgainstFaceAxisProjections) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> u(0, 1);
  for (int iter = 0; iter < 500; ++iter) {
    V3 amin(0, 0, 0), amax(1 + u(rng), 1 + u(rng), 1 + u(rng));
    V3 bmin(-u(rng), -u(rng), -u(rng)), bmax(u(rng), u(rng), u(rng));
    V3 i = RandUnit(rng), t = RandUnit(rng);
    V3 j = t - i * t.Dot(i);
    j = j * (1 / j.Length());
    V3 k = CrossVec(i, j);
    V3 o(4 * u(rng) - 1.5, 4 * u(rng) - 1.5, 4 * u(rng) - 1.5);
    V3 ac[8], bc[8];
    for (int m = 0; m < 8; ++m) {
      ac[m] = V3(m & 1 ? amax.x : amin.x, m & 2 ? amax.y : amin.y, m & 4 ? amax.z : amin.z);
      V3 q(m & 1 ? bmax.x : bmin.x, m & 2 ? bmax.y : bmin.y, m & 4 ? bmax.z : bmin.z);
      bc[m] = o + i * q.x + j * q.y + k * q.z;
    }
    bool apart = false;
    for (V3 axis : {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), i, j, k}) {
      double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
      for (int m = 0; m < 8; ++m) {
        a0 = std::min(a0, ac[m].Dot(axis));
        a1 = std::max(a1, ac[m].Dot(axis));
        b0 = std::min(b0, bc[m].Dot(axis));
        b1 = std::max(b1, bc[m].Dot(axis));
      }
      if (a1 < b0 - 1e-9 || b1 < a0 - 1e-9) apart = true;
    }
    EXPECT_EQ(BBox<double>::IsBoxColl(amin, amax, o, i, j, k, bmin, bmax), !apart) << iter;
  }
}

}  // namespace

}  // namespace b_cyl_test
