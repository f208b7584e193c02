/*
 * Tests the functions that build Bezier and NURBS segments from control points, from points to
 * pass through, and from two end rays. The expected shapes are small enough to work out by hand: a
 * straight run, a short bend and a quarter circle. Knots and weighted points come from the oracle
 * helpers, while List packs plain positions for the interpolation calls. DistToCurve measures how
 * far a built curve passes from a given point.
 */
#include "geometry/curves/SegBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CurveOracle.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"

namespace seg_builders_test {

namespace {

VectorArray<Vec3<double>, double> List(std::initializer_list<Vec3<double>> v) {
  VectorArray<Vec3<double>, double> a;
  for (const Vec3<double>& p : v) a.Add(p, 4);
  return a;
}

// Distance from p to the curve, by dense sampling.
double DistToCurve(const BaseSegment<double>& s, const Vec3<double>& p) {
  double best = 1e300;
  for (int k = 0; k <= 20000; ++k) {
    Vec3<double> q;
    s.CalcPnt(q, s.StartT() + (s.EndT() - s.StartT()) * k / 20000);
    best = std::fmin(best, (q - p).Length());
  }
  return best;
}

}  // namespace

TEST(SegBuilders, CreateBNSegFncPicksTheClass) {
  struct Case {
    std::initializer_list<Vec4<double>> cps;
    int type;  // -1 none
  };
  const BKnot<double> k3 = oracle::Knots(2, {0, 0, 0, 1, 1, 1}), k2 = oracle::Knots(1, {0, 0, 1, 1});
  // The class follows the weights and the point count. Equal weights give a Bezier, a middle
  // weight of 0.5 needs NURBS, two points stay Bezier even with weights 3 and 0.5, and a single
  // point gives null.
  for (const Case& c : {Case{{{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}}, kSegBezier},
                        Case{{{0, 0, 0, 1}, {1, 1, 0, 0.5}, {2, 0, 0, 1}}, kSegNurbs},
                        Case{{{0, 0, 0, 3}, {1, 1, 0, 0.5}}, kSegBezier}, Case{{{0, 0, 0, 1}}, -1}}) {
    ObjectArray<PntPw<double>> P = oracle::Weighted(c.cps);
    BaseSegment<double>* s = CreateBNSegFnc(P, P.count == 3 ? k3 : k2, 5);
    if (c.type < 0) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SegType(), c.type);
    EXPECT_EQ(s->segId, 5);
    EXPECT_EQ(s->Pnt(0), 100);
    delete s;
  }
}

TEST(SegBuilders, AllocInterp) {
  // Collinear points give the straight piece; the closed flag stays.
  NurbsSegment<double> s;
  s.closed = true;
  // The third point is 0.0001 off the line, so the collinearity test must allow a small deviation.
  // Four points of degree 3 then shrink to two control points.
  s.AllocInterp(List({{0, 0, 0}, {1, 0, 0}, {3, 0.0001, 0}, {5, 0, 0}}), nullptr, 3, false);
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.EndCP(), Vec3<double>(5, 0, 0));
  EXPECT_TRUE(s.closed);

  // A repeated point neither fakes collinearity nor makes the system singular.
  const auto pts = List({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {5, 2, 1}});
  BezierSegment<double> b;
  b.AllocInterp(pts, nullptr, 3, false);
  ASSERT_EQ(b.Count(), 4);
  // The bound has to cover the sampling step: 20000 steps on a curve about 6 long leave samples
  // roughly 3e-4 apart, so even an exact fit measures above zero.
  for (int j = 0; j < pts.count; ++j) EXPECT_LT(DistToCurve(b, pts.items[j]), 1e-3) << j;
  EXPECT_EQ(b.StartCP(), Vec3<double>(0, 0, 0));

  // Given parameters lose the repeated point's entry too.
  DynamicArray<double> params;
  for (double t : {0.0, 0.0, 0.3, 0.6, 1.0}) params.Add(t, 5);
  BezierSegment<double> c;
  c.AllocInterp(pts, &params, 3, false);
  ASSERT_EQ(c.Count(), 4);
  Vec3<double> at;
  // Point (3, 2, 0) was given parameter 0.6. If only the point list lost its duplicate, 0.6 would
  // slide on to the last point (5, 2, 1).
  c.CalcPnt(at, 0.6);
  EXPECT_LT((at - Vec3<double>(3, 2, 0)).Length(), 1e-9);
}

TEST(SegBuilders, AllocIsoBezierOnAQuarterCircle) {
  auto C = [](double a) { return Vec3<double>(2 * std::cos(a), 2 * std::sin(a), 0); };
  const double h = std::acos(-1.0) / 2;
  const BRay<double> r0(C(0), Vec3<double>(0, 3, 0)), r1(C(h), Vec3<double>(-1, 0, 0));
  BezierSegment<double> b;
  b.AllocIsoBezier(r0, C(h / 3), C(2 * h / 3), r1);
  ASSERT_EQ(b.Count(), 4);
  // The inner control points must lie on the end rays, which makes the curve tangent to them. The
  // ray directions have lengths 3 and 1.
  EXPECT_LT(r0.Dist3D(b.cp[1].pos), 1e-12);
  EXPECT_LT(r1.Dist3D(b.cp[2].pos), 1e-12);
  EXPECT_EQ(b.StartCP(), C(0));
  EXPECT_EQ(b.EndCP(), C(h));

  const double k = 4.0 / 3.0 * std::tan(std::acos(-1.0) / 8);
  ArcBezier<double> arc(Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0), Vec3<double>(0, 1, 0), 1, h);
  EXPECT_NEAR(k, 0.5523, 1e-4);
  EXPECT_LT((arc.cp[1] - Vec3<double>(1, k, 0)).Length(), 1e-12);
  EXPECT_LT((arc.cp[2] - Vec3<double>(k, 1, 0)).Length(), 1e-12);
}

}  // namespace seg_builders_test
