/*
 * Measures small shapes whose results can be worked out by hand: lengths along a chain, centres,
 * angles, perpendiculars, comparisons within a tolerance and the gap between an edge and an
 * opposite segment. Curves with weights or knots are built by the oracle helpers. Outputs such as
 * rays and vectors are reused from call to call, so each check reads the result of the call just
 * before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CurveOracle.h"
#include "geometry/curves/BEdge.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/pick/GeomPick.h"

namespace seg_measure_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Straight edge along x at y = 0 whose cross ray points along +y with length 2.
struct TestEdge : BEdge {
  LineSegment<double> seg{Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0)};
  // The direction is the same at each t, so any change along CalculateD's result comes from the
  // gap alone.
  void CalcEdgeRay(BRay<double>& r, double t) const override {
    seg.CalcPnt(r.origin, t);
    r.dir = Vec3<double>(0, 2, 0);
  }
  const BaseSegment<double>* EdgeSeg() const override { return &seg; }
};

}  // namespace

TEST(SegMeasure, ChainLengths) {
  Container<BaseSegment<double>> chain;
  chain.AddOwned(new LineSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0)), 4);
  chain.AddOwned(new LineSegment<double>(Vec3<double>(2, 0, 0), Vec3<double>(2, 3, 0)), 4);
  int i = -1;
  double t = -1;
  // The lengths are 2 and 3. Length 2 falls on the joint and is given to the end of the first
  // segment; 6 exceeds the total of 5 and stops at the end of the last; 3.5 leaves 1.5 of 3, so t
  // = 0.5.
  BaseSegment<double>::CalcTLength(chain, i, t, 2);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(t, 1);
  BaseSegment<double>::CalcTLength(chain, i, t, 6);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(t, 1);
  BaseSegment<double>::CalcTLength(chain, i, t, 3.5);
  EXPECT_EQ(i, 1);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(BaseSegment<double>::CalcLength(chain, 1, 0.5), 3.5);
  EXPECT_EQ(chain.items[0]->CalcLimitT(-0.5), 0);
  EXPECT_EQ(chain.items[0]->CalcLimitT(1.5), 1);
}

TEST(SegMeasure, CentresAndAngles) {
  // A quarter arc of radius 2 about (1, 1, 0), its control points registered.
  const double w = std::sqrt(0.5);
  // The middle weight is the cosine of 45 degrees, which makes this quadratic an exact quarter
  // circle.
  NurbsSegment<double> arc(oracle::Weighted({Vec4<double>(3, 1, 0, 1), Vec4<double>(3, 3, 0, w), Vec4<double>(1, 3, 0, 1)}),
                           oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1);
  Points<double> pts;
  arc.ClearPnt();
  arc.RefreshNewPnt(pts);
  Vec3<double> c;
  arc.CalcCenter(c, pts, 1e-9);
  EXPECT_LT((c - Vec3<double>(1, 1, 0)).Length(), 1e-12);
  LineSegment<double> l(Vec3<double>(0, 0, 0), Vec3<double>(2, 4, 0));
  l.RefreshBox();
  l.CalcCenter(c, pts, 1e-9);
  EXPECT_EQ(c, Vec3<double>(1, 2, 0));

  BezierSegment<double> sq(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 0, 0, 1), Vec4<double>(1, 1, 0, 1),
                                              Vec4<double>(0, 1, 0, 1), Vec4<double>(0, 0, 0, 1)}),
                           oracle::Knots(1, {0, 0, 1, 2, 3, 4, 4}), -1);
  EXPECT_NEAR(sq.CalcCPMaxAngle(), kPi / 2, 1e-12);

  EXPECT_NEAR(BaseSegment<double>::Arc3PntLength(Vec3<double>(1, 0, 0), Vec3<double>(w, w, 0), Vec3<double>(0, 1, 0)),
              kPi / 2, 1e-12);
  // Points on a straight line have no circle, so the result is the distance from first to last, 3.
  EXPECT_DOUBLE_EQ(BaseSegment<double>::Arc3PntLength(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(3, 0, 0)),
                   3);
  EXPECT_NEAR(BaseSegment<float>::Arc3PntLength(Vec3<float>(1, 0, 0), Vec3<float>(float(w), float(w), 0),
                                                Vec3<float>(0, 1, 0)),
              kPi / 2, 1e-5);
}

TEST(SegMeasure, Perpendiculars) {
  LineSegment<double> l(Vec3<double>(1, 1, 0), Vec3<double>(3, 1, 0));
  BRay<double> r;
  l.CalcPerp(r, 0.5, Vec3<double>(0, 0, 1), 1);
  EXPECT_EQ(r.origin, Vec3<double>(2, 1, 0));
  EXPECT_EQ(r.dir, Vec3<double>(0, -1, 0));  // tangent x n, right-handed
  Vec3<double> tan;
  l.CalcPerpTanCS(r, tan, 0.5, 1, nullptr);
  EXPECT_EQ(r.dir, Vec3<double>(0, 1, 0));  // anticlockwise
  // The offset of 2 runs along tangent x up, from (2, 1) to (2, -1), and the ray now points along
  // the tangent rather than across it.
  l.CalcPerpOffsetCS(r, 0.5, 2, 0, nullptr);
  EXPECT_EQ(r.origin, Vec3<double>(2, -1, 0));
  EXPECT_EQ(r.dir, Vec3<double>(1, 0, 0));
}

TEST(SegMeasure, ComparisonsAndPicks) {
  // 0.25 has an exact binary form, so shifts of 0.25 equal the tolerance exactly and separate the
  // strict from the inclusive test.
  const double tol = 0.25;
  LineSegment<double> a(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)), b(Vec3<double>(0.25, 0, 0), Vec3<double>(1, 0, 0));
  EXPECT_FALSE(BaseSegment<double>::IsEqualCp(a, b, tol));  // strict for two points
  auto q = [](double dx) {
    return BezierSegment<double>(oracle::Weighted({Vec4<double>(dx, 0, 0, 1), Vec4<double>(1, 1, 0, 1), Vec4<double>(2, 0, 0, 1)}),
                                 oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1);
  };
  BezierSegment<double> c = q(0), d = q(0.25);
  EXPECT_TRUE(BaseSegment<double>::IsEqualCp(c, d, tol));  // inclusive beyond
  BezierSegment<double> e(oracle::Weighted({Vec4<double>(2, 0, 0, 1), Vec4<double>(1, 1, 0, 1), Vec4<double>(0, 0, 0, 1)}),
                          oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1);
  EXPECT_TRUE(BaseSegment<double>::IsEqualCpRev(c, e, 1e-12));
  EXPECT_FALSE(BaseSegment<double>::IsEqualCp(c, e, 1e-12));

  LineSegment<double> z(Vec3<double>(0, 0, 5), Vec3<double>(1, 0, -5));
  // Plane 2 ignores z, so the heights 5 and -5 play no part; 0 means the ends match in order, 1
  // swapped and -1 not at all. Plane 7 compares z too and finds no match.
  EXPECT_EQ(z.IsEqualEndCP(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), 2, 1e-9), 0);
  EXPECT_EQ(z.IsEqualEndCP(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 0), 2, 1e-9), 1);
  EXPECT_EQ(z.IsEqualEndCP(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), 7, 1e-9), -1);

  CurPick<double> p;
  p.edgPnt = 0;
  c.CalcPickFlipEnd(p);
  EXPECT_EQ(p.edgPnt, 2);
  c.CalcPickFlipEnd(p);
  EXPECT_EQ(p.edgPnt, 0);
  c.CalcPickAlignToEnd(p);  // no parameter
  EXPECT_EQ(p.edgPnt, 0);
  p.edgT = 0.8;
  c.CalcPickAlignToEnd(p);
  EXPECT_EQ(p.edgPnt, 2);
}

TEST(SegMeasure, CalculateDScalesByTheGap) {
  TestEdge edge;
  LineSegment<double> seg(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
  LineSegment<double> opp(Vec3<double>(0, 1, 0), Vec3<double>(4, 3, 0));  // gap 1 at the start, 3 at the end
  VectorArray<Vec3<double>, double> out;
  edge.CalculateD(out, seg, opp, 1.0);
  ASSERT_EQ(out.count, 2);
  // Mean gap 2 at the middle: scale 1/2; vectors (0, 2, 0) * gap * scale.
  EXPECT_LT((out.items[0] - Vec3<double>(0, 1, 0)).Length(), 1e-12);
  EXPECT_LT((out.items[1] - Vec3<double>(0, 3, 0)).Length(), 1e-12);
  // seg running against the edge samples the edge mirrored, opp still along seg.
  LineSegment<double> rev(Vec3<double>(4, 0, 0), Vec3<double>(0, 0, 0));
  edge.CalculateD(out, rev, opp, 1.0);
  // out still holds the first call's two vectors, so a count of 2 also shows that they were
  // replaced and not added to.
  ASSERT_EQ(out.count, 2);
  // Distances: edge at x=4 against opp's start (0,1): sqrt(17); edge at 0 against (4,3): 5.
  const double d0 = std::sqrt(17.0), d1 = 5, s = 1 / ((d0 + d1) / 2);
  // s is about 0.219, so the two y values are about 1.81 and 2.19.
  EXPECT_NEAR(out.items[0].y, 2 * d0 * s, 1e-12);
  EXPECT_NEAR(out.items[1].y, 2 * d1 * s, 1e-12);
}

}  // namespace seg_measure_test
