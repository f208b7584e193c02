/*
 * Checks NURBS segments from construction to streaming. Evaluation is compared with a separate
 * reference path: basis values and their derivatives come from the recursive definition or a
 * fixture, and the quotient rule turns them into a rational point and two derivatives. Other tests
 * cover building from stored points, closed segments, copies, boxes, checksums, interpolation and
 * changes of frame. Control points hold ids into a point store, so several tests clear or remap
 * the ids and then look at what the store holds.
 */
#include "geometry/curves/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "BasisFixture.inc"
#include "CurveOracle.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/Remap.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/InterpolateBSpline.h"
#include "geometry/curves/LineSegment.h"
#include "support/StreamImage.h"

namespace nurbs_segment_test {

namespace {

// Bit for bit, field by field: the ray's own bytes include its table pointer.
bool SameBits(const BRay<double>& a, const BRay<double>& b) {
  // memcmp is stricter than ==: it tells 0.0 from -0.0, and it accepts two NaNs with the same
  // bits.
  return std::memcmp(&a.origin, &b.origin, sizeof a.origin) == 0 && std::memcmp(&a.dir, &b.dir, sizeof a.dir) == 0;
}

// Textbook derivative of N_{i,p}: p/(u_{i+p}-u_i) N_{i,p-1} - p/(u_{i+p+1}-u_{i+1}) N_{i+1,p-1}.
double dN(const BKnot<double>& U, int i, int p, double u, int k) {
  // k counts the derivatives still to take. Each level lowers both k and p by one until plain
  // basis values are left.
  if (k == 0) return oracle::N(U, i, p, u);
  if (p == 0) return 0;
  double a = 0, b = 0;
  // Repeated knots make the denominator 0; the term is then dropped, by the usual 0/0 = 0 rule.
  if (U[i + p] != U[i]) a = p / (U[i + p] - U[i]) * dN(U, i, p - 1, u, k - 1);
  if (U[i + p + 1] != U[i + 1]) b = p / (U[i + p + 1] - U[i + 1]) * dN(U, i + 1, p - 1, u, k - 1);
  return a - b;
}

// Rational point and derivatives from basis values and their derivatives, Nk[k][j].
void Rational(Vec3<double>* C, const std::vector<std::vector<double>>& Nk, const ObjectArray<PntPw<double>>& P) {
  Vec3<double> A[3];
  double W[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < P.count; ++j) {
      // pw.x, pw.y and pw.z are already multiplied by the weight, so the sums need no further
      // weighting.
      A[k] += Vec3<double>(P[j].pw.x, P[j].pw.y, P[j].pw.z) * Nk[k][j];
      W[k] += P[j].pw.w * Nk[k][j];
    }
  C[0] = A[0] / W[0];
  // From A = W C follows A' = W'C + WC', which gives C[1], and A'' = W''C + 2W'C' + WC'', which
  // gives C[2]. The order matters, as each line uses the results before it.
  C[1] = (A[1] - C[0] * W[1]) / W[0];
  C[2] = (A[2] - C[1] * (2 * W[1]) - C[0] * W[2]) / W[0];
}

struct RandomCurve {
  BKnot<double> U;
  ObjectArray<PntPw<double>> P;
};

// Builds a clamped curve on [0, 1] with n control points and n + p + 1 knots. For p = 2 and 3
// extra points, n is 6, and 3 inner knots plus 3 at each end make 9. The generator is passed by
// reference, so successive calls give different curves while a fixed seed repeats the whole
// series.
RandomCurve MakeRandom(std::mt19937& g, int p) {
  std::uniform_real_distribution<double> pos(-5, 5), wt(0.3, 3), kn(0, 1);
  std::uniform_int_distribution<int> extra(0, 4);
  RandomCurve c;
  const int n = p + 1 + extra(g);
  std::vector<double> inner;
  for (int i = 0; i < n - p - 1; ++i) inner.push_back(kn(g));
  std::sort(inner.begin(), inner.end());
  c.U.degree = p;
  for (int i = 0; i <= p; ++i) c.U.Add(0.0, 1);
  for (double x : inner) c.U.Add(x, 1);
  for (int i = 0; i <= p; ++i) c.U.Add(1.0, 1);
  c.P.Alloc(n);
  for (int i = 0; i < n; ++i) {
    c.P[i].AllocCp(Vec3<double>(pos(g), pos(g), pos(g)), -1);
    c.P[i].ChangeWeight(wt(g));
  }
  return c;
}

using oracle::StreamBytes;

using streamtest::Image;

void Fill(MemBlock& m, const std::vector<unsigned char>& b) {
  MemBlockWriter w(m);
  if (!b.empty()) w.WriteNextRaw(b.data(), b.size());
}

// A quarter circle of radius r about the origin in the XY plane, from (r, 0) to (0, r).
NurbsSegment<double> QuarterArc(double r) {
  // An exact arc needs the cosine of half its sweep as middle weight, here cos(45 degrees) =
  // sqrt(0.5), with the middle control point where the end tangents cross.
  const double w = std::sqrt(0.5);
  ObjectArray<PntPw<double>> P =
      oracle::Weighted({Vec4<double>(r, 0, 0, 1), Vec4<double>(r, r, 0, w), Vec4<double>(0, r, 0, 1)});
  return NurbsSegment<double>(P, oracle::Knots(2, {0, 0, 0, 1, 1, 1}), -1);
}

}  // namespace

TEST(NurbsSegment, PointsAndDerivativesMatchTextbookEvaluation) {
  std::mt19937 g(11);
  std::uniform_real_distribution<double> uu(0, 1);
  for (int run = 0; run < 60; ++run) {
    const int p = 1 + run % 3;
    RandomCurve c = MakeRandom(g, p);
    NurbsSegment<double> s(c.P, c.U, 4);
    ASSERT_EQ(s.segId, 4);
    for (int k = 0; k < 20; ++k) {
      // Kept short of 1, since the usual half-open spans of the basis definition leave the last
      // knot in none of them.
      const double u = uu(g) * 0.999;
      std::vector<std::vector<double>> Nk(3, std::vector<double>(c.P.count));
      for (int d = 0; d < 3; ++d)
        for (int j = 0; j < c.P.count; ++j) Nk[d][j] = dN(c.U, j, p, u, d);
      Vec3<double> C[3];
      Rational(C, Nk, c.P);
      Vec3<double> pt;
      BRay<double> der, acc;
      s.CalcPnt(pt, u);
      s.CalcDer(der, u);
      s.CalcAcc(acc, u);
      // Rounding error grows with the size of the derivatives, so their tolerances do too.
      const double sc = 1 + C[2].Length();
      EXPECT_LT((pt - C[0]).Length(), 1e-9) << "p " << p << " u " << u;
      EXPECT_LT((der.origin - C[0]).Length(), 1e-9);
      EXPECT_LT((der.dir - C[1]).Length(), 1e-8 * sc) << "p " << p << " u " << u;
      EXPECT_LT((acc.dir - C[2]).Length(), 1e-7 * sc) << "p " << p << " u " << u;
      Vec3<double> tan;
      s.CalcTan(tan, u);
      EXPECT_LT((tan - UnitVec(C[1])).Length(), 1e-8);
    }
  }
}

// Evaluation that carries the span along increasing parameters gives the plain evaluation's
// bits, rational and not, on knots with repeated inner values, at the knots, in fine and coarse
// steps and beyond the ends.
TEST(NurbsSegment, EvaluationAlongIncreasingParametersKeepsTheBits) {
  std::mt19937 g(23);
  int bad = 0;
  for (int run = 0; run < 30; ++run) {
    const int p = 1 + run % 3;
    RandomCurve c = MakeRandom(g, p);
    // In odd runs with at least two inner knots, the second is set equal to the first, which keeps
    // the order non-decreasing. With p = 3 these are knots 4 and 5, and the condition asks for 10
    // knots or more.
    if (run % 2 && c.U.count > 2 * p + 3) c.U[p + 2] = c.U[p + 1];
    NurbsSegment<double> rat(c.P, c.U, -1);
    BezierSegment<double> poly;
    // The same knots and positions without the weights, to cover the non-rational path.
    poly.knot = c.U;
    poly.AllocP(c.P.count);
    for (int i = 0; i < c.P.count; ++i) poly.cp[i].AllocCp(c.P[i].CalcCp(), -1);
    for (const BaseSegment<double>* s : {static_cast<const BaseSegment<double>*>(&rat),
                                         static_cast<const BaseSegment<double>*>(&poly)})
      for (int steps : {2, 7, 200}) {
        std::vector<double> ts;
        // Runs from -0.25 to 1.25, past both ends of the domain. The knots are added and
        // everything is sorted, because the carried span relies on parameters that don't go back.
        for (int j = 0; j <= steps; ++j) ts.push_back(-0.25 + 1.5 * j / steps);
        for (int i = 0; i < c.U.count; ++i) ts.push_back(c.U[i]);
        std::sort(ts.begin(), ts.end());
        // One carried span per kind of evaluation, so that none starts from a span another one
        // found. They begin at -1, before any span is known.
        int sp[4] = {-1, -1, -1, -1};
        for (double t : ts) {
          Vec3<double> a, b;
          BRay<double> r[2], q[2];
          s->CalcPnt(a, t);
          s->CalcPntNext(b, t, sp[0]);
          bad += std::memcmp(&a, &b, sizeof a) != 0;
          s->CalcDer(r[0], t);
          s->CalcDerNext(r[1], t, sp[1]);
          s->CalcAcc(q[0], t);
          s->CalcAccNext(q[1], t, sp[2]);
          bad += !SameBits(r[0], r[1]) || !SameBits(q[0], q[1]);
          s->CalcTan(r[0], t);
          s->CalcTanNext(r[1], t, sp[3]);
          bad += !SameBits(r[0], r[1]);
        }
      }
  }
  EXPECT_EQ(bad, 0);
}

TEST(NurbsSegment, MatchesOutsideToolBasisFixture) {
  BKnot<double> U;
  U.degree = 3;
  for (double x : kFixKnots) U.Add(x, 1);
  ObjectArray<PntPw<double>> P = oracle::Weighted(
      {Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 2, 0, 0.5), Vec4<double>(3, 3, 1, 2), Vec4<double>(4, 0, 2, 1),
       Vec4<double>(6, -1, 0, 1.5), Vec4<double>(7, 2, -1, 0.8), Vec4<double>(9, 0, 0, 1)});
  NurbsSegment<double> s(P, U, -1);
  for (int k = 0; k < int(sizeof(kFixU) / sizeof(kFixU[0])); ++k) {
    std::vector<std::vector<double>> Nk(3, std::vector<double>(7));
    for (int d = 0; d < 3; ++d)
      for (int j = 0; j < 7; ++j) Nk[d][j] = kFixN[k][d][j];
    Vec3<double> C[3];
    Rational(C, Nk, P);
    BRay<double> der, acc;
    s.CalcDer(der, kFixU[k]);
    s.CalcAcc(acc, kFixU[k]);
    EXPECT_LT((der.origin - C[0]).Length(), 1e-10) << kFixU[k];
    EXPECT_LT((der.dir - C[1]).Length(), 1e-8 * (1 + C[1].Length())) << kFixU[k];
    EXPECT_LT((acc.dir - C[2]).Length(), 1e-8 * (1 + C[2].Length())) << kFixU[k];
  }
}

TEST(NurbsSegment, QuarterArcStaysOnItsCircle) {
  NurbsSegment<double> s = QuarterArc(2.5);
  EXPECT_TRUE(s.IsArc(1e-12));
  for (int k = 0; k <= 50; ++k) {
    const double u = k / 50.0;
    Vec3<double> p, t;
    s.CalcPnt(p, u);
    s.CalcTan(t, u);
    EXPECT_NEAR(p.Length(), 2.5, 1e-12) << u;
    // The circle's centre is the origin, so p is also the radius vector and the tangent has to be
    // normal to it.
    EXPECT_NEAR(t.Dot(p), 0, 1e-12) << u;
    EXPECT_NEAR(t.Length(), 1, 1e-12) << u;
  }
  // Outside the domain the end span extends instead of stopping at the end point.
  Vec3<double> beyond;
  s.CalcPnt(beyond, 1.2);
  EXPECT_GT((beyond - s.EndCP()).Length(), 0.1);
  // With weight 0.9 and the points kept in place, the middle of the curve is at (2.5 + 2 * 0.9 *
  // 2.5) / (2 + 2 * 0.9) = 1.842 in x and y, a distance of 2.605 instead of 2.5.
  s.cp[1].ChangeWeight(0.9);
  EXPECT_FALSE(s.IsArc(1e-6));
}

TEST(NurbsSegment, ConstructionFromStoredPoints) {
  Points<double> pts;
  for (int i = 0; i < 6; ++i) pts.AddNewPoint(Vec3<double>(i, i * i, 0), 8);
  // ids, w, degree and closed are the request; the want fields are what the constructor has to
  // make of it.
  struct Case {
    std::vector<int> ids;
    std::vector<double> w;
    int degree;
    bool closed;
    int wantDegree, wantCount, wantKnots;
    bool wantClosed;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, {1, 1, 1, 1}, 3, false, 3, 4, 8, false},
      {{0, 1, 2, 3, 4}, {1, 2, 1, 1, 1}, 3, true, 3, 8, 12, true},  // n + p held, n + 2p + 1 knots
      {{0, 1}, {1, 1}, 3, true, 1, 2, 4, false},                    // closed asks for at least degree ids
      {{0, 1, 2}, {1, 1, 1}, 3, false, 2, 3, 6, false},             // degree cut to count - 1
      {{0, 1, 2, 3}, {-2, 0, 1, 1}, 2, false, 2, 4, 7, false},      // weights <= 0 count as 1
      {{0, 1, 2}, {}, 2, false, 2, 3, 6, false},                     // missing weights count as 1
  };
  for (const Case& c : cases) {
    DynamicArray<int> ids;
    DynamicArray<double> w;
    for (int i : c.ids) ids.Add(i, 4);
    for (double x : c.w) w.Add(x, 4);
    NurbsSegment<double> s(pts, ids, w, c.degree, c.closed);
    EXPECT_EQ(s.Degree(), c.wantDegree) << c.ids.size();
    EXPECT_EQ(s.Count(), c.wantCount) << c.ids.size();
    EXPECT_EQ(s.knot.count, c.wantKnots) << c.ids.size();
    EXPECT_EQ(s.closed, c.wantClosed) << c.ids.size();
    EXPECT_EQ(s.TpCount(), int(c.ids.size()));
    for (int j = 0; j < s.Count(); ++j) {
      // A closed segment repeats its first points at the end: with 5 ids, control point 6 is id 1
      // again and has its weight 2 again.
      const size_t k = j % c.ids.size();
      const double wj = k < c.w.size() ? c.w[k] : 1;
      EXPECT_EQ(s.Weight(j), wj <= 0 ? 1 : wj);
      EXPECT_EQ(s.Pnt(j), c.ids[j % c.ids.size()]);
      EXPECT_EQ((s.PC(j)->CalcCp() - pts.Pos(s.Pnt(j))).Length(), 0);
    }
    EXPECT_TRUE(s.box.valid);
  }
}

TEST(NurbsSegment, PeriodicSegmentRegistersWrappedPointsOnce) {
  BKnot<double> U;
  ObjectArray<PntPw<double>> P;
  oracle::PeriodicCubic(U, P);
  NurbsSegment<double> s(P, U, -1);
  ASSERT_TRUE(s.closed);
  EXPECT_EQ(s.TpCount(), 5);
  EXPECT_EQ(s.LoopCount(false), 5);
  EXPECT_EQ(s.LoopCount(true), 5);
  // Dropping the ids first lets RefreshNewPnt enter the points into the new store, where a wrapped
  // point must share the id of its first copy.
  s.ClearPnt();
  Points<double> pts;
  s.RefreshNewPnt(pts);
  ASSERT_EQ(pts.Count(), 5);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(s.Pnt(5 + j), s.Pnt(j));
  EXPECT_TRUE(s.IsPnt());
  // The curve closes: its end meets its start.
  Vec3<double> a, b;
  s.CalcPnt(a, s.StartT());
  s.CalcPnt(b, s.EndT());
  EXPECT_LT((a - b).Length(), 1e-12);
}

TEST(NurbsSegment, CopiesClonesAndReset) {
  NurbsSegment<double> arc = QuarterArc(1);
  arc.segId = 7;
  arc.ClearPnt();
  Points<double> pts;
  arc.RefreshNewPnt(pts);
  ASSERT_EQ(pts.Count(), 3);
  std::unique_ptr<BaseSegment<double>> c(arc.Clone());
  EXPECT_TRUE(c->IsEqual(arc));
  EXPECT_EQ(c->segId, 7);
  std::unique_ptr<BaseSegment<double>> n(arc.CloneNewPnt());
  EXPECT_TRUE(n->IsNoPnt());
  // Equality covers the point ids, which CloneNewPnt has dropped.
  EXPECT_FALSE(n->IsEqual(arc));
  // A line converts with its knot vector and weight 1.
  LineSegment<double> line(Vec3<double>(1, 2, 3), Vec3<double>(4, 5, 6), 3);
  NurbsSegment<double> fromLine;
  fromLine.Copy(line, false);
  EXPECT_EQ(fromLine.Count(), 2);
  EXPECT_EQ(fromLine.Degree(), 1);
  EXPECT_EQ(fromLine.segId, 3);
  Vec3<double> mid;
  fromLine.CalcPnt(mid, 0.5);
  EXPECT_LT((mid - Vec3<double>(2.5, 3.5, 4.5)).Length(), 1e-15);
  // Two control points always give a degree-1 segment of weight 1.
  arc.cp[1].ChangeWeight(3);
  NurbsSegment<double> two(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), 4, 5);
  // Weight 4 is set to show that CloneNSeg doesn't carry it over when there are two control
  // points.
  two.cp[0].ChangeWeight(4);
  std::unique_ptr<NurbsSegment<double>> ns(NurbsSegment<double>::CloneNSeg(two));
  EXPECT_EQ(ns->Weight(0), 1);
  EXPECT_EQ(ns->Pnt(1), 5);
  // A singular clone sits on one stored point with the same knot vector.
  std::unique_ptr<BaseSegment<double>> sg(arc.CloneSingular(pts, 1));
  EXPECT_TRUE(sg->IsSingularPnt(1));
  EXPECT_EQ(sg->Count(), 3);
  arc.closed = true;
  arc.Reset();
  EXPECT_TRUE(arc.closed);  // kept
  EXPECT_EQ(arc.Count(), 0);
  EXPECT_EQ(arc.Degree(), 0);
  EXPECT_FALSE(arc.box.valid);
  // With no control points both statements hold, as there is none to contradict them.
  EXPECT_TRUE(arc.IsPnt() && arc.IsNoPnt());
}

TEST(NurbsSegment, RemapMovesPointsIntoTargetStoreOnce) {
  Points<double> src, dst;
  for (int i = 0; i < 5; ++i) src.AddNewPoint(Vec3<double>(i, 0, 0), 8);
  NurbsSegment<double> a(src, 3, 1), b(src, 1, 4);
  Remap<double> remap(dst, src, 0);
  // Segment a uses points 3 and 1, b uses 1 and 4. That makes three distinct ids, so dst gets
  // three points as long as both calls share the one remap. Point 0 is unused and keeps -1 in the
  // map.
  a.RemapPLegacy(remap);
  b.RemapPLegacy(remap);
  EXPECT_EQ(dst.Count(), 3);
  EXPECT_EQ(a.Pnt(1), b.Pnt(0));  // the shared point stays shared
  EXPECT_EQ(dst.Pos(b.Pnt(1)).x, 4);
  EXPECT_EQ(remap.map.items[0], -1);
}

TEST(NurbsSegment, BoxFitIsTighterThanControlPolygon) {
  NurbsSegment<double> s = QuarterArc(1);
  s.RefreshBox();
  EXPECT_EQ(s.box.max.y, 1);
  EXPECT_EQ(s.box.max.x, 1);
  // The arc spans 0 to 1 on x and y, just as its control points (1, 0), (1, 1) and (0, 1) do, so
  // the fitted box must reach the same bounds.
  s.RefreshBoxFit();
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(s.bubble.axis, -1);
  EXPECT_NEAR(s.box.max.x, 1, 1e-15);
  EXPECT_NEAR(s.box.min.x, 0, 1e-15);
  EXPECT_NEAR(s.box.max.y, 1, 1e-15);
}

TEST(NurbsSegment, StreamBytes) {
  // The layout is the point count, then per point its id, weight and two uv integers, then degree,
  // knot count and knots. Positions are not written. In doubles this takes 4 + 2 * 20 + 8 + 4 * 8
  // = 84 bytes.
  const Image want = Image()
                         .Put<int32_t>(2)
                         .Put<int32_t>(7).Put<double>(1.5).Put<int32_t>(3).Put<int32_t>(1)
                         .Put<int32_t>(9).Put<double>(2.0).Put<int32_t>(-1).Put<int32_t>(0)
                         .Put<int32_t>(1).Put<int32_t>(4).Put<double>(0).Put<double>(0).Put<double>(1).Put<double>(1);
  NurbsSegment<double> s(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), 7, 9);
  s.cp[0].ChangeWeight(1.5);
  s.cp[1].ChangeWeight(2);
  s.cp[0].uv = Interval1D(3, 1);
  MemBlock m(16);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(s.Export(w));
  }
  EXPECT_EQ(StreamBytes(m), want.b);
  EXPECT_EQ(want.b.size(), 4u + 20 * 2 + 8 + 8 * 4);

  NurbsSegment<double> back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, 2018.31));
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Pnt(0), 7);
  EXPECT_EQ(back.Weight(1), 2);
  EXPECT_EQ(back.UvC(0), Interval1D(3, 1));
  Points<double> pts;
  for (int i = 0; i < 10; ++i) pts.AddNewPoint(Vec3<double>(i, 1, 0), 10);
  // The stream gives ids alone, so positions have to be fetched from the store: id 7 is (7, 1, 0).
  // Ten points are added because the other id is 9.
  back.RefreshP(pts);
  EXPECT_EQ(back.StartCP(), Vec3<double>(7, 1, 0));

  // The float form writes its weights in four bytes.
  NurbsSegment<float> f(Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), 7, 9);
  MemBlock mf(16);
  {
    MemBlockWriter w(mf);
    ASSERT_TRUE(f.Export(w));
  }
  const Image wantF = Image()
                          .Put<int32_t>(2)
                          .Put<int32_t>(7).Put<float>(1).Put<int32_t>(-1).Put<int32_t>(0)
                          .Put<int32_t>(9).Put<float>(1).Put<int32_t>(-1).Put<int32_t>(0)
                          .Put<int32_t>(1).Put<int32_t>(4).Put<float>(0).Put<float>(0).Put<float>(1).Put<float>(1);
  EXPECT_EQ(StreamBytes(mf), wantF.b);
  EXPECT_EQ(wantF.b.size(), 4u + 16 * 2 + 8 + 4 * 4);

  // The empty segment streams as n = 0 with an empty knot vector, and reads back.
  NurbsSegment<double> empty;
  MemBlock me(16);
  {
    MemBlockWriter w(me);
    ASSERT_TRUE(empty.Export(w));
  }
  // Starts with two control points, so a count of 0 afterwards is the import's doing.
  NurbsSegment<double> e2(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
  MemBlockReader er(me);
  EXPECT_TRUE(e2.Import(er, 0));
  EXPECT_EQ(e2.Count(), 0);
}

TEST(NurbsSegment, HostileStreamsAreRefusedAndLeaveAnEmptySegment) {
  // Writes a stream in the export layout without checking its arguments. At most 8 points are
  // written however large n is, so a count of a billion still makes a tiny stream.
  auto body = [](int32_t n, int32_t p, std::vector<double> knots) {
    Image im;
    im.Put<int32_t>(n);
    for (int i = 0; i < n && i < 8; ++i) im.Put<int32_t>(i).Put<double>(1).Put<int32_t>(-1).Put<int32_t>(0);
    im.Put<int32_t>(p).Put<int32_t>(int32_t(knots.size()));
    for (double k : knots) im.Put<double>(k);
    return im.b;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  // The rows for degree 4, degree 0, the NaN knot and the decreasing knots keep the number of
  // knots at n + p + 1, so the knot count can't be what gets them refused. For degree 4 that is 5
  // + 4 + 1 = 10.
  std::vector<Case> cases = {
      {"count beyond the bytes", body(1000000000, 1, {0, 0, 1, 1})},
      {"negative count", body(-1, 1, {0, 0, 1, 1})},
      {"degree 4", body(5, 4, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1})},
      {"degree 0", body(2, 0, {0, 1, 1})},
      {"knot count off", body(3, 1, {0, 0, 1, 1})},
      {"NaN knot", body(2, 1, {0, 0, nan, 1})},
      {"decreasing knots", body(3, 1, {0, 0, 1, 0.5, 1})},
      {"knots without points", body(0, 1, {0, 0, 1, 1})},
  };
  // Every truncation of a sound stream fails too.
  const std::vector<unsigned char> good = body(3, 2, {0, 0, 0, 1, 1, 1});
  // The sound stream has 4 + 3 * 20 + 8 + 6 * 8 = 120 bytes, which gives 120 cuts of length 0 to
  // 119.
  for (size_t k = 0; k < good.size(); ++k) cases.push_back({"truncated", {good.begin(), good.begin() + k}});
  for (const Case& c : cases) {
    MemBlock m(32);
    Fill(m, c.bytes);
    // Begins as a full arc, so the empty state below shows that a refused import clears what was
    // there.
    NurbsSegment<double> s = QuarterArc(1);
    MemBlockReader r(m);
    EXPECT_FALSE(s.Import(r, 0)) << c.what << " " << c.bytes.size();
    EXPECT_EQ(s.Count(), 0) << c.what;
    EXPECT_EQ(s.knot.count, 0) << c.what;
    Vec3<double> p(1, 1, 1);
    s.CalcPnt(p, 0.5);  // an empty segment evaluates to nothing, safely
    s.RefreshBoxFit();
  }
  MemBlock m(32);
  Fill(m, good);
  NurbsSegment<double> s;
  MemBlockReader r(m);
  EXPECT_TRUE(s.Import(r, 0));
  EXPECT_EQ(s.Count(), 3);
}

// Knots near the largest value are finite and accepted by the import: the reversed segment and its
// middle parameter stay finite, also when the domain's ends add up past the largest value or the
// domain is wider than it, and the segment's own export reads back.
template <class T>
void ReverseHugeDomain(T lo, T hi) {
  NurbsSegment<T> s(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
  s.knot[0] = s.knot[1] = lo;
  s.knot[2] = s.knot[3] = hi;
  // Halving before adding avoids overflow: 1e308 + 1.7e308 is infinite in double, while the halves
  // sum to 1.35e308.
  EXPECT_EQ(s.MidT(), lo / 2 + hi / 2);
  s.Reverse();
  EXPECT_EQ(s.StartT(), lo);
  EXPECT_EQ(s.EndT(), hi);
  MemBlock m(64);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(s.Export(w));
  }
  MemBlockReader r(m);
  NurbsSegment<T> back;
  EXPECT_TRUE(back.Import(r, 2018.31));
  EXPECT_EQ(back.knot.count, 4);
}

// For the pairs with two positive ends the sum overflows, and for those with a negative end the
// width does: 1.7e308 - (-1.7e308) is past the largest double. The pairs that start at 0 overflow
// in neither way.
TEST(NurbsSegment, ReversalAndMiddleOfAHugeDomainStayFinite) {
  ReverseHugeDomain<double>(0, 1e308);
  ReverseHugeDomain<double>(1e308, 1.7e308);
  ReverseHugeDomain<float>(0, 3e38f);
  ReverseHugeDomain<float>(2e38f, 3e38f);
  ReverseHugeDomain<double>(-1.7e308, 1.7e308);
  ReverseHugeDomain<float>(-3e38f, 3e38f);
}

TEST(NurbsSegment, ChecksumFoldsHomogeneousPoints) {
  NurbsSegment<double> s = QuarterArc(1);
  // Both sides start from 5. The folded values are pw as stored, x, y, z, w in control point order
  // and rounded to float, and that order is part of the result.
  uint32_t want = 5;
  for (int i = 0; i < 3; ++i) {
    const Vec4<double>& q = s.cp[i].pw;
    for (double v : {q.x, q.y, q.z, q.w}) WangSumStepF32(want, float(v));
  }
  unsigned int h = 5;
  s.WangSumF32_Pw(h);
  EXPECT_EQ(h, want);
}

TEST(NurbsSegment, InterpolatesThroughTheSegmentInterface) {
  VectorArray<Vec3<double>, double> q;
  for (int i = 0; i < 6; ++i) q.Add(Vec3<double>(i, std::sin(i), 0.5 * i), 6);
  DynamicArray<double> t;
  ASSERT_TRUE(CalcParamUkEq95(t, q, false));
  NurbsSegment<double> s;
  BaseSegment<double>& b = s;
  ASSERT_TRUE(InterpolateBSpline(b, q, t, 3, false));
  EXPECT_EQ(s.Degree(), 3);
  ASSERT_EQ(s.Count(), 6);
  for (int i = 0; i < 6; ++i) {
    Vec3<double> p;
    s.CalcPnt(p, t.items[i]);
    EXPECT_LT((p - q.items[i]).Length(), 1e-10) << i;
  }
  // A line has no knot vector to take the curve.
  LineSegment<double> line(Vec3<double>(), Vec3<double>(1, 0, 0));
  BaseSegment<double>& lb = line;
  EXPECT_FALSE(InterpolateBSpline(lb, q, t, 3, false));
}

// The frame changes map the control points, keep the weights and unregister the points.
TEST(NurbsSegment, FrameChangedClonesKeepTheCurve) {
  CSys<double> cs;
  cs.I = Vec3<double>(0, 1, 0);
  cs.J = Vec3<double>(0, 0, 1);
  cs.K = Vec3<double>(1, 0, 0);
  cs.O = Vec3<double>(5, -2, 3);
  NurbsSegment<double> arc = QuarterArc(2);
  // An id is set so that the -1 after the change shows it was dropped: the new position no longer
  // matches the stored point.
  arc.cp.items[0].pntId = 4;
  std::unique_ptr<BaseSegment<double>> local(arc.CloneWorldToCs(cs));
  std::unique_ptr<BaseSegment<double>> back(local->CloneCsToWorld(cs));
  ASSERT_EQ(back->SegType(), kSegNurbs);
  EXPECT_EQ(local->Pnt(0), -1);
  EXPECT_TRUE(local->box.valid);
  EXPECT_EQ(back->Weight(1), arc.Weight(1));
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    Vec3<double> a, l, b, want;
    arc.CalcPnt(a, t);
    local->CalcPnt(l, t);
    back->CalcPnt(b, t);
    // Changing the frame of the control points moves the whole curve the same way, so mapping one
    // evaluated point gives the reference.
    cs.CalcPntWorldToCs(want, a);
    EXPECT_LT((l - want).Length(), 1e-12) << t;
    EXPECT_LT((b - a).Length(), 1e-12) << t;
  }
  // The homogeneous control point in the frame: the middle one, (2, 2, 0) - O = (-3, 4, -3), is
  // (4, -3, -3) on the frame's axes, scaled by its weight.
  const double w = std::sqrt(0.5);
  Vec4<double> pw;
  arc.CalculatePw_CS(pw, 1, cs);
  EXPECT_LT((Vec3<double>(pw.x, pw.y, pw.z) - Vec3<double>(4, -3, -3) * w).Length(), 1e-12);
  EXPECT_EQ(pw.w, arc.Weight(1));
  // (0, 2, 0) - O = (-5, 4, -3), which is (4, -3, -5) on the frame's axes.
  arc.CalculatePw_CS(pw, 2, cs);  // (0, 2, 0), weight 1
  EXPECT_LT((Vec3<double>(pw.x, pw.y, pw.z) - Vec3<double>(4, -3, -5)).Length(), 1e-12);
  EXPECT_EQ(pw.w, 1);
}

}  // namespace nurbs_segment_test
