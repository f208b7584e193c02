/*
 * Tests the search for the nearest point on a segment, by plain distance, by distance seen along a
 * view axis, and to a ray. Results are compared either with a slow independent search over random
 * curves or with closed forms for a unit circle, a parabola and a line. Each search fills a SegCut
 * with the parameter, the point and the distance. What a failed search leaves in that cut differs
 * between the full and the ranged forms, and is tested too.
 */
#include "geometry/curves/SegDistF.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

#include "CurveOracle.h"
#include "geometry/curves/NurbsSegment.h"

namespace seg_dist_f_test {

namespace {

NurbsSegment<double> RandomCurve(std::mt19937& g, int p) {
  std::uniform_real_distribution<double> pos(-5, 5), wt(0.5, 2), kn(0, 1);
  // Between p + 1 and p + 4 control points. The knot vector needs n + p + 1 entries: p + 1 zeros,
  // n - p - 1 inner values and p + 1 ones. The inner ones are drawn at random, so they are sorted
  // to keep the knots from decreasing.
  const int n = p + 1 + int(g() % 4);
  BKnot<double> U;
  U.degree = p;
  std::vector<double> inner;
  for (int i = 0; i < n - p - 1; ++i) inner.push_back(kn(g));
  std::sort(inner.begin(), inner.end());
  for (int i = 0; i <= p; ++i) U.Add(0.0, 1);
  for (double x : inner) U.Add(x, 1);
  for (int i = 0; i <= p; ++i) U.Add(1.0, 1);
  ObjectArray<PntPw<double>> P;
  P.Alloc(n);
  for (int i = 0; i < n; ++i) {
    P[i].AllocCp(Vec3<double>(pos(g), pos(g), pos(g)), -1);
    P[i].ChangeWeight(wt(g));
  }
  return NurbsSegment<double>(P, U, -1);
}

// The true nearest distance: dense samples, then golden-section refinement round the best.
double DenseNearest(const NurbsSegment<double>& s, const Vec3<double>& q) {
  const int N = 4000;
  auto d = [&](double t) {
    Vec3<double> p;
    s.CalcPnt(p, t);
    return (p - q).Length();
  };
  int best = 0;
  double bd = d(0);
  for (int k = 1; k <= N; ++k)
    if (d(double(k) / N) < bd) bd = d(double(k) / N), best = k;
  // The bracket reaches one sample to either side of the best one and is clamped to the curve's
  // range, so a minimum at an end of the curve is kept.
  double a = std::max(0.0, (best - 1.0) / N), b = std::min(1.0, (best + 1.0) / N);
  const double r = (std::sqrt(5.0) - 1) / 2;
  for (int it = 0; it < 200; ++it) {
    const double c = b - r * (b - a), e = a + r * (b - a);
    if (d(c) < d(e))
      b = e;
    else
      a = c;
  }
  // The distance need not have a single dip inside the bracket, so the best plain sample still
  // counts if the refinement ends somewhere worse.
  return std::min(bd, d((a + b) / 2));
}

// A full unit circle in the XY plane from nine weighted points, starting at (1, 0).
NurbsSegment<double> Circle() {
  // A quadratic arc of 90 degrees needs the cosine of 45 degrees, about 0.7071, as the weight of
  // its corner point.
  const double w = std::sqrt(0.5);
  ObjectArray<PntPw<double>> P = oracle::Weighted(
      {Vec4<double>(1, 0, 0, 1), Vec4<double>(1, 1, 0, w), Vec4<double>(0, 1, 0, 1), Vec4<double>(-1, 1, 0, w),
       Vec4<double>(-1, 0, 0, 1), Vec4<double>(-1, -1, 0, w), Vec4<double>(0, -1, 0, 1), Vec4<double>(1, -1, 0, w),
       Vec4<double>(1, 0, 0, 1)});
  // Each doubled inner knot joins two quarter arcs on the circle itself, so t = 0.25, 0.5 and 0.75
  // fall on (0, 1), (-1, 0) and (0, -1).
  return NurbsSegment<double>(P, oracle::Knots(2, {0, 0, 0, .25, .25, .5, .5, .75, .75, 1, 1, 1}), -1);
}

}  // namespace

TEST(SegDistF, NearestPointAgainstDenseSampling) {
  std::mt19937 g(5);
  std::uniform_real_distribution<double> qd(-7, 7);
  int hits = 0, runs = 0;
  double worst = 0;
  for (int c = 0; c < 60; ++c) {
    NurbsSegment<double> s = RandomCurve(g, 1 + c % 3);
    for (int k = 0; k < 25; ++k, ++runs) {
      const Vec3<double> q(qd(g), qd(g), qd(g));
      SegCut<double> cut;
      // A limit of 1e30 rules out no candidate, so the search must succeed for every query,
      // however far away the curve is.
      ASSERT_TRUE(s.IteratePnt(cut, q, 1e30, 1e-12));
      ASSERT_TRUE(cut.IsPnt());
      Vec3<double> on;
      s.CalcPnt(on, cut.t);
      EXPECT_LT((on - cut.Pnt()).Length(), 1e-12);
      EXPECT_NEAR((q - cut.Pnt()).Length(), cut.dist, 1e-12);
      const double truth = DenseNearest(s, q);
      EXPECT_GE(cut.dist, truth - 1e-9);  // nothing beats the true minimum
      if (cut.dist <= truth + 1e-9) ++hits;
      worst = std::max(worst, cut.dist - truth);
    }
  }
  std::printf("nearest point: %d of %d queries reach the true minimum within 1e-9, worst excess %.3g\n", hits, runs,
              worst);
  // The search may settle in a local minimum, so 1350 of the 1500 queries are enough. The lower
  // bound inside the loop allows no exceptions.
  EXPECT_GE(hits, runs * 9 / 10);
}

TEST(SegDistF, QueryOnTheCurveAndRangedSearch) {
  NurbsSegment<double> s = Circle();
  Vec3<double> q;
  s.CalcPnt(q, 0.3);
  SegCut<double> cut;
  ASSERT_TRUE(s.IteratePnt(cut, q, 1.0, 1e-14));
  EXPECT_NEAR(cut.dist, 0, 1e-9);
  EXPECT_NEAR(cut.t, 0.3, 1e-7);
  // The ranged form sees only its interval: the nearest point of [0.5, 0.7] to q is its start.
  ASSERT_TRUE(s.IteratePnt(cut, q, 0.5, 0.7, 10.0));
  EXPECT_NEAR(cut.t, 0.5, 1e-9);
  // An interval that clamps to nothing fails and leaves the cut alone.
  cut.t = 42;
  EXPECT_FALSE(s.IteratePnt(cut, q, 1.5, 2.0, 10.0));
  EXPECT_EQ(cut.t, 42);
}

TEST(SegDistF, FailedSearchGivesLargestDistance) {
  NurbsSegment<double> s = Circle();
  SegCut<double> cut;
  // The distance is preset to 1 so that the change to DBL_MAX can be seen. The circle is 99 away
  // from the query, far over the limit of 1.
  cut.dist = 1;
  EXPECT_FALSE(s.IteratePnt(cut, Vec3<double>(100, 0, 0), 1.0, 1e-12));
  EXPECT_EQ(cut.dist, DBL_MAX);
  cut.dist = 1;
  // The height of 5 plays no part in this view, but 99 in the plane is still over the limit.
  EXPECT_FALSE(s.IteratePntAxis(cut, Vec3<double>(100, 0, 5), 2, 1.0, 1e-12));
  EXPECT_EQ(cut.dist, DBL_MAX);
  // The ranged form leaves the cut as it was.
  cut.dist = 1;
  EXPECT_FALSE(s.IteratePnt(cut, Vec3<double>(100, 0, 0), 0.0, 1.0, 1.0));
  EXPECT_EQ(cut.dist, 1);
  // A segment without knot spans has no seeds.
  NurbsSegment<double> empty;
  EXPECT_FALSE(empty.IteratePnt(cut, Vec3<double>(), 1e30, 1e-12));
  EXPECT_EQ(cut.dist, DBL_MAX);
}

TEST(SegDistF, RaySearchPicksTheFrontPart) {
  NurbsSegment<double> s = Circle();
  struct Case {
    Vec3<double> origin, dir, want;
  };
  const Case cases[] = {
      {Vec3<double>(-5, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(-1, 0, 0)},
      {Vec3<double>(5, 0, 0), Vec3<double>(-1, 0, 0), Vec3<double>(1, 0, 0)},
      {Vec3<double>(0, 5, 0), Vec3<double>(0, -1, 0), Vec3<double>(0, 1, 0)},
  };
  for (const Case& c : cases) {
    SegCut<double> cut;
    // Each ray crosses the circle twice, and both crossings are at distance 0. From (-5, 0, 0)
    // along +x they are x = -1 and x = 1, and the one met first is wanted. The point is compared
    // rather than t, because (1, 0, 0) belongs to both t = 0 and t = 1.
    ASSERT_TRUE(s.IterateRay(cut, BRay<double>(c.origin, c.dir), 0.5, 1e-12));
    EXPECT_LT((cut.Pnt() - c.want).Length(), 1e-6) << c.origin.x << " " << c.origin.y;
    EXPECT_NEAR(cut.dist, 0, 1e-6);
  }
}

TEST(SegDistF, ViewAxisDistanceIgnoresDepth) {
  NurbsSegment<double> s = Circle();
  SegCut<double> cut;
  // Seen along Z (view 2) a point high above (0.5, 0) is nearest to the circle at (1, 0).
  ASSERT_TRUE(s.IteratePntAxis(cut, Vec3<double>(0.5, 0, 40), 2, 1.0, 1e-12));
  EXPECT_NEAR(cut.dist, 0.5, 1e-9);
  EXPECT_NEAR(cut.Pnt().x, 1, 1e-6);
  // The ranged form in the same view: (-1.5, 0) is 0.5 outside the circle at (-1, 0), which is t =
  // 0.5, inside the interval and under the limit of 1.
  ASSERT_TRUE(s.IteratePntAxis(cut, Vec3<double>(-1.5, 0, 40), 2, 0.4, 0.6, 1.0));
  EXPECT_NEAR(cut.t, 0.5, 1e-6);
  // Within [0.4, 0.6] the point nearest to (0, -0.25) is the interval's end.
  ASSERT_TRUE(s.IteratePntAxis(cut, Vec3<double>(0, -0.25, 40), 2, 0.4, 0.6, 2.0));
  EXPECT_NEAR(cut.t, 0.6, 1e-9);
  EXPECT_FALSE(s.IteratePntAxis(cut, Vec3<double>(0, 0, 0), 6, 1.0, 1e-12));
}

TEST(SegDistF, FloatSegmentsSearchAlike) {
  ObjectArray<PntPw<float>> P;
  P.Alloc(3);
  P[0].AllocCp(Vec3<float>(0, 0, 0), -1);
  P[1].AllocCp(Vec3<float>(1, 2, 0), -1);
  P[2].AllocCp(Vec3<float>(2, 0, 0), -1);
  BKnot<float> U;
  U.AllocDefKnot(2, e_KnotClamped, 3);
  NurbsSegment<float> s(P, U, -1);
  SegCut<float> cut;
  ASSERT_TRUE(s.IteratePnt(cut, Vec3<float>(1, 3, 0), 10.0f, 1e-6f));
  // The parabola's top is at (1, 1) for t = 0.5, since the middle point's height 2 counts half.
  // The query at (1, 3) is therefore 2 away. Tolerances are wider here to suit float.
  EXPECT_NEAR(cut.t, 0.5f, 1e-3f);
  EXPECT_NEAR(cut.dist, 2.0f, 1e-4f);
}

TEST(SegDistF, LineClosedForm) {
  struct Case {
    Vec3<double> q, a, b;
    double maxDist;
    bool ok;
    double t, dist;
  };
  const Case cases[] = {
      {Vec3<double>(1, 1, 0), Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), 5, true, 0.5, 1},
      {Vec3<double>(4, 1, 0), Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), 5, true, 2.0, 1},  // beyond b
      {Vec3<double>(3, 4, 0), Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0), 5, true, 0.0, 5},  // a = b
      {Vec3<double>(1, 3, 0), Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), 2, false, 0, 0},
  };
  // The parameter is not clamped to the line: the query (4, 1) projects to x = 4, which is t = 4 /
  // 2 = 2. With a = b there is no direction to project on, so t is 0 and the distance is hypot(3,
  // 4) = 5. The last query is 3 away with a limit of 2 and fails.
  for (const Case& c : cases) {
    SegCut<double> cut;
    cut.t = -7;
    EXPECT_EQ(IterateLinePntFnc<double>(cut, c.q, c.a, c.b, c.maxDist), c.ok) << c.q.x << "," << c.q.y;
    if (!c.ok) {
      // The preset -7 shows that a refused query does not write the parameter.
      EXPECT_EQ(cut.t, -7);
      continue;
    }
    EXPECT_DOUBLE_EQ(cut.t, c.t);
    EXPECT_DOUBLE_EQ(cut.dist, c.dist);
  }
  Seg2Cut<double> c2;
  ASSERT_TRUE(IterateLinePntFnc<double>(c2, Vec2<double>(1, 1), Vec2<double>(0, 0), Vec2<double>(2, 0), 5.0));
  EXPECT_EQ(c2.t, 0.5);
  EXPECT_EQ(*c2.pnt.object, Vec2<double>(1, 0));
}

// The circle's double knots make seed intervals of no width; they once stopped every pass
// early and left the other candidates unrefined.
TEST(SegDistF, RepeatedKnotsDoNotStallTheSearch) {
  NurbsSegment<double> s = Circle();
  std::mt19937 g(9);
  std::uniform_real_distribution<double> qd(-3, 3);
  for (int k = 0; k < 200; ++k) {
    const Vec3<double> q(qd(g), qd(g), qd(g));
    const double r = std::hypot(q.x, q.y);
    // Close to the circle's axis nearly all its points are equally far away, so such queries have
    // no clear nearest point and are skipped.
    if (r < 0.05) continue;
    SegCut<double> cut;
    ASSERT_TRUE(s.IteratePnt(cut, q, 1e30, 1e-12));
    // The exact distance combines the gap in the plane with the height. A query at (2, 0, 1) has r
    // = 2 and gives hypot(1, 1), about 1.414.
    EXPECT_NEAR(cut.dist, std::hypot(r - 1, q.z), 1e-9) << q.x << " " << q.y << " " << q.z;
  }
}

}  // namespace seg_dist_f_test
