/*
 * Tests a B-spline segment that owns its control points and knots: evaluation, parameter ranges,
 * closed curves, knot insertion and removal, streaming, and clones collapsed to a point or moved
 * to another frame. Most cases build a small curve with Plain or ClosedCubic, change or copy it,
 * and compare points before and after, since an edit of knots or a round trip must leave the shape
 * as it was. The sizes have to fit throughout: knots = control points + degree + 1. Point ids
 * starting at 10 show which control point ended up where.
 */
#include "geometry/curves/BezierSegment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CurveOracle.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/curves/LineSegment.h"

namespace bezier_segment_test {

namespace {

// Ids run 10, 11, 12 and so on in list order, so an id tells the original index. The comma in the
// loop body sequences the increment after the call that uses i.
ObjectArray<PntPw<double>> Plain(std::initializer_list<Vec3<double>> v) {
  ObjectArray<PntPw<double>> a;
  a.Alloc(int(v.size()));
  int i = 0;
  for (const Vec3<double>& q : v) a[i].AllocCp(q, 10 + i), ++i;
  return a;
}

// A periodic cubic with 4 distinct control points (7 held), domain [0, 4).
BezierSegment<double> ClosedCubic() {
  ObjectArray<PntPw<double>> P = Plain({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}, {0, 4, 0}, {0, 0, 0}, {4, 0, 0}, {4, 4, 1}});
  // Plain gave the last three points ids 14 to 16. As they repeat the first three positions, they
  // take ids 10 to 12 as well, so that a repeated point is the same point by id and not only by
  // place.
  for (int j = 0; j < 3; ++j) P[4 + j].pntId = P[j].pntId;
  return BezierSegment<double>(P, oracle::Knots(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}), -1);
}


}  // namespace

TEST(BezierSegment, EvaluatesTheNonRationalCurve) {
  // Five control points of degree 2 need 5 + 2 + 1 = 8 knots. The uneven interior knots 1 and 2.5
  // make the spans differ in length.
  BezierSegment<double> s(Plain({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, 1, 2}}),
                          oracle::Knots(2, {0, 0, 0, 1, 2.5, 3, 3, 3}), 4);
  EXPECT_EQ(s.segId, 4);
  EXPECT_FALSE(s.closed);
  for (double u : {0.0, 0.3, 1.0, 1.7, 2.5, 2.9, 3.0}) {
    Vec3<double> p;
    s.CalcPnt(p, u);
    EXPECT_LT((p - oracle::Point(s.knot, s.cp, u)).Length(), 1e-12) << u;
    // The tangent is the derivative, compared with a central difference.
    Vec3<double> d, a, b;
    s.CalcTan(d, u);
    // At the ends of the domain the difference becomes one-sided, so that no parameter outside [0,
    // 3] is evaluated.
    const double h = 1e-6, lo = u - h < 0 ? 0 : u - h, hi = u + h > 3 ? 3 : u + h;
    s.CalcPnt(a, lo);
    s.CalcPnt(b, hi);
    // At the interior knots the second derivative jumps and the difference would mix two
    // polynomial pieces, so the tangent is not compared there.
    if (u != 1.0 && u != 2.5) {
      EXPECT_LT((d - (b - a) / (hi - lo)).Length(), 1e-4) << u;
    }
  }
}

TEST(BezierSegment, LinesAndRanges) {
  BezierSegment<double> s;
  s.AllocLine(Vec3<double>(0, 0, 0), Vec3<double>(2, 4, 0));
  Vec3<double> p, d;
  s.CalcPnt(p, 0.5);
  s.CalcTan(d, 0.5);
  EXPECT_EQ(p, Vec3<double>(1, 2, 0));
  EXPECT_EQ(d, Vec3<double>(2, 4, 0));  // not normalised
  EXPECT_FALSE(s.IsOffsetParamValid(0.5, 1, 0, nullptr));  // not offset

  PntP<double> a, b;
  a.AllocCp(Vec3<double>(0, 0, 0), 3);
  b.AllocCp(Vec3<double>(1, 0, 0), 5);
  // The range is now 2 to 5, with the middle at 3.5. Normalising changes the knots but must keep
  // the point ids, here 5 at index 1.
  s.AllocLine(a, b, 2, 5);
  EXPECT_EQ(s.StartT(), 2);
  EXPECT_EQ(s.EndT(), 5);
  EXPECT_EQ(s.MidT(), 3.5);
  EXPECT_FALSE(s.IsNormalizedKnot());
  s.NormalizeKnot();
  EXPECT_TRUE(s.IsNormalizedKnot());
  EXPECT_EQ(s.Pnt(1), 5);

  // Five knots of degree 1 belong to three control points, but the segment has two. The refused
  // call must leave the old four knots in place.
  BKnot<double> longer = oracle::Knots(1, {0, 0, 0.5, 1, 1});
  EXPECT_FALSE(s.SetKnot(longer));
  EXPECT_EQ(s.knot.count, 4);

  LineSegment<double> l(Vec3<double>(1, 1, 1), Vec3<double>(2, 2, 2));
  l.cp[0].pntId = 7, l.cp[1].pntId = 8;
  BezierSegment<double> c;
  c.Copy(l, false);
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Pnt(0), 7);
  EXPECT_EQ(c.Pnt(1), 8);
  EXPECT_EQ(c.knot.count, 4);
  EXPECT_EQ(c.EndCP(), Vec3<double>(2, 2, 2));
}

TEST(BezierSegment, ClosedCountsAndShift) {
  BezierSegment<double> s = ClosedCubic();
  EXPECT_TRUE(s.closed);
  EXPECT_EQ(s.Count(), 7);
  // Seven points are held, but the last three repeat the first three, so 7 - 3 = 4 are distinct.
  EXPECT_EQ(s.TpCount(), 4);
  EXPECT_EQ(s.LoopCount(true), 4);
  Vec3<double> before, after;
  s.CalcPnt(before, 2.0);
  s.ShiftClosed(1);
  EXPECT_EQ(s.Pnt(0), 11);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(s.Pnt(4 + j), s.Pnt(j));
  // The curve is the same loop started one span later.
  s.CalcPnt(after, s.StartT() + 1.0);
  EXPECT_LT((after - before).Length(), 1e-12);
}

TEST(BezierSegment, KnotCloneKeepShape) {
  BezierSegment<double> s(Plain({{0, 0, 0}, {1, 3, 0}, {3, 3, 1}, {4, 0, 0}}), oracle::Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}),
                          -1);
  DynamicArray<double> ts;
  ts.Add(0.4, 1);
  auto* ins = static_cast<BezierSegment<double>*>(s.CloneInsertKnot(ts));
  ASSERT_EQ(ins->Count(), 5);
  EXPECT_LT(oracle::MaxDiff(s.knot, s.cp, ins->knot, ins->cp), 1e-12);
  DynamicArray<int> ks;
  // The inserted 0.4 follows the four zeros of the clamped start, so its index is 4. Taking it out
  // again must bring back four control points.
  ks.Add(4, 1);
  auto* rem = static_cast<BezierSegment<double>*>(ins->CloneRemoveKnot(ks));
  ASSERT_EQ(rem->Count(), 4);
  EXPECT_LT(oracle::MaxDiff(s.knot, s.cp, rem->knot, rem->cp), 1e-9);
  delete ins;
  delete rem;
}

TEST(BezierSegment, StreamRoundTripAndTruncation) {
  BezierSegment<double> s = ClosedCubic();
  s.cp[1].uv = Interval1D(4, 2);
  MemBlock m(16);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(s.Export(w));
  }
  std::vector<unsigned char> b = oracle::StreamBytes(m);
  // A 4-byte count, 12 bytes for each of 7 points, degree and knot count at 4 bytes each, then 11
  // doubles: 4 + 84 + 8 + 88 = 184 bytes.
  ASSERT_EQ(b.size(), size_t(4 + 12 * 7 + 4 + 4 + 8 * 11));
  int32_t v[4];
  std::memcpy(v, b.data(), 16);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], 10);
  {
    MemBlockReader r(m);
    BezierSegment<double> t;
    ASSERT_TRUE(t.Import(r, 2018.31));
    EXPECT_EQ(t.Pnt(6), 12);
    EXPECT_EQ(t.UvC(1).start, 4);
    EXPECT_TRUE(t.knot.IsEqualKnot(s.knot));
  }
  // n = 2 and the stream ends after the first point's UV start.
  MemBlock cut(16);
  {
    MemBlockWriter w(cut);
    const int32_t img[3] = {2, 9, 0};
    w.WriteNextRaw(img, sizeof img);
  }
  MemBlockReader r(cut);
  BezierSegment<double> t;
  EXPECT_FALSE(t.Import(r, 2018.31));
  // A count beyond the bytes left is refused before allocating.
  MemBlock huge(16);
  {
    MemBlockWriter w(huge);
    // At 12 bytes a point this count would need about 25.8 billion bytes, more than a 32-bit size
    // can hold.
    const int32_t img[1] = {0x7fffffff};
    w.WriteNextRaw(img, sizeof img);
  }
  MemBlockReader hr(huge);
  EXPECT_FALSE(t.Import(hr, 2018.31));
}

// The knot vector must match the control count; a refused stream leaves an empty segment.
TEST(BezierSegment, StreamWithUnmatchedKnotsIsRefused) {
  struct Case {
    const char* what;
    int32_t n, p;
    std::vector<double> knots;
    bool ok;
  };
  // A sound stream has n + p + 1 knots: 4 + 3 + 1 = 8 in the first case, while 3 points of degree
  // 1 would need 5 and not 4. The wholly empty segment is accepted although the sum would ask for
  // one knot.
  const Case cases[] = {
      {"sound cubic", 4, 3, {0, 0, 0, 0, 1, 1, 1, 1}, true},
      {"empty", 0, 0, {}, true},
      {"knot count off", 3, 1, {0, 0, 1, 1}, false},
      {"knots without points", 0, 1, {0, 0, 1, 1}, false},
      {"points without knots", 2, 0, {}, false},
  };
  for (const Case& c : cases) {
    MemBlock m(16);
    {
      MemBlockWriter w(m);
      w.WriteNextRaw(&c.n, 4);
      for (int32_t k = 0; k < c.n; ++k) {
        const int32_t rec[3] = {k, -1, 0};
        w.WriteNextRaw(rec, sizeof rec);
      }
      const int32_t head[2] = {c.p, int32_t(c.knots.size())};
      w.WriteNextRaw(head, sizeof head);
      for (double v : c.knots) w.WriteNextRaw(&v, 8);
    }
    // The target starts as a full closed cubic, so a refused import has to clear seven points and
    // eleven knots and cannot pass by leaving the target alone.
    BezierSegment<double> t = ClosedCubic();
    MemBlockReader r(m);
    EXPECT_EQ(t.Import(r, 2018.31), c.ok) << c.what;
    EXPECT_EQ(t.Count(), c.ok ? c.n : 0) << c.what;
    EXPECT_EQ(t.knot.count, c.ok ? int(c.knots.size()) : 0) << c.what;
  }
}

TEST(BezierSegment, SingularAndSingularTests) {
  Points<double> pts;
  pts.AddNewPoint(Vec3<double>(1, 2, 3), 1);
  BezierSegment<double> c = ClosedCubic();
  BaseSegment<double>* s = c.CloneSingular(pts, 0);
  // Enough control points for the whole periodic range, all on stored point 0.
  EXPECT_EQ(s->Count(), 7);
  EXPECT_TRUE(s->IsSingularPnt(0));
  Vec3<double> p;
  s->CalcPnt(p, 3.5);
  EXPECT_LT((p - Vec3<double>(1, 2, 3)).Length(), 1e-12);
  delete s;

  BezierSegment<double> l;
  l.AllocLine(Vec3<double>(0, 0, 0), Vec3<double>(0.5, 0, 0));
  // The limit itself counts as singular: a length of 0.5 passes at 0.5 and fails at 0.49.
  EXPECT_TRUE(l.IsSingularP(0.5));
  EXPECT_FALSE(l.IsSingularP(0.49));
}

TEST(BezierSegment, FrameChangedClonesKeepTheClosedCurve) {
  CSys<double> cs;
  // The axes are a cyclic swap of x, y and z, which keeps the frame right-handed, and the origin
  // is off zero so that both rotation and shift are tested.
  cs.I = Vec3<double>(0, 0, 1);
  cs.J = Vec3<double>(1, 0, 0);
  cs.K = Vec3<double>(0, 1, 0);
  cs.O = Vec3<double>(1, 2, 3);
  BezierSegment<double> s = ClosedCubic();
  std::unique_ptr<BaseSegment<double>> local(s.CloneWorldToCs(cs));
  std::unique_ptr<BaseSegment<double>> back(local->CloneCsToWorld(cs));
  ASSERT_EQ(back->SegType(), kSegBezier);
  EXPECT_TRUE(back->closed);
  EXPECT_TRUE(local->box.valid);
  for (double t : {0.0, 1.5, 3.25}) {
    Vec3<double> a, l, b, want;
    s.CalcPnt(a, t);
    local->CalcPnt(l, t);
    back->CalcPnt(b, t);
    // The basis functions sum to 1, so moving the control points moves each curve point in the
    // same way. The moved clone can therefore be checked at equal parameters.
    cs.CalcPntWorldToCs(want, a);
    EXPECT_LT((l - want).Length(), 1e-12) << t;
    EXPECT_LT((b - a).Length(), 1e-12) << t;
  }
}

}  // namespace bezier_segment_test
