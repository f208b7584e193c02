/*
 * Checks the calls that build lines, polylines, interpolated curves, arcs, circles, ellipses and
 * springs. Each creator returns the new curve's index, or -1 when it refuses its input, and a
 * refusal must not leave a curve behind. Calls that extend a curve share its current end point, so
 * joints are compared by point id and the store count shows whether extra points were added. Round
 * shapes are measured against the exact circle within tight tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/curves/Curs.h"
#include "tests/geometry/curves/CurFixtures.h"

namespace curs_prim_test {

namespace {

using namespace curfix;

// Ends 1e-11 apart count as the same point, while 1e-9 is already a valid length. The store must
// stay empty after the refusal, so no point may be left over from the attempt.
TEST(CursPrim, LinesRefuseCoincidentEnds) {
  Curs s;
  EXPECT_EQ(s.AddLine(V(0, 0, 0), V(1e-11, 0, 0), 1, 1), -1);
  EXPECT_EQ(s.curves.count, 0);
  EXPECT_EQ(s.store.Count(), 0);
  const int i = s.AddLine(V(0, 0, 0), V(0, 1e-9, 0), 1, 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(s.C(i).sketchColor, 1);
  EXPECT_EQ(s.C(i).elemIndex, -1);
  // A continuing segment starts at the curve's end, whatever start it is given.
  s.AddLineSeg(i, V(50, 50, 50), V(1, 1, 0), 1);
  EXPECT_EQ(s.C(i).segs.items[1]->Pnt(0), s.C(i).segs.items[0]->Pnt(1));
  EXPECT_EQ(s.store.Count(), 3);
}

// The first call has no earlier point to draw from, so it stores a segment collapsed onto one
// point. The second call replaces that placeholder with the real line, which keeps the count at 1;
// from the third call on, segments are appended and share the previous end.
TEST(CursPrim, InteractiveLineSegReplacesTheSingularStart) {
  Curs s;
  const int i = s.AddEmptyCur(-1, -1, 1);
  s.AddLineSeg(i, V(0, 0, 0), 1);
  ASSERT_EQ(s.C(i).SegCount(), 1);
  EXPECT_TRUE(s.C(i).segs.items[0]->IsSingularPnt());
  s.AddLineSeg(i, V(1, 0, 0), 1);
  ASSERT_EQ(s.C(i).SegCount(), 1);
  EXPECT_EQ(CP(s.C(i), 0, 0), V(0, 0, 0));
  EXPECT_EQ(CP(s.C(i), 0, 1), V(1, 0, 0));
  s.AddLineSeg(i, V(1, 1, 0), 1);
  EXPECT_EQ(s.C(i).SegCount(), 2);
  EXPECT_EQ(s.C(i).segs.items[1]->Pnt(0), s.C(i).segs.items[0]->Pnt(1));
}

TEST(CursPrim, PolyLinesAndPolygons) {
  Curs s;
  VectorArray<Vec3<double>, double> three, two;
  for (V v : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}) three.Add(v, 3);
  for (V v : {V(0, 0, 0), V(1, 0, 0)}) two.Add(v, 2);
  const int a = s.AddPolyLine(three, true, -1, 1);
  EXPECT_EQ(s.C(a).SegCount(), 3);
  EXPECT_TRUE(s.C(a).closed);
  // Closing two points would only lay a second segment back over the first, so the closed request
  // is ignored and one open line remains.
  const int b = s.AddPolyLine(two, true, -1, 1);
  EXPECT_EQ(s.C(b).SegCount(), 1);
  EXPECT_FALSE(s.C(b).closed);
  DynamicArray<int> sel;
  // The selection sets both which points are used and their order: 2 then 0 starts the polygon at
  // (1, 1, 0). Unlike the polyline above, two points here do give a closed curve with 2 segments.
  sel.Add(2, 2), sel.Add(0, 2);
  const int c = s.AddPolygon(three, sel, true, -1, 1);
  EXPECT_EQ(s.C(c).SegCount(), 2);
  EXPECT_TRUE(s.C(c).closed);
  EXPECT_EQ(CP(s.C(c), 0, 0), V(1, 1, 0));
}

// The first of the three positions stands for the start, which the curve already has at (1, 0, 0),
// so (9, 9, 9) is never stored. Two points from the line plus two new ones make 4.
TEST(CursPrim, NCur2SegIgnoresTheFirstPositionAfterAnEnd) {
  Curs s;
  const int i = s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 1);
  VectorArray<Vec3<double>, double> p;
  for (V v : {V(9, 9, 9), V(2, 1, 0), V(3, 0, 0)}) p.Add(v, 3);
  s.AddNCur2Seg(i, p, nullptr, 2, false, 1);
  ASSERT_EQ(s.C(i).SegCount(), 2);
  EXPECT_EQ(CP(s.C(i), 1, 0), V(1, 0, 0));
  EXPECT_EQ(s.store.Count(), 4);
}

TEST(CursPrim, InterpolatedCurvePassesThroughItsPoints) {
  Curs s;
  VectorArray<Vec3<double>, double> p, one, same;
  for (V v : {V(0, 0, 0), V(1, 2, 0), V(3, 1, 0), V(4, 3, 0)}) p.Add(v, 4);
  const int i = s.AddGICur2(p, 3, false, 5, 0);
  ASSERT_EQ(i, 0);
  const BaseSegment<double>& g = *s.C(i).segs.items[0];
  V a, b;
  g.CalcPnt(a, g.StartT());
  g.CalcPnt(b, g.EndT());
  EXPECT_NEAR((a - p.items[0]).Length(), 0, 1e-12);
  EXPECT_NEAR((b - p.items[3]).Length(), 0, 1e-12);
  EXPECT_EQ(s.C(i).sketchColor, 5);
  EXPECT_TRUE(s.C(i).box.valid);
  EXPECT_FALSE(s.C(i).closed);
  // A single point, or two points at the same place, gives nothing to interpolate. Both return -1
  // and leave only the first curve in the set.
  one.Add(V(0, 0, 0), 1);
  EXPECT_EQ(s.AddGICur2(one, 3, false, -1, 0), -1);
  same.Add(V(1, 1, 1), 2);
  same.Add(V(1, 1, 1), 2);
  EXPECT_EQ(s.AddGICur2(same, 3, false, -1, 0), -1);
  EXPECT_EQ(s.curves.count, 1);
}

// One arc about the origin starting at (r, 0): a signed angle in radians, the number of segments
// expected, and the analytic end point.
struct ArcCase {
  double r, angle;
  int pieces;
  V end;
};

TEST(CursPrim, ArcsAgainstTheAnalyticCircle) {
  const double pi = M_PI;
  // A negative angle turns clockwise, so -4 ends at (cos 4, -sin 4) times the radius. Up to 2.5
  // radians a single segment is enough, while pi, 4 and 5.5 take two. The tiny radius 0.001 checks
  // that small arcs are not mistaken for degenerate ones.
  for (ArcCase k : {ArcCase{1, pi, 2, V(-1, 0, 0)}, ArcCase{1, -pi / 2, 1, V(0, -1, 0)},
                    ArcCase{2, 0.3, 1, V(2 * std::cos(0.3), 2 * std::sin(0.3), 0)},
                    ArcCase{0.001, 2.5, 1, V(0.001 * std::cos(2.5), 0.001 * std::sin(2.5), 0)},
                    ArcCase{0.001, -4, 2, V(0.001 * std::cos(4.0), -0.001 * std::sin(4.0), 0)},
                    ArcCase{3, 5.5, 2, V(3 * std::cos(5.5), 3 * std::sin(5.5), 0)}}) {
    Curs s;
    const int i = s.AddArc(k.r, k.angle, 6, 1);
    ASSERT_EQ(i, 0);
    const Cur& c = s.C(i);
    EXPECT_EQ(c.SegCount(), k.pieces) << k.r << " " << k.angle;
    // The end point is held to rounding error, 4e-15 at radius 3, which is much tighter than the
    // limit for the curve as a whole.
    EXPECT_NEAR((CP(c, c.SegCount() - 1, -1) - k.end).Length(), 0, 1e-15 + 1e-15 * k.r);
    EXPECT_EQ(CP(c, 0, 0), V(k.r, 0, 0));
    EXPECT_LT(CircleDev(c, V(0, 0, 0), k.r), 1e-12) << k.r << " " << k.angle;
    EXPECT_FALSE(c.closed);
  }
}

TEST(CursPrim, ArcRefusalsAndTheFullTurn) {
  Curs s;
  EXPECT_EQ(s.AddArc(1e-11, 1, -1, 1), -1);
  EXPECT_EQ(s.AddArc(1, 1e-11, -1, 1), -1);
  EXPECT_EQ(s.AddCircle(1e-11, -1, 1), -1);
  EXPECT_EQ(s.AddSpring(1e-11, 1, 1, 1, -1, 1), -1);
  EXPECT_EQ(s.AddArc(V(0, 0, 0), V(0, 0, 0), V(1, 1, 0), -1, 1), -1);
  // 1e300 is finite but useless as an angle, so a test for finite values alone would let it
  // through. As a radius it is left out below, where only NaN and infinity are expected to be
  // refused.
  for (double bad : {double(NAN), double(INFINITY), 1e300}) {
    EXPECT_EQ(s.AddArc(1, bad, -1, 1), -1);
    EXPECT_EQ(s.AddSpring(1, 1, bad, 1, -1, 1), -1);
    if (!std::isfinite(bad)) {
      EXPECT_EQ(s.AddArc(bad, 1, -1, 1), -1);
    }
  }
  EXPECT_EQ(s.curves.count, 0);
  // An angle within 1e-11 of a full turn becomes a closed circle of 4 segments. It then starts at
  // (0, -1) as AddCircle does, not at (1, 0) like the other arcs.
  const int i = s.AddArc(1, 2 * M_PI + 1e-11, -1, 1);
  ASSERT_EQ(i, 0);
  EXPECT_TRUE(s.C(i).closed);
  EXPECT_EQ(s.C(i).SegCount(), 4);
  EXPECT_EQ(CP(s.C(i), 0, 0), V(0, -1, 0));
}

// Four segments of three control points sharing their joints would need 9 points. Closing makes
// the last segment end on the first point's id, so 8 are in use and the ninth is left over.
TEST(CursPrim, CirclesAndEllipses) {
  for (double r : {5.0, 0.001}) {
    Curs s;
    const int i = s.AddCircle(r, 2, 1);
    const Cur& c = s.C(i);
    ASSERT_EQ(c.SegCount(), 4);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.segs.items[3]->Pnt(2), c.segs.items[0]->Pnt(0));
    EXPECT_EQ(CP(c, 3, -1), V(0, -r, 0));
    EXPECT_LT(CircleDev(c, V(0, 0, 0), r), 1e-12 * std::fmax(r, 1.0));
    EXPECT_EQ(s.store.Count(), 9);  // the welded end point stays in the store
  }
  Curs s;
  // A zero radius is accepted for an ellipse and still gives 4 segments, whereas AddCircle refuses
  // one.
  const int e = s.AddEllipse(0, 1, -1, 1);
  EXPECT_EQ(s.C(e).SegCount(), 4);
  const int f = s.AddEllipseSection(2, 1, 0.3, 0.6, -1, 1);
  EXPECT_EQ(CP(s.C(f), 0, -1), V(2, 0, 0));
}

// The middle position is the corner where the end tangents meet, not a point on the arc: (1, 1)
// lies about 1.41 from the centre, yet the curve keeps to radius 1.
TEST(CursPrim, ThreePointArc) {
  Curs s;
  const int i = s.AddArc(V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), -1, 1);
  ASSERT_EQ(i, 0);
  EXPECT_LT(CircleDev(s.C(i), V(0, 0, 0), 1), 1e-12);
  // The given start (7, 7, 7) is ignored; the new quarter starts at the first arc's end, (0, 1),
  // and still follows the unit circle.
  s.AddArcSeg(i, V(7, 7, 7), V(-1, 1, 0), V(-1, 0, 0), 1);
  EXPECT_EQ(s.C(i).segs.items[1]->Pnt(0), s.C(i).segs.items[0]->Pnt(2));
  EXPECT_LT(CircleDev(s.C(i), V(0, 0, 0), 1), 1e-12);
}

// The radius goes from r0 to r1 and the height from 0 to h over the angle, so the second case ends
// at (2 cos 45°, 2 sin 45°, 0). The first makes a full turn but ends 10 above its start, so it
// must stay open.
TEST(CursPrim, SpringSamplesAndControlPoints) {
  struct Case {
    double r0, r1, angle, h;
    int cps;
  };
  for (Case k : {Case{1, 1, 2 * M_PI, 10, 21}, Case{1, 2, M_PI / 4, 0, 5}}) {
    Curs s;
    const int i = s.AddSpring(k.r0, k.r1, k.angle, k.h, -1, 1);
    ASSERT_EQ(i, 0);
    const Cur& c = s.C(i);
    ASSERT_EQ(c.SegCount(), 1);
    EXPECT_EQ(c.segs.items[0]->Count(), k.cps);
    EXPECT_EQ(c.segs.items[0]->Degree(), 3);
    EXPECT_EQ(s.store.Count(), k.cps);
    EXPECT_FALSE(c.closed);
    // The fit passes through the first and last samples.
    EXPECT_NEAR((CP(c, 0, 0) - V(k.r0, 0, 0)).Length(), 0, 1e-9);
    EXPECT_NEAR((CP(c, 0, -1) - V(k.r1 * std::cos(k.angle), k.r1 * std::sin(k.angle), k.h)).Length(), 0, 1e-9);
  }
}

}  // namespace

}  // namespace curs_prim_test
