/*
 * Checks the operations that alter a NURBS segment: dragging a point through one weight, moving a
 * control point, extruding, replacing knots and moving the start of a closed curve. Each test
 * builds its own copy of the same clamped cubic, applies the operation and evaluates the curve
 * again. Expected values come from plain geometry or from the oracle's basis functions, not from
 * stored results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CurveOracle.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/NurbsSegment.h"

namespace nurbs_segment_edit_test {

namespace {

NurbsSegment<double> OpenCubic() {
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The fourth number of each point is
  // its weight, and the uneven weights make the curve truly rational.
  return NurbsSegment<double>(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 3, 0, 2), Vec4<double>(3, 4, 1, 1),
                                                Vec4<double>(5, 1, 0, 0.5), Vec4<double>(7, 2, 0, 1)}),
                              oracle::Knots(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}), -1);
}

// Written as !(w > 0), so that a NaN weight fails as well as a zero or negative one.
bool WeightsSound(const NurbsSegment<double>& s) {
  for (int j = 0; j < s.Count(); ++j)
    if (!(s.Weight(j) > 0) || !std::isfinite(s.Weight(j))) return false;
  return true;
}

IdxItem<double> Item(int k, double t) {
  IdxItem<double> it;
  it.index = k;
  it.value = t;
  return it;
}

}  // namespace

TEST(NurbsSegmentEdit, DragFootPntWghtMovesAlongTheControlLine) {
  const double t = 0.55;
  for (double along : {0.3, -0.4, 5.0}) {
    NurbsSegment<double> s = OpenCubic();
    Vec3<double> F;
    s.CalcPnt(F, t);
    // The probe is dragged to its own foot point just to learn which control point k is chosen,
    // which leaves s untouched for the real drag.
    NurbsSegment<double> probe = OpenCubic();
    const int k = probe.DragFootPntWght(F, t, 7);
    ASSERT_GE(k, 0);
    const Vec3<double> P = s.cp[k].CalcCp();
    const double L = (P - F).Length();
    const Vec3<double> u = (P - F) / L;
    // A target off the line projects onto it.
    const Vec3<double> target = F + u * (along * L) + CrossVec(u, Vec3<double>(0, 0, 1)) * 0.2;
    ASSERT_EQ(s.DragFootPntWght(target, t, 7), k);
    Vec3<double> G;
    s.CalcPnt(G, t);
    // Raising a weight draws the point towards P without reaching it, so for along = 5 the
    // expected travel stops at L - 1e-10.
    const double want = std::fmin(along * L, L - 1e-10);
    EXPECT_LT((G - (F + u * want)).Length(), 1e-6) << along;
    EXPECT_TRUE(WeightsSound(s)) << along;
  }
}

TEST(NurbsSegmentEdit, DragFootPntWghtRefusesWhereNoWeightPulls) {
  // Clamped ends: the chosen control point has no basis value there.
  for (double t : {0.0, 1.0}) {
    NurbsSegment<double> s = OpenCubic();
    EXPECT_EQ(s.DragFootPntWght(Vec3<double>(9, 9, 9), t, 7), -1) << t;
    EXPECT_TRUE(WeightsSound(s));
    EXPECT_EQ(s.Weight(1), 2);
  }
  // At a knot of a degree-1 curve.
  NurbsSegment<double> l(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 1, 0, 1), Vec4<double>(2, 0, 0, 1)}),
                         oracle::Knots(1, {0, 0, 0.5, 1, 1}), -1);
  // At 0.5 the middle basis value is 1 and the others are 0, so the point stays at (1, 1, 0)
  // whatever the weight.
  EXPECT_EQ(l.DragFootPntWght(Vec3<double>(1, 3, 0), 0.5, 7), -1);
  EXPECT_TRUE(WeightsSound(l));
  // Far behind: the weight falls but stays positive.
  NurbsSegment<double> s = OpenCubic();
  EXPECT_GE(s.DragFootPntWght(Vec3<double>(-1e6, -1e6, 0), 0.55, 7), 0);
  EXPECT_TRUE(WeightsSound(s));
}

TEST(NurbsSegmentEdit, ReposCPReachesTargetInOneStep) {
  NurbsSegment<double> s = OpenCubic();
  const double t = s.knot.IterateIsoT(2, false);
  const Vec3<double> target(3, 5, 2);
  Vec3<double> before;
  s.CalcPnt(before, t);
  // The curve point depends linearly on a control point's position, so one shift is enough. The
  // return value is the distance before the move, which is why the second call gives about 0.
  EXPECT_NEAR(s.ReposCP(target, Item(2, t), s.Count()), (before - target).Length(), 1e-12);
  Vec3<double> after;
  s.CalcPnt(after, t);
  EXPECT_LT((after - target).Length(), 1e-9);
  EXPECT_NEAR(s.ReposCP(target, Item(2, t), s.Count()), 0, 1e-9);
}

TEST(NurbsSegmentEdit, CloneExtrudeConverges) {
  NurbsSegment<double> s = OpenCubic();
  Points<double> pts;
  s.ClearPnt();
  s.RefreshNewPnt(pts);
  DynamicArray<BRay<double>> rays;
  EXPECT_TRUE(rays.ReAlloc(pts.Count()));
  for (int i = 0; i < pts.Count(); ++i) new (&rays.items[i]) BRay<double>(pts.Pos(i), Vec3<double>(0.2, 0, 1));
  auto* e = static_cast<NurbsSegment<double>*>(s.CloneExtrude(rays, 2));
  ASSERT_NE(e, nullptr);
  DynamicArray<double> ts;
  s.knot.IterateIsoT(ts, 1, false, false);
  for (int j = 0; j < ts.count; ++j) {
    Vec3<double> p;
    e->CalcPnt(p, ts.items[j]);
    // A ray direction of (0.2, 0, 1) followed for length 2 shifts a control point by (0.4, 0, 2),
    // and the new curve has to pass through the shifted points at these parameters.
    EXPECT_LT((p - (s.cp[j].CalcCp() + Vec3<double>(0.4, 0, 2))).Length(), 1e-6) << j;
  }
  EXPECT_TRUE(e->IsNoPnt());
  delete e;
}

TEST(NurbsSegmentEdit, SetKnotAndShiftClosed) {
  NurbsSegment<double> s = OpenCubic();
  // Ten knots don't fit: 5 control points of degree 3 need 9.
  EXPECT_FALSE(s.SetKnot(oracle::Knots(3, {0, 0, 0, 0, 0.5, 0.6, 1, 1, 1, 1})));
  EXPECT_TRUE(s.SetKnot(oracle::Knots(3, {0, 0, 0, 0, 0.6, 1, 1, 1, 1})));
  EXPECT_EQ(s.knot[4], 0.6);
  // Degree 2 on 5 control points: one knot fewer.
  EXPECT_TRUE(s.SetKnot(oracle::Knots(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1})));

  NurbsSegment<double> p;
  ObjectArray<PntPw<double>> P;
  oracle::PeriodicCubic(p.knot, P);
  p.cp.AddArray(P);
  p.RefreshClosed();
  NurbsSegment<double> q;
  q.Copy(p, false);
  q.ShiftClosed(2);
  EXPECT_EQ(q.Pnt(0), p.Pnt(2));
  oracle::ExpectPeriodic(q.knot, q.cp);
  // The same loop, started two spans later.
  Vec3<double> a, b;
  p.CalcPnt(a, 4.0);
  // Parameter 4.0 lies 0.5 past 3.5, where q begins on p, so q is read 0.5 after its own start.
  q.CalcPnt(b, q.StartT() + (4.0 - 3.5));
  EXPECT_LT((a - b).Length(), 1e-9);
}

TEST(NurbsSegmentEdit, RationalBasisValues) {
  NurbsSegment<double> s = OpenCubic();
  for (double t : {0.1, 0.4, 0.83}) {
    SegBasis<double> b;
    b.Alloc(s.knot, t);
    Vec4<double> R;
    b.CalcRk(R, s);
    const double r[4] = {R.x, R.y, R.z, R.w};
    double S = 0;
    for (int j = 0; j < s.Count(); ++j) S += s.Weight(j) * oracle::N(s.knot, j, 3, t);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(r[k], s.Weight(b.first + k) * oracle::N(s.knot, b.first + k, 3, t) / S, 1e-12) << t << " " << k;
  }
}

}  // namespace nurbs_segment_edit_test
