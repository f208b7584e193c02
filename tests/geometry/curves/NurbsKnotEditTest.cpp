/*
 * Checks that editing the knots or the degree of a NURBS segment leaves its shape alone, except
 * where a needed knot is taken out. Insertion, removal, elevation and cropping return new
 * segments, which the tests delete, and Gap compares them with the source at equal parameters.
 * Unify instead changes the segments of a container in place and may rescale their domain, so a
 * rescaled one is compared with a mapped parameter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CurveOracle.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace nurbs_knot_edit_test {

namespace {

NurbsSegment<double> OpenCubic() {
  // Five points and degree 3 need 5 + 3 + 1 = 9 knots; the single inner one, 0.4, sits at index 4.
  return NurbsSegment<double>(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 3, 0, 2), Vec4<double>(3, 4, 1, 1),
                                                Vec4<double>(5, 1, 0, 0.5), Vec4<double>(7, 2, 0, 1)}),
                              oracle::Knots(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}), 3);
}

// Largest distance between a and b sampled at the same parameters over [t0, t1].
double Gap(const BaseSegment<double>& a, const BaseSegment<double>& b, double t0, double t1, double shiftB = 0) {
  // Takes 101 evenly spaced parameters, ends included. This measures parametrization as well as
  // shape: the same curve traced at another speed shows a gap.
  double worst = 0;
  for (int k = 0; k <= 100; ++k) {
    const double t = t0 + (t1 - t0) * k / 100;
    Vec3<double> p, q;
    a.CalcPnt(p, t);
    b.CalcPnt(q, t + shiftB);
    worst = std::fmax(worst, (p - q).Length());
  }
  return worst;
}

}  // namespace

TEST(NurbsKnotEdit, InsertRemoveElevateKeepShape) {
  NurbsSegment<double> s = OpenCubic();
  DynamicArray<double> ts;
  // 0.7 falls between 0.4 at index 4 and the end knots, so it becomes index 5 and adds one control
  // point.
  ts.Add(0.7, 1);
  auto* ins = static_cast<NurbsSegment<double>*>(s.CloneInsertKnot(ts));
  EXPECT_EQ(ins->Count(), 6);
  EXPECT_LT(Gap(s, *ins, 0, 1), 1e-12);
  DynamicArray<int> ks;
  ks.Add(5, 1);  // the knot 0.7 just inserted
  auto* rem = static_cast<NurbsSegment<double>*>(ins->CloneRemoveKnot(ks));
  EXPECT_EQ(rem->Count(), 5);
  EXPECT_LT(Gap(s, *rem, 0, 1), 1e-9);
  // A knot the curve needs is removed all the same, and the curve changes.
  DynamicArray<int> k4;
  // Without 0.4 there are 4 points and no inner knot, too few for this shape. The call does not
  // report that, so a caller who cares has to compare the result.
  k4.Add(4, 1);
  auto* bad = static_cast<NurbsSegment<double>*>(s.CloneRemoveKnot(k4));
  EXPECT_EQ(bad->Count(), 4);
  EXPECT_GT(Gap(s, *bad, 0, 1), 1e-3);

  NurbsSegment<double> q(oracle::Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(1, 2, 0, 0.7), Vec4<double>(3, 1, 0, 1),
                                           Vec4<double>(4, 3, 0, 1)}),
                         oracle::Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), -1);
  // Degree 2 is what q already has, so there is nothing to raise and the result is null.
  EXPECT_EQ(q.DegreeElevateClone(2), nullptr);
  NurbsSegment<double>* up = q.DegreeElevateClone(3);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->Degree(), 3);
  EXPECT_LT(Gap(q, *up, 0, 1), 1e-9);
  EXPECT_EQ(up->Pnt(0), q.Pnt(0));
  EXPECT_EQ(up->Pnt(up->Count() - 1), q.Pnt(q.Count() - 1));
  delete ins;
  delete rem;
  delete bad;
  delete up;
}

TEST(NurbsKnotEdit, Crop) {
  NurbsSegment<double> s = OpenCubic();
  EXPECT_EQ(s.Crop(0.6, 0.2), nullptr);
  BaseSegment<double>* c = s.Crop(0.2, 0.7);
  ASSERT_NE(c, nullptr);
  // A crop keeps the source's parameters, 0.2 to 0.7, instead of moving to 0..1; the comparison
  // below depends on it.
  EXPECT_EQ(c->StartT(), 0.2);
  EXPECT_EQ(c->EndT(), 0.7);
  EXPECT_LT(Gap(s, *c, 0.2, 0.7), 1e-12);
  delete c;
  // Beyond the domain: the whole curve.
  c = s.Crop(-1, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->StartT(), 0);
  EXPECT_EQ(c->EndT(), 1);
  EXPECT_LT(Gap(s, *c, 0, 1), 1e-12);
  delete c;

  // A closed segment crops to a piece of the opened curve.
  NurbsSegment<double> p;
  ObjectArray<PntPw<double>> P;
  oracle::PeriodicCubic(p.knot, P);
  p.cp.AddArray(P);
  p.RefreshClosed();
  c = p.Crop(3.2, 5.5);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->closed);
  EXPECT_EQ(c->StartT(), 3.2);
  EXPECT_EQ(c->EndT(), 5.5);
  EXPECT_LT(Gap(p, *c, 3.2, 5.5), 1e-9);
  delete c;
}

TEST(NurbsKnotEdit, UnifyGivesOneKnotVector) {
  Container<BaseSegment<double>> segs;
  auto add = [&](BaseSegment<double>* s) { segs.AddOwned(s, 4); };
  NurbsSegment<double> a = OpenCubic();
  // Clones go in, because the container owns its segments and Unify changes them; a and b stay as
  // they were for the comparison.
  add(a.Clone());
  NurbsSegment<double> b(oracle::Weighted({Vec4<double>(0, 5, 0, 1), Vec4<double>(2, 7, 0, 1), Vec4<double>(5, 6, 0, 1),
                                           Vec4<double>(7, 5, 0, 1)}),
                         oracle::Knots(2, {2, 2, 2, 3, 4, 4, 4}), -1);
  add(b.Clone());
  add(new LineSegment<double>(Vec3<double>(0, -3, 0), Vec3<double>(7, -3, 0)));
  // The degree goes up to the highest present, 3, the domains to 0..1, and the knots to one common
  // vector. The line becomes NURBS too.
  NurbsSegment<double>::Unify(segs);
  ASSERT_EQ(segs.count, 3);
  for (int j = 0; j < 3; ++j) {
    ASSERT_TRUE(segs.items[j]->IsNSEG()) << j;
    EXPECT_EQ(segs.items[j]->Degree(), 3) << j;
    EXPECT_TRUE(segs.items[j]->Knot()->IsEqualKnot(*segs.items[0]->Knot())) << j;
  }
  EXPECT_LT(Gap(a, *segs.items[0], 0, 1), 1e-9);
  // b ran on 2..4: now on 0..1.
  double worst = 0;
  for (int k = 0; k <= 50; ++k) {
    Vec3<double> p, q;
    // b at 2 + 2u is held against the unified segment at u: for k = 25 that is 3 against 0.5.
    b.CalcPnt(p, 2 + 2.0 * k / 50);
    segs.items[1]->CalcPnt(q, k / 50.0);
    worst = std::fmax(worst, (p - q).Length());
  }
  EXPECT_LT(worst, 1e-9);
  Vec3<double> m;
  segs.items[2]->CalcPnt(m, 0.5);
  EXPECT_LT((m - Vec3<double>(3.5, -3, 0)).Length(), 1e-9);

  // Lines only: nothing happens.
  Container<BaseSegment<double>> lines;
  lines.AddOwned(
      static_cast<BaseSegment<double>*>(new LineSegment<double>(Vec3<double>(), Vec3<double>(1, 0, 0))), 1);
  NurbsSegment<double>::Unify(lines);
  EXPECT_TRUE(lines.items[0]->IsLSEG());
}

}  // namespace nurbs_knot_edit_test
