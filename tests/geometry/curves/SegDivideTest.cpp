/*
 * Cuts segments at given parameters and checks that the pieces match the original curve and share
 * point ids where they meet. Cuts collects the SegCut objects, and Divide turns them into segments
 * owned by the output container. Exact pieces keep the original parameter values, so they can be
 * compared with the whole at equal t; approximated pieces are cubics tested at their ends and
 * start tangent. Closed segments, division into equal lengths and float segments are covered as
 * well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CurveOracle.h"
#include "foundation/containers/Index.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace seg_divide_test {

namespace {

// A cut at t carrying stored point id (none when id is -1).
struct Cuts {
  Container<SegCut<double>> c;
  Container<Index> ids;  // keeps the link targets alive
  void Add(const BaseSegment<double>& s, double t, int id) {
    Vec3<double> p;
    // The position is computed from the segment itself, so the cut's point and parameter agree.
    s.CalcPnt(p, t);
    auto* cut = new SegCut<double>(p, t);
    if (id >= 0) {
      auto* ix = new Index(id);
      ids.AddOwned(ix, 4);
      // The cut only points at the Index, while ids owns it. A Cuts object must therefore outlive
      // the Divide call that reads its links.
      cut->link = ix;
    }
    c.AddOwned(cut, 4);
  }
};

NurbsSegment<double> OpenCubic() {
  // Five points of degree 3 take nine knots, with one inner knot at 0.4. Cuts at 0.25 and 0.7 fall
  // on either side of it, so the middle piece spans the knot.
  return NurbsSegment<double>(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 3, 0, 2), Vec4<double>(3, 4, 1, 1),
                                                Vec4<double>(5, 1, 0, 0.5), Vec4<double>(7, 2, 0, 1)}),
                              oracle::Knots(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}), 3);
}

double MaxGap(const BaseSegment<double>& whole, const BaseSegment<double>& piece) {
  double worst = 0;
  for (int k = 0; k <= 50; ++k) {
    const double t = piece.StartT() + (piece.EndT() - piece.StartT()) * k / 50;
    Vec3<double> a, b;
    piece.CalcPnt(a, t);
    // Both curves are evaluated at the same t. A piece with the right shape but a shifted or
    // rescaled parameter would fail here too.
    whole.CalcPnt(b, t);
    worst = std::fmax(worst, (a - b).Length());
  }
  return worst;
}

}  // namespace

TEST(SegDivide, LineCutsShareTheCutPoint) {
  LineSegment<double> l(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
  l.cp[0].pntId = 1, l.cp[1].pntId = 2;
  {
    Cuts cuts;
    Container<BaseSegment<double>> out;
    l.Divide(out, cuts.c, e_SegDivExact);
    ASSERT_EQ(out.count, 1);  // no cut: one clone
  }
  Cuts cuts;
  cuts.Add(l, 0.5, 7);
  Container<BaseSegment<double>> out;
  l.Divide(out, cuts.c, e_SegDivExact);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out.items[0]->Pnt(0), 1);
  EXPECT_EQ(out.items[0]->Pnt(1), 7);
  EXPECT_EQ(out.items[1]->Pnt(0), 7);
  EXPECT_EQ(out.items[1]->Pnt(1), 2);
  EXPECT_EQ(out.items[0]->EndCP(), Vec3<double>(2, 0, 0));

  // A cut at the start leaves no first piece; the next starts at control point 0.
  Cuts first;
  first.Add(l, 0.0, 9);
  Container<BaseSegment<double>> o2;
  l.Divide(o2, first.c, e_SegDivExact);
  ASSERT_EQ(o2.count, 1);
  // The piece keeps id 1 from the line's own start; the cut's id 9 is not used.
  EXPECT_EQ(o2.items[0]->Pnt(0), 1);

  // A two-point Bezier piece keeps the segment's own parameters.
  BezierSegment<double> b;
  b.AllocLine(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
  Container<BaseSegment<double>> o3;
  // The cut made on the line is reused: b has the same ends, so t = 0.5 is again (2, 0, 0).
  b.Divide(o3, cuts.c, e_SegDivExact);
  ASSERT_EQ(o3.count, 2);
  EXPECT_EQ(o3.items[1]->StartT(), 0.5);
  EXPECT_EQ(o3.items[1]->Pnt(0), 7);
}

TEST(SegDivide, ExactPiecesReproduceTheCurve) {
  NurbsSegment<double> s = OpenCubic();
  Cuts cuts;
  cuts.Add(s, 0.25, 7);
  cuts.Add(s, 0.7, -1);
  Container<BaseSegment<double>> out;
  s.Divide(out, cuts.c, e_SegDivExact);
  ASSERT_EQ(out.count, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_LT(MaxGap(s, *out.items[k]), 1e-12) << k;
    EXPECT_EQ(out.items[k]->segId, 3);
    EXPECT_EQ(out.items[k]->Degree(), 3);
  }
  EXPECT_EQ(out.items[0]->Pnt(out.items[0]->Count() - 1), 7);
  EXPECT_EQ(out.items[1]->Pnt(0), 7);
  // The second cut carries no id, so the pieces meeting there get -1 instead of a shared point.
  EXPECT_EQ(out.items[1]->Pnt(out.items[1]->Count() - 1), -1);
  EXPECT_EQ(out.items[0]->Pnt(0), s.Pnt(0));
  EXPECT_EQ(out.items[2]->Pnt(out.items[2]->Count() - 1), s.Pnt(s.Count() - 1));
}

TEST(SegDivide, ApproximationGivesCubics) {
  NurbsSegment<double> s = OpenCubic();
  Cuts cuts;
  cuts.Add(s, 0.3, 4);
  cuts.Add(s, 0.6, 5);
  Container<BaseSegment<double>> out;
  s.Divide(out, cuts.c, e_SegDivApprox);
  ASSERT_EQ(out.count, 3);
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(out.items[k]->Count(), 4) << k;
    // Ends on the curve at the cut parameters.
    const double ts[4] = {0, 0.3, 0.6, 1};
    Vec3<double> a, b;
    s.CalcPnt(a, ts[k]);
    EXPECT_LT((out.items[k]->StartCP() - a).Length(), 1e-9) << k;
    s.CalcPnt(b, ts[k + 1]);
    EXPECT_LT((out.items[k]->EndCP() - b).Length(), 1e-9) << k;
    // The second control point lies on the start tangent line.
    BRay<double> r;
    s.CalcTan(r, ts[k]);
    Vec3<double> c1;
    out.items[k]->CalcCP(c1, 1);
    EXPECT_LT(r.Dist3D(c1), 1e-9) << k;
  }
}

TEST(SegDivide, ClosedSegmentCutOnceOpensOnTheCut) {
  NurbsSegment<double> s;
  ObjectArray<PntPw<double>> P;
  oracle::PeriodicCubic(s.knot, P);
  s.cp.AddArray(P);
  // The knots and control points were filled in directly, so the closed flag has to be worked out
  // before Divide can treat the segment as a loop.
  s.RefreshClosed();
  ASSERT_TRUE(s.closed);
  Cuts cuts;
  cuts.Add(s, 4.2, 11);
  Container<BaseSegment<double>> out;
  s.Divide(out, cuts.c, e_SegDivExact);
  // An open segment cut once inside gives two pieces. A loop cut once gives one, which starts and
  // ends at the cut.
  ASSERT_EQ(out.count, 1);
  const BaseSegment<double>& piece = *out.items[0];
  Vec3<double> at;
  s.CalcPnt(at, 4.2);
  EXPECT_LT((piece.StartCP() - at).Length(), 1e-9);
  EXPECT_LT((piece.EndCP() - at).Length(), 1e-9);
  // One piece of a closed segment meets itself on the cut's point.
  EXPECT_EQ(piece.Pnt(0), 11);
  EXPECT_EQ(piece.Pnt(piece.Count() - 1), 11);
  // The piece runs around the whole loop.
  Vec3<double> a, b;
  for (double f : {0.1, 0.5, 0.9}) {
    piece.CalcPnt(a, piece.StartT() + (piece.EndT() - piece.StartT()) * f);
    // The loop is 5 long in t, so the fraction 0.5 of the piece is 4.2 + 2.5 = 6.7 on the
    // original, which WrapT maps into the knot range.
    s.CalcPnt(b, s.knot.WrapT(4.2 + 5 * f));
    EXPECT_LT((a - b).Length(), 1e-9) << f;
  }
}

TEST(SegDivide, SubdivisionGivesEqualLengths) {
  NurbsSegment<double> s = OpenCubic();
  s.AllocLength(1e-6);
  Container<BaseSegment<double>> out;
  s.SubDivide(out, 4, e_SegDivExact);
  ASSERT_EQ(out.count, 4);
  const double L = s.CalcLength();
  for (int k = 0; k < 4; ++k) {
    out.items[k]->AllocLength(1e-6);
    // The lengths are numerical, so each quarter may differ from L / 4 by 1e-4 of the whole. Equal
    // steps in t would not do, as the curve's speed varies.
    EXPECT_NEAR(out.items[k]->CalcLength(), L / 4, L * 1e-4) << k;
  }
  Container<BaseSegment<double>> one;
  s.SubDivide(one, 1, e_SegDivExact);
  EXPECT_EQ(one.count, 1);
}

TEST(SegDivide, BezierPiecesInFloat) {
  ObjectArray<PntPw<float>> P;
  P.Alloc(4);
  const Vec3<float> q[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}};
  for (int j = 0; j < 4; ++j) P[j].AllocCp(q[j], j);
  BKnot<float> U;
  U.degree = 3;
  // Four zeros and four ones make a single cubic span, the form a Bezier segment has.
  for (float k : {0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f}) U.Add(k, 8);
  BezierSegment<float> s(P, U, -1);
  Container<SegCut<float>> cuts;
  Vec3<float> m;
  s.CalcPnt(m, 0.5f);
  cuts.AddOwned(new SegCut<float>(m, 0.5f), 1);
  Container<BaseSegment<float>> out;
  s.Divide(out, cuts, e_SegDivExact);
  ASSERT_EQ(out.count, 2);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(out.items[k]->IsBSEG());
    for (float f : {0.f, 0.3f, 1.f}) {
      const float t = out.items[k]->StartT() + (out.items[k]->EndT() - out.items[k]->StartT()) * f;
      Vec3<float> a, b;
      out.items[k]->CalcPnt(a, t);
      s.CalcPnt(b, t);
      EXPECT_LT((a - b).Length(), 1e-5f) << k << " " << f;
    }
  }
  // The cut has no id, but the outer ends keep theirs: control points 0 and 3 were given their own
  // indices.
  EXPECT_EQ(out.items[0]->Pnt(0), 0);
  EXPECT_EQ(out.items[1]->Pnt(3), 3);
}

}  // namespace seg_divide_test
