/*
 * Checks the builders for whole shapes: circles, arcs, ellipses, curves from control points and
 * paths with rounded corners, plus fitting to data points. Curved results are sampled and measured
 * against the ideal radius, so the tests depend on the shape and not on how it was computed. Piece
 * counts, end points and the direction of travel are checked separately, since a sampled radius
 * doesn't show them. Refused input is expected to leave the container or segment without new
 * content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/curves/NurbsSegment.h"

namespace nurbs_shapes_test {

namespace {

using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;
constexpr double kPi = 3.141592653589793;

// The cast is unchecked: element k has to be a NURBS segment.
const NSeg& N(const Container<BaseSegment<double>>& c, int k) { return static_cast<const NSeg&>(*c.items[k]); }

// Largest deviation of sampled points from the circle of radius r about the origin (x, y scaled by sy).
double RadiusError(const Container<BaseSegment<double>>& c, double r, double sy = 1) {
  double worst = 0;
  for (int k = 0; k < c.count; ++k)
    for (int i = 0; i <= 16; ++i) {
      V3 p;
      c.items[k]->CalcPnt(p, c.items[k]->StartT() + (c.items[k]->EndT() - c.items[k]->StartT()) * i / 16);
      // Dividing y by sy turns an ellipse back into a circle, and any height off the plane z = 0
      // adds to the error.
      worst = std::max(worst, std::fabs(std::hypot(p.x, p.y / sy) - r) + std::fabs(p.z));
    }
  return worst;
}

}  // namespace

TEST(NurbsShapes, CircleQuarterArcs) {
  Container<BaseSegment<double>> c;
  NSeg::CircleCS(c, 2.5);
  ASSERT_EQ(c.count, 4);
  EXPECT_EQ(c.items[0]->StartCP(), V3(0, -2.5, 0));
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(c.items[k]->Weight(1), std::sqrt(0.5), 1e-15);
    EXPECT_EQ(c.items[k]->Pnt(0), -1);
    const double want[6] = {0, 0, 0, 1, 1, 1};
    ASSERT_EQ(N(c, k).knot.count, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(N(c, k).knot.items[i], want[i]);
    EXPECT_EQ(c.items[k]->EndCP(), c.items[(k + 1) % 4]->StartCP());
  }
  EXPECT_LT(RadiusError(c, 2.5), 1e-12);
}

TEST(NurbsShapes, ArcPieceCounts) {
  struct Case {
    double angle;
    int pieces;
  };
  // A piece covers less than half a turn, because the middle weight, the cosine of half the sweep,
  // would be 0 at pi. A full turn in three pieces gives 120 degrees each and a middle weight of
  // 0.5.
  for (Case cs : {Case{kPi - 1e-3, 1}, Case{kPi, 2}, Case{2 * kPi, 3}, Case{-kPi + 1e-3, 1}, Case{-kPi, 2},
                  Case{-2 * kPi, 3}, Case{1.0, 1}}) {
    Container<BaseSegment<double>> c;
    NSeg::ArcCS(c, 3.0, cs.angle);
    ASSERT_EQ(c.count, cs.pieces) << cs.angle;
    EXPECT_LT(RadiusError(c, 3.0), 1e-12) << cs.angle;
    EXPECT_EQ(c.items[0]->StartCP(), V3(3, 0, 0));
    V3 e = c.items[c.count - 1]->EndCP();
    EXPECT_NEAR(e.x, 3 * std::cos(cs.angle), 1e-12);
    EXPECT_NEAR(e.y, 3 * std::sin(cs.angle), 1e-12);
    // Direction of travel: a point just after the start lies on the angle's side.
    V3 p;
    c.items[0]->CalcPnt(p, 0.01);
    EXPECT_GT(p.y * cs.angle, 0) << cs.angle;
  }
}

TEST(NurbsShapes, ArcBetweenDirections) {
  struct Case {
    V3 a, b;
    int pieces;
    double sweep;
  };
  // The radius is the length of a, b gives just a direction, and the sweep runs anticlockwise from
  // a to b. From (0, -2) at 270 degrees to (-1, -1) at 225 is 315 degrees, or 1.75 pi, in four
  // pieces. Equal directions mean a full turn, not an empty arc.
  for (Case cs : {Case{V3(2, 0, 0), V3(5, 0, 0), 4, 2 * kPi}, Case{V3(0, 2, 0), V3(7, 0, 0), 3, 1.5 * kPi},
                  Case{V3(0, -2, 0), V3(-1, -1, 0), 4, 1.75 * kPi}, Case{V3(2, 0, 0), V3(0, 0.1, 0), 1, 0.5 * kPi}}) {
    Container<BaseSegment<double>> c;
    NSeg::ArcCS(c, cs.a, cs.b);
    ASSERT_EQ(c.count, cs.pieces);
    EXPECT_LT(RadiusError(c, 2), 1e-12);
    EXPECT_LT((c.items[0]->StartCP() - cs.a).Length(), 1e-12);
    double total = 0;
    for (int k = 0; k < c.count; ++k) {
      V3 s = c.items[k]->StartCP(), e = c.items[k]->EndCP();
      // atan2 of the cross and dot products gives the signed angle between the piece's ends, which
      // is right as long as a piece stays under half a turn.
      double d = std::atan2(s.x * e.y - s.y * e.x, s.Dot(e));
      EXPECT_GT(d, 0);  // anticlockwise
      total += d;
    }
    EXPECT_NEAR(total, cs.sweep, 1e-12);
  }
  Container<BaseSegment<double>> none;
  // A start vector of length 0 and one of length 3e8 both add nothing.
  NSeg::ArcCS(none, V3(0, 0, 0), V3(1, 0, 0));
  NSeg::ArcCS(none, V3(3e8, 0, 0), V3(1, 0, 0));
  EXPECT_EQ(none.count, 0);
}

TEST(NurbsShapes, EllipseScalesTheCircle) {
  Container<BaseSegment<double>> c;
  NSeg::EllipseCS(c, 4, 1);
  ASSERT_EQ(c.count, 4);
  // y / 0.25 maps the half axis 1 to 4, so both axes are compared with radius 4.
  EXPECT_LT(RadiusError(c, 4, 0.25), 1e-12);
  EXPECT_NEAR(c.items[0]->Weight(1), std::sqrt(0.5), 1e-15);
  EXPECT_EQ(c.items[0]->StartCP(), V3(0, -1, 0));
  NSeg::EllipseCS(c, 0, 1);
  NSeg::EllipseCS(c, 1, -1);
  EXPECT_EQ(c.count, 4);
}

TEST(NurbsShapes, CurveThroughControlPoints) {
  VectorArray<V3, double> pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 1)}) pts.Add(p, 4);
  DynamicArray<double> w;
  // NaN and -1 can't serve as weights and are replaced by 1.
  for (double x : {2.0, std::nan(""), -1.0}) w.Add(x, 4);
  NSeg s;
  s.AllocSeg(pts, &w, 5, true);  // closed refused: 3 points < degree 5
  EXPECT_FALSE(s.closed);
  EXPECT_EQ(s.Degree(), 2);
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Weight(0), 2);
  EXPECT_EQ(s.Weight(1), 1);
  EXPECT_EQ(s.Weight(2), 1);
  EXPECT_EQ(s.StartCP(), V3(0, 0, 0));
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(s.box.max, V3(3, 2, 1));

  Container<BaseSegment<double>> out;
  NSeg::Curve(out, pts, nullptr, 2, true);
  ASSERT_EQ(out.count, 1);
  EXPECT_TRUE(out.items[0]->closed);
  // The 3 points are followed by 2 repeated ones, as many as the degree.
  EXPECT_EQ(out.items[0]->Count(), 5);
  V3 a, b;
  out.items[0]->CalcPnt(a, out.items[0]->StartT());
  out.items[0]->CalcPnt(b, out.items[0]->EndT());
  EXPECT_LT((a - b).Length(), 1e-12);
}

TEST(NurbsShapes, ApproximationFitsALine) {
  VectorArray<V3, double> pts;
  for (int i = 0; i <= 10; ++i) pts.Add(V3(i, 2 * i, 0), 16);
  NSeg s;
  DynamicArray<double> params;
  // A cubic can hold a straight line exactly, so a fit with 5 control points has to meet the 11
  // points, each at its own entry in params.
  s.AllocAprox(params, pts, 3, 5);
  ASSERT_EQ(s.Count(), 5);
  EXPECT_EQ(params.count, 11);
  for (int i = 0; i <= 10; ++i) {
    V3 p;
    s.CalcPnt(p, params.items[i]);
    EXPECT_LT((p - pts.items[i]).Length(), 1e-9);
  }
  EXPECT_TRUE(s.IsNoPnt());
  NSeg t;
  VectorArray<V3, double> one;
  one.Add(V3(1, 1, 1), 1);
  t.AllocAprox(params, one, 3, 5);
  EXPECT_EQ(t.Count(), 0);
}

TEST(NurbsShapes, PipeFilletsAndCollapses) {
  // An L of legs 10 with radius 2 at the corner: line, quarter arc, line.
  VectorArray<V3, double> pts;
  for (V3 p : {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}) pts.Add(p, 4);
  DynamicArray<double> radii;
  for (double r : {0.0, 2.0, 0.0}) radii.Add(r, 4);
  Container<BaseSegment<double>> c;
  // At a right angle the arc starts 2 * tan(45 degrees) = 2 before the corner, so the first line
  // ends at x = 8 and the arc's centre is (8, 2, 0).
  NSeg::Pipe(c, pts, radii, false, 1e-9);
  ASSERT_EQ(c.count, 3);
  EXPECT_LT((c.items[0]->EndCP() - V3(8, 0, 0)).Length(), 1e-12);
  EXPECT_EQ(c.items[1]->Count(), 3);
  EXPECT_LT((c.items[1]->EndCP() - V3(10, 2, 0)).Length(), 1e-12);
  for (int i = 0; i <= 8; ++i) {
    V3 p;
    c.items[1]->CalcPnt(p, i / 8.0);
    EXPECT_NEAR((p - V3(8, 2, 0)).Length(), 2, 1e-12);
  }
  EXPECT_EQ(c.items[2]->EndCP(), V3(10, 10, 0));

  // Radius 0: the two lines meet at the corner.
  radii.items[1] = 0;
  Container<BaseSegment<double>> d;
  NSeg::Pipe(d, pts, radii, false, 0);
  ASSERT_EQ(d.count, 2);
  EXPECT_EQ(d.items[0]->EndCP(), V3(10, 0, 0));

  // A two-point path: one straight piece.
  VectorArray<V3, double> two;
  two.Add(V3(0, 0, 0), 2);
  two.Add(V3(0, 0, 5), 2);
  Container<BaseSegment<double>> e;
  NSeg::Pipe(e, two, radii, false, 1e-9);
  ASSERT_EQ(e.count, 1);

  // A closed square of side 2 with radius 1.5 at every corner: setbacks 1.5 + 1.5 > 2, every edge
  // collapses to its middle and only the four arcs remain, ending with the arc at point 0.
  VectorArray<V3, double> sq;
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}) sq.Add(p, 4);
  DynamicArray<double> r4;
  for (int i = 0; i < 4; ++i) r4.Add(1.5, 4);
  Container<BaseSegment<double>> f;
  NSeg::Pipe(f, sq, r4, true, 1e-9);
  ASSERT_EQ(f.count, 4);
  EXPECT_LT((f.items[0]->StartCP() - V3(1, 0, 0)).Length(), 1e-12);
  EXPECT_LT((f.items[0]->EndCP() - V3(2, 1, 0)).Length(), 1e-12);
  EXPECT_LT((f.items[3]->EndCP() - V3(1, 0, 0)).Length(), 1e-12);
  // The middle control point of an arc is the corner it rounds, which identifies the last arc as
  // the one at point 0.
  EXPECT_EQ(f.items[3]->PC(1)->CalcCp(), V3(0, 0, 0));
}

TEST(NurbsShapes, TanLine) {
  std::unique_ptr<NSeg> s(NSeg::CreateTanLine(V3(1, 1, 1), V3(0, 1, 0), 3));
  EXPECT_EQ(s->Count(), 2);
  EXPECT_EQ(s->EndCP(), V3(1, 4, 1));
}

}  // namespace nurbs_shapes_test
