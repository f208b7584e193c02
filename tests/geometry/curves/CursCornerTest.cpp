#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "cells/EnumCells.h"
#include "geometry/curves/Curs.h"
#include "tests/geometry/curves/CursFixtures.h"

namespace curs_corner_test {

namespace {

using namespace curfix;
constexpr double kTol = 1e-9;

ec_RoundMode Mode(int m) {
  ec_RoundMode c;
  c.value = m;
  return c;
}

void Radii(Container<DynamicArray<double>>& radii, const Curs& s, double r) {
  for (int i = 0; i < s.curves.count; ++i) {
    auto* a = new DynamicArray<double>();
    for (int j = 0; j < s.C(i).segs.count; ++j) a->Add(r, 4);
    radii.AddOwned(a, 4);
  }
}

V CP(const Cur& c, int j, int k) { return c.StorePos(*c.segs.items[j]->PC(k)); }

bool IsSquareCorner(const V& p) {
  return (std::fabs(p.x) < 1e-12 || std::fabs(p.x - 1) < 1e-12) && (std::fabs(p.y) < 1e-12 || std::fabs(p.y - 1) < 1e-12);
}

TEST(CursCorner, UnitSquareRoundedChamferedSmoothed) {
  const double chamferLeg = 0.1 / (2 * std::sin(M_PI / 4));
  struct Case {
    int mode;
    double leg, cornerLen;  // leg shortening; length of a chamfer line
  };
  for (Case k : {Case{0, 0.1, 0}, Case{1, chamferLeg, 0.1}, Case{2, 0.1, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode);
    Curs s, dest;
    AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true);
    Container<DynamicArray<double>> radii;
    Radii(radii, s, 0.1);
    DynamicArray<int> rounded;
    s.RoundCorn(dest, &rounded, radii, Mode(k.mode), kTol);
    ASSERT_EQ(rounded.count, 1);
    ASSERT_EQ(dest.curves.count, 1);
    const Cur& c = dest.C(0);
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.segs.count, 8);
    int sides = 0, corners = 0;
    for (int j = 0; j < 8; ++j) {
      const BaseSegment<double>& sg = *c.segs.items[j];
      const V a = CP(c, j, 0), b = CP(c, j, sg.Count() - 1);
      if (sg.Count() == 3) {
        // The middle control point is the old corner; the ends lie on the legs at the leg distance.
        const V m = CP(c, j, 1);
        EXPECT_TRUE(IsSquareCorner(m));
        EXPECT_NEAR((a - m).Length(), k.leg, 1e-12);
        EXPECT_NEAR((b - m).Length(), k.leg, 1e-12);
        ++corners;
      } else if (std::fabs((b - a).Length() - (1 - 2 * k.leg)) < 1e-12) {
        ++sides;
      } else {
        EXPECT_NEAR((b - a).Length(), k.cornerLen, 1e-12);
        ++corners;
      }
    }
    EXPECT_EQ(sides, 4);
    EXPECT_EQ(corners, 4);
    if (k.mode != 0) continue;
    for (int j = 0; j < 8; ++j) {
      const BaseSegment<double>& sg = *c.segs.items[j];
      if (sg.Count() != 3) continue;
      // At a right angle the centre completes the square of the two feet and the corner.
      const V centre = CP(c, j, 0) + CP(c, j, 2) - CP(c, j, 1);
      for (int q = 0; q <= 16; ++q) {
        V p;
        sg.CalcPnt(p, sg.StartT() + (sg.EndT() - sg.StartT()) * q / 16);
        EXPECT_NEAR((p - centre).Length(), 0.1, 1e-12);
      }
    }
  }
}

// A line running into a quarter circle at a right angle: the corner arc touches both.
TEST(CursCorner, LineMeetingAnArc) {
  Curs s, dest;
  const int i = s.AddLine(V(0, 0, 0), V(2, 0, 0), -1, 4);
  s.AddArcSeg(i, V(2, 0, 0), V(2, 1, 0), V(3, 1, 0), 1);
  s.C(i).RefreshBox();
  Container<DynamicArray<double>> radii;
  Radii(radii, s, 0.1);
  s.RoundCorn(dest, nullptr, radii, Mode(0), 1e-9);
  ASSERT_EQ(dest.curves.count, 1);
  const Cur& c = dest.C(0);
  ASSERT_EQ(c.segs.count, 3);
  const BaseSegment<double>& corner = *c.segs.items[1];
  ASSERT_EQ(corner.Count(), 3);
  // The joined curve may run either way: the foot on the line is the lower one.
  V fa = CP(c, 1, 0), fb = CP(c, 1, 2);
  const V m = CP(c, 1, 1), centre(3, 0, 0);
  if (fa.y > fb.y) std::swap(fa, fb);
  EXPECT_NEAR(fa.y, 0, 1e-9);                       // foot on the line
  EXPECT_NEAR(m.y, 0, 1e-9);                        // tangent to it there
  EXPECT_NEAR((fb - centre).Length(), 1, 1e-9);     // foot on the circle
  EXPECT_NEAR((m - fb).Dot(fb - centre), 0, 1e-9);  // tangent to it there
  // Equal tangent lengths make the arc circular; the centre comes from an approximated offset.
  EXPECT_NEAR((m - fa).Length(), (m - fb).Length(), 1e-5);
  // Radius 0.1: the normal at the line's foot reaches the centre 0.1 up, the same distance from
  // the foot on the circle.
  const V ctr = fa + V(0, 0.1, 0);
  EXPECT_NEAR((fb - ctr).Length(), 0.1, 1e-5);
  EXPECT_FALSE(c.closed);
  V e0 = c.StartPos(), e1 = c.EndPos();
  if (e0.x > e1.x) std::swap(e0, e1);
  EXPECT_EQ(e0, V(0, 0, 0));
  EXPECT_LT((e1 - V(3, 1, 0)).Length(), 1e-12);
}

// A hairpin and a zero-length leg have no finite corner: the curve comes back whole.
TEST(CursCorner, DegenerateCornersStaySharp) {
  for (bool hairpin : {true, false}) {
    Curs s, dest;
    if (hairpin)
      s.curves.AddOwned(Poly(s.store, {V(0, 0, 0), V(1, 0, 0), V(0, 0, 0)}, false), 4);
    else
      s.curves.AddOwned(Poly(s.store, {V(0, 0, 0), V(1, 0, 0), V(1, 0, 0)}, false), 4);
    Container<DynamicArray<double>> radii;
    Radii(radii, s, 0.1);
    for (int mode : {0, 1, 2}) {
      dest.curves.Reset();
      s.RoundCorn(dest, nullptr, radii, Mode(mode), 1e-9);
      ASSERT_EQ(dest.curves.count, 1) << hairpin << mode;
      EXPECT_EQ(dest.C(0).segs.count, 2) << hairpin << mode;
      for (int p = 0; p < dest.store.Count(); ++p) {
        const V q = dest.store.Pos(p);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
      }
    }
  }
}

TEST(CursCorner, RoundedListsOnlyCurvesWithCorners) {
  Curs s, dest;
  s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
  AddPoly(s, {V(0, 2, 0), V(1, 2, 0), V(1, 3, 0), V(2, 3, 0)}, false);
  Container<DynamicArray<double>> radii;
  Radii(radii, s, 0.1);
  DynamicArray<int> rounded;
  s.RoundCorn(dest, &rounded, radii, Mode(1), 1e-9);
  ASSERT_EQ(rounded.count, 1);
  EXPECT_EQ(rounded.items[0], 1);
  ASSERT_EQ(dest.curves.count, 1);
  EXPECT_EQ(dest.C(0).segs.count, 5);  // two chamfers on an open three-line polyline
  Curs all;
  s.RoundCorn(all, nullptr, radii, Mode(1), 1e-9);
  EXPECT_EQ(all.curves.count, 2);
}

TEST(CursCorner, FilletAtARightAngle) {
  Curs s;
  s.AddLine(V(-4, 0, 0), V(-2, 0, 0), 5, 4);
  s.AddLine(V(0, -4, 0), V(0, -2, 0), 6, 4);
  s.AddLine(V(0, 1, 0), V(4, 1, 0), 7, 4);
  CurPick<double> a(0, 0, 1, 1), b(1, 0, 1, 1), par(2, 0, 1, 1);
  Curs dest;
  V corner;
  double tA = 0, tB = 0;
  ASSERT_TRUE(s.Fillet(dest, corner, tA, tB, a, b, 1, Mode(0)));
  EXPECT_LT((corner - V(0, 0, 0)).Length(), 1e-12);
  EXPECT_NEAR(tA, 1, 1e-12);
  EXPECT_NEAR(tB, 1, 1e-12);
  ASSERT_EQ(dest.curves.count, 3);
  EXPECT_LT((dest.C(0).StartPos() - V(-1, 0, 0)).Length(), 1e-12);
  EXPECT_LT((dest.C(0).EndPos() - V(0, -1, 0)).Length(), 1e-12);
  for (int i : {1, 2}) EXPECT_NEAR((dest.C(i).EndPos() - dest.C(i).StartPos()).Length(), 1, 1e-12);
  EXPECT_EQ(dest.C(2).sketchColor, 6);
  Curs none;
  CurPick<double> a2(0, 0, 1, 1);
  EXPECT_FALSE(s.Fillet(none, corner, tA, tB, a2, par, 1, Mode(0)));
  EXPECT_EQ(none.curves.count, 0);
}

TEST(CursCorner, BlendFromTheStartOfA) {
  Curs s, dest;
  s.AddLine(V(0, 0, 0), V(1, 0, 0), 4, 4);
  s.AddLine(V(3, 1, 0), V(5, 1, 0), -1, 4);
  CurPick<double> a(0, 0, 0, 0), b(1, 0, 1, 1);
  ASSERT_TRUE(s.Blend(dest, a, b, V(-1, 0, 0), V(2, 1, 0)));
  ASSERT_EQ(dest.curves.count, 1);
  const Cur& c = dest.C(0);
  ASSERT_EQ(c.segs.count, 1);
  ASSERT_EQ(c.segs.items[0]->Count(), 4);
  EXPECT_EQ(c.StartPos(), V(0, 0, 0));
  EXPECT_EQ(c.EndPos(), V(5, 1, 0));
  EXPECT_EQ(c.sketchColor, 4);
}

}  // namespace

}  // namespace curs_corner_test
