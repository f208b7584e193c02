/*
 * Checks how a set of curves is offset, frozen into polylines and fitted onto a line, using small
 * shapes whose results can be worked out by hand. Each test builds a set, runs one operation, then
 * reads back curve counts, end positions and boxes. Zero or unusable input is tested beside the
 * normal case, since it must leave the output empty or the curves as they were. Curves refer to
 * points in their set's store, so the checks compare both positions and point ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/curves/CGroups.h"
#include "tests/geometry/curves/CursFixtures.h"

namespace curs_offset_test {

namespace {

using namespace curfix;
constexpr double kTol = 1e-6;

// The comparison is strict, so a NaN distance fails too. The message prints x and y only, although
// z counts towards the distance.
void ExpectNear(const V& a, const V& b, double tol = 1e-9) { EXPECT_LT((a - b).Length(), tol) << a.x << "," << a.y << " vs " << b.x << "," << b.y; }

// The distance is signed. On this 4 by 2 counter-clockwise rectangle, 0.5 moves each side
// outwards, giving a box from (-0.5, -0.5) to (4.5, 2.5), while -0.5 moves them inwards to (0.5,
// 0.5) and (3.5, 1.5).
TEST(CursOffset, ClosedRectangleGrowsOrShrinksBySign) {
  struct Case {
    double dist;
    V lo, hi;
  };
  for (Case c : {Case{0.5, V(-0.5, -0.5, 0), V(4.5, 2.5, 0)}, Case{-0.5, V(0.5, 0.5, 0), V(3.5, 1.5, 0)}}) {
    Curs s, dest;
    AddPoly(s, {V(0, 0, 0), V(4, 0, 0), V(4, 2, 0), V(0, 2, 0)}, true);
    s.OffsetCurs(dest, c.dist, 1e-4, 0, false, 2, kTol);
    ASSERT_EQ(dest.curves.count, 1) << c.dist;
    Cur& r = dest.C(0);
    EXPECT_TRUE(r.closed);
    r.RefreshBoxFit();
    ExpectNear(r.box.min, c.lo, 1e-6);
    ExpectNear(r.box.max, c.hi, 1e-6);
  }
  // A distance of 1e-11 counts as zero, and the destination then stays empty rather than receiving
  // a copy of the source.
  Curs s, none;
  AddPoly(s, {V(0, 0, 0), V(4, 0, 0), V(4, 2, 0), V(0, 2, 0)}, true);
  s.OffsetCurs(none, 1e-11, 1e-4, 0, false, 2, kTol);
  EXPECT_EQ(none.curves.count, 0);
}

// Offsetting an open line to both sides gives two parallel lines. Bridging adds two more that join
// their starts and their ends, hence 4 curves instead of 2, with the bridges after the offsets.
TEST(CursOffset, OpenLineBothSidesWithAndWithoutBridge) {
  for (bool bridge : {true, false}) {
    Curs s, dest;
    s.AddLine(V(0, 0, 0), V(4, 0, 0), -1, 4);
    s.OffsetCurs(dest, 1, 1e-4, 1, bridge, 2, kTol);
    ASSERT_EQ(dest.curves.count, bridge ? 4 : 2);
    // Side 1 first: the Z view's frame is mirrored (I along -X), so its left is world -Y.
    ExpectNear(dest.C(0).StartPos(), V(0, -1, 0));
    ExpectNear(dest.C(0).EndPos(), V(4, -1, 0));
    ExpectNear(dest.C(1).StartPos(), V(0, 1, 0));
    ExpectNear(dest.C(1).EndPos(), V(4, 1, 0));
    if (!bridge) continue;
    ExpectNear(dest.C(2).StartPos(), V(0, -1, 0));
    ExpectNear(dest.C(2).EndPos(), V(0, 1, 0));
    ExpectNear(dest.C(3).StartPos(), V(4, -1, 0));
    ExpectNear(dest.C(3).EndPos(), V(4, 1, 0));
  }
}

// Distances are given per segment, in segment order. The third one is 0, so the side from (4, 2)
// to (0, 2) drops out and breaks the ring; the other three sides remain connected through the
// first corner and form one open run of 3 segments.
TEST(CursOffset, ZeroDistanceSegmentsStayOutOfGroupsAndAreCopied) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(4, 0, 0), V(4, 2, 0), V(0, 2, 0)}, true);
  DynamicArray<double> d;
  for (double x : {1.0, 1.0, 0.0, 1.0}) d.Add(x, 4);
  CGroups g(s, -1, kTol);
  g.AllocOffset(d, 2, kTol);
  ASSERT_EQ(g.groups.count, 1);
  ASSERT_EQ(g.groups.items[0]->open.curves.count, 1);
  EXPECT_EQ(g.groups.items[0]->open.C(0).segs.count, 3);
  Curs out;
  DynamicArray<int> offsetCurves;
  EXPECT_TRUE(g.MassOffset(out, &offsetCurves, 1, false, d, 1e-4, kTol));
  ASSERT_EQ(offsetCurves.count, 1);
  EXPECT_EQ(offsetCurves.items[0], 0);
  ASSERT_GE(out.curves.count, 3);
  // The segment with zero distance is copied unmoved and comes after the offset results, so it is
  // the last curve.
  const Cur& kept = out.C(out.curves.count - 1);
  ASSERT_EQ(kept.segs.count, 1);
  ExpectNear(kept.StartPos(), V(4, 2, 0));
  ExpectNear(kept.EndPos(), V(0, 2, 0));
}

// Freezing replaces curved segments by chords and leaves straight ones alone. For radius 2 and
// tolerance 0.01, a chord may span about 0.2 radians, since 2 * (1 - cos 0.1) is about 0.01, so a
// full circle needs over 30 chords; the count check is deliberately looser than that.
TEST(CursFreeze, LinesStayAndCirclesBecomeClosedPolylinesOnTheCircle) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true);
  Cur* circle = Circle(s.store, V(5, 0, 0), 2);
  s.curves.AddOwned(circle, 4);
  s.FreezeCurs(0.01);
  ASSERT_EQ(s.curves.count, 2);
  ASSERT_EQ(s.C(0).segs.count, 4);
  EXPECT_TRUE(s.C(0).closed);
  ExpectNear(s.C(0).segs.items[2]->StartCP(), V(1, 1, 0));
  const Cur& poly = s.C(1);
  EXPECT_TRUE(poly.closed);
  EXPECT_TRUE(poly.IsPolyLine());
  EXPECT_GT(poly.segs.count, 8);
  // Closure is checked by point id: the last chord must end on the very point the first one starts
  // from, not on a second point at the same place.
  EXPECT_EQ(poly.segs.items[poly.segs.count - 1]->Pnt(1), poly.segs.items[0]->Pnt(0));
  for (int j = 0; j < poly.segs.count; ++j)
    EXPECT_NEAR((poly.StorePos(*poly.segs.items[j]->PC(0)) - V(5, 0, 0)).Length(), 2, 1e-12);
  // Every chord stays within the tolerance of the arc.
  EXPECT_LT(CircleDev(poly, V(5, 0, 0), 2, 8), 0.01);
}

TEST(CursFreeze, BadToleranceOrTinyIntervalChangesNothing) {
  // NaN compares false with everything, so it needs its own case beside zero and the negative
  // tolerance. The arc keeping its 3 control points shows that it was not cut into chords.
  for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    Curs s;
    const int i = s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
    s.AddArcSeg(i, V(1, 0, 0), V(2, 0, 0), V(2, 1, 0), 1);
    s.FreezeCurs(tol);
    ASSERT_EQ(s.curves.count, 1);
    ASSERT_EQ(s.C(0).segs.count, 2) << tol;
    EXPECT_EQ(s.C(0).segs.items[1]->Count(), 3) << tol;
  }
  Curs s;
  s.curves.AddOwned(Circle(s.store, V(0, 0, 0), 1), 4);
  const int out = s.AddEmptyCur(-1, -1, 4);
  // A parameter interval of only 5e-6 adds no segment, so the receiving curve stays empty.
  s.FreezeCurSeg(out, 0, 0, 0.25, 0.25 + 5e-6, 1e-4);
  EXPECT_EQ(s.C(out).segs.count, 0);
}

TEST(CursFreeze, ByDivisionKeepsTheSlot) {
  Curs s;
  s.curves.AddOwned(Circle(s.store, V(0, 0, 0), 1), 4);
  s.AddLine(V(5, 0, 0), V(6, 0, 0), 3, 4);
  Curs dest;
  DynamicArray<int> frozen;
  // This form writes the frozen curves to another set and lists their source indices. The line is
  // neither copied nor listed.
  s.FreezeCurs(dest, frozen, 4);
  ASSERT_EQ(frozen.count, 1);
  EXPECT_EQ(frozen.items[0], 0);
  ASSERT_EQ(dest.curves.count, 1);
  EXPECT_TRUE(dest.C(0).IsPolyLine());
  // The in-place form puts the polyline in the circle's own slot, so the line keeps index 1, its
  // colour and its single segment.
  s.FreezeCurs(4);
  ASSERT_EQ(s.curves.count, 2);
  EXPECT_TRUE(s.C(0).IsPolyLine());
  EXPECT_EQ(s.C(1).sketchColor, 3);
  EXPECT_EQ(s.C(1).segs.count, 1);
}

// The unit line is turned a quarter and scaled by 2 to run from (1, 1) to (1, 3). A closed loop
// starts and ends at the same point and so has no chord to map onto the target; every stored point
// must then keep its exact position.
TEST(CursFit, CurveOntoLine) {
  Curs s;
  s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
  CSys<double> cs = World();
  s.FitCurveToLine(cs, 0, V(1, 1, 0), V(1, 3, 0));
  ExpectNear(s.C(0).StartPos(), V(1, 1, 0), 1e-12);
  EXPECT_EQ(s.C(0).EndPos(), V(1, 3, 0));

  Curs loop;
  AddPoly(loop, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}, true);
  std::vector<V> before;
  for (int i = 0; i < loop.store.Count(); ++i) before.push_back(loop.store.Pos(i));
  loop.FitCurveToLine(cs, 0, V(5, 5, 0), V(6, 6, 0));
  for (int i = 0; i < loop.store.Count(); ++i) EXPECT_EQ(loop.store.Pos(i), before[i]);
}

}  // namespace

}  // namespace curs_offset_test
