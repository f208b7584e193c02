/*
 * Samples and exports segments and chains, and checks how many points come out when joints are
 * shared or a curve closes on itself. The counts follow from whether a point common to two
 * neighbours, or to start and finish, is given once or twice. Builder functions return new
 * segments that the caller must delete or hand to a container with AddOwned. The last test
 * compares samples at repeated knots with a separate recursion over the same knots and points.
 */
#include "geometry/curves/SegSample.h"

#include <gtest/gtest.h>

#include "CurveOracle.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"

namespace seg_sample_test {

namespace {

// Four corners with the first three repeated and even knots: seven points of degree 3 need 7 + 3 +
// 1 = 11 knots, and the domain runs from 0 to 4. The caller owns the result.
NurbsSegment<double>* ClosedCubic() {
  auto* s = new NurbsSegment<double>(
      oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(4, 0, 0, 1), Vec4<double>(4, 4, 0, 1), Vec4<double>(0, 4, 0, 1),
                        Vec4<double>(0, 0, 0, 1), Vec4<double>(4, 0, 0, 1), Vec4<double>(4, 4, 0, 1)}),
      oracle::Knots(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}), -1);
  return s;
}

// The curve runs from (x0, 0, 0) to (x0 + 3, 0, 0), so OpenCubic(0) and OpenCubic(3) join at x =
// 3. The caller owns the result.
NurbsSegment<double>* OpenCubic(double x0) {
  return new NurbsSegment<double>(oracle::Weighted({Vec4<double>(x0, 0, 0, 1), Vec4<double>(x0 + 1, 1, 0, 1),
                                                    Vec4<double>(x0 + 2, 1, 0, 1), Vec4<double>(x0 + 3, 0, 0, 1)}),
                                  oracle::Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}), -1);
}

}  // namespace

TEST(SegSample, IsoPointCountsOfChains) {
  Container<BaseSegment<double>> lines;
  lines.AddOwned(new LineSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)), 4);
  lines.AddOwned(new LineSegment<double>(Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0)), 4);
  lines.AddOwned(new LineSegment<double>(Vec3<double>(1, 1, 0), Vec3<double>(0, 0, 0)), 4);
  struct Case {
    bool closed, joined;
    int want;
  };
  // A line gives only its two ends, although the division asked for is 4. Three joined lines give
  // 3 + 1 = 4 points, a closed chain drops the last as it repeats the first, and unjoined ones
  // give 2 * 3 = 6.
  for (const Case& c : {Case{false, true, 4}, Case{true, true, 3}, Case{false, false, 6}}) {
    DynamicArray<Vec3<double>> out;
    BaseSegment<double>::IterateIsoDivPoints(out, lines, 4, c.closed, c.joined);
    EXPECT_EQ(out.count, c.want) << c.closed << c.joined;
  }
  DynamicArray<SegIsoDivFootPos<double>> foot;
  BaseSegment<double>::IterateIsoDivPoints(foot, lines, 1, false, true);
  ASSERT_EQ(foot.count, 4);
  EXPECT_EQ(foot.items[3].seg, 2);
  EXPECT_EQ(foot.items[3].t, 1);

  // A two-point NURBS segment: only its ends as iso points, but its span is subdivided.
  NurbsSegment<double> two(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
  DynamicArray<Vec3<double>> iso;
  two.IterateIsoDivPoints(iso, 0, 4, false, 1);
  EXPECT_EQ(iso.count, 2);
  VectorArray<Vec3<double>, double> span;
  two.CalcSpanDivPoints(span, 4, false);
  ASSERT_EQ(span.count, 5);
  EXPECT_EQ(span.items[1], Vec3<double>(1, 0, 0));
}

TEST(SegSample, ExportsAndLoops) {
  NurbsSegment<double>* c = ClosedCubic();
  ASSERT_TRUE(c->closed);
  VectorArray<Vec3<double>, double> out;
  EXPECT_EQ(c->ExportCP(out, false), 0);
  ASSERT_EQ(out.count, 5);
  EXPECT_EQ(out.items[4], out.items[0]);
  // The result is the number of points held before the call, 0 and then 5. This call adds only
  // four, 5 + 4 = 9.
  EXPECT_EQ(c->ExportCP(out, true), 5);
  EXPECT_EQ(out.count, 9);
  DynamicArray<int> ids;
  c->ExportPnt(ids);
  ASSERT_EQ(ids.count, 7);
  EXPECT_EQ(ids.items[6], 106);
  ObjectArray<PntPw<double>> pw;
  c->ExportPw(pw);
  ASSERT_EQ(pw.count, 7);
  EXPECT_EQ(pw[2].pntId, 102);
  EXPECT_EQ(pw[2].uv.start, -1);
  delete c;

  Container<BaseSegment<double>> chain;
  chain.AddOwned(OpenCubic(0), 4);
  chain.AddOwned(OpenCubic(3), 4);
  chain.items[1]->segId = 8;
  // Each segment counts its four points less one, 3 + 3 = 6, as its end is the next one's start;
  // the flag adds the final end.
  EXPECT_EQ(BaseSegment<double>::LoopCount(chain, false), 6);
  EXPECT_EQ(BaseSegment<double>::LoopCount(chain, true), 7);
  DynamicArray<int> segIds;
  BaseSegment<double>::ExportId(segIds, chain);
  ASSERT_EQ(segIds.count, 2);
  EXPECT_EQ(segIds.items[1], 8);
  VectorArray<Vec3<double>, double> cps;
  BaseSegment<double>::ExportCP(cps, chain, false);
  EXPECT_EQ(cps.count, 7);  // the joint once

  Vec3<double> prev, start, pi;
  Container<BaseSegment<double>> one;
  one.AddOwned(new NurbsSegment<double>(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 1, 0, 1),
                                                          Vec4<double>(2, 0, 0, 1)}),
                                        oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1),
               4);
  // The fourth argument is the index of the third point within the first segment. With one segment
  // it must stay below the index of the previous point, which is 1 here, so 0 works and 1 fails.
  EXPECT_TRUE(BaseSegment<double>::Calc3pnt(prev, start, pi, 0, one));
  EXPECT_EQ(prev, Vec3<double>(1, 1, 0));
  EXPECT_FALSE(BaseSegment<double>::Calc3pnt(prev, start, pi, 1, one));
  // One closed segment of four distinct points: the point before the start is the last of them,
  // and every other one may be the third.
  Container<BaseSegment<double>> loop;
  loop.AddOwned(ClosedCubic(), 1);
  ASSERT_EQ(loop.items[0]->TpCount(), 4);
  ASSERT_TRUE(BaseSegment<double>::Calc3pnt(prev, start, pi, 2, loop));
  EXPECT_EQ(prev, Vec3<double>(0, 4, 0));
  EXPECT_EQ(start, Vec3<double>(0, 0, 0));
  EXPECT_EQ(pi, Vec3<double>(4, 4, 0));
  EXPECT_FALSE(BaseSegment<double>::Calc3pnt(prev, start, pi, 3, loop));
  // Two segments: the second-to-last point of the last, the first's points up to its last.
  ASSERT_TRUE(BaseSegment<double>::Calc3pnt(prev, start, pi, 3, chain));
  EXPECT_EQ(prev, Vec3<double>(5, 1, 0));
  EXPECT_EQ(pi, Vec3<double>(3, 0, 0));
  EXPECT_FALSE(BaseSegment<double>::Calc3pnt(prev, start, pi, 4, chain));
}

TEST(SegSample, EdgeSpotsFrameTheSegment) {
  BezierSegment<double> b;
  b.AllocLine(Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
  Container<EdgSpot<double>> spots;
  b.CalcEdgSpots(spots, Vec3<double>(0, 0, 1));
  ASSERT_EQ(spots.count, 2);
  const EdgSpot<double>& s = *spots.items[1];
  EXPECT_EQ(s.t, 1);
  EXPECT_EQ(s.pnt, Vec3<double>(3, 0, 0));
  EXPECT_EQ(s.X, Vec3<double>(1, 0, 0));  // unit even for a Bezier derivative
  EXPECT_EQ(s.Y, Vec3<double>(0, -1, 0));  // tangent x up, right-handed
  EXPECT_FALSE(s.hasDir);
  EXPECT_FALSE(s.aligned);
}

// Closed segments whose first or last span is empty (a repeated knot at a domain end): their
// samples on that knot came out NaN. The textbook recursion over the same knots is the oracle.
TEST(SegSample, ClosedSegmentWithEmptyEndSpanSamplesFinitePoints) {
  struct Case {
    int degree;
    std::initializer_list<double> knots;
    std::initializer_list<Vec4<double>> cps;
  };
  const Vec4<double> a(0, 0, 0, 1), b(2, 0, 0, 1), c(2, 2, 1, 2), d(0, 2, 0, 1);
  // The first two cases have an empty first span, the knot pair 1, 1 and 0, 0 at the start of the
  // domain; the third has an empty last one, 2, 2 at its end. Point c has weight 2, so the
  // division by the weight counts as well.
  for (const Case& k : {Case{1, {0, 1, 1, 2, 3, 4, 4}, {a, b, c, d, a}},
                        Case{2, {-2, -1, 0, 0, 1, 2, 3, 3, 4}, {a, b, c, d, a, b}},
                        Case{2, {-1, 0, 0, 1, 2, 2, 3, 4}, {a, b, c, a, b}}}) {
    const BKnot<double> knots = oracle::Knots(k.degree, k.knots);
    const ObjectArray<PntPw<double>> cps = oracle::Weighted(k.cps);
    NurbsSegment<double> seg(cps, knots, -1);
    seg.RefreshClosed();
    ASSERT_TRUE(seg.closed) << "degree " << k.degree;
    // Division 1 samples the knots themselves and 3 adds points inside the spans.
    for (const int div : {1, 3}) {
      DynamicArray<SegIsoDivFootPos<double>> out;
      seg.IterateIsoDivPoints(out, 0, div, false, 1);
      ASSERT_GT(out.count, 0);
      for (int j = 0; j < out.count; ++j) {
        const SegIsoDivFootPos<double>& f = out.items[j];
        const Vec3<double> want = oracle::Point(knots, cps, f.t);
        // A NaN sample fails here too, because comparing NaN with less-than gives false.
        EXPECT_LT((f.pos - want).Length(), 1e-12) << "degree " << k.degree << ", div " << div << ", t " << f.t;
      }
    }
  }
}

}  // namespace seg_sample_test
