/*
 * Checks operations that treat a set of curves as a shape: scaling it to unit size, answering
 * questions about picked segments and corners, counting enclosing loops, and splitting out what
 * was not picked. The normalising calls rewrite the set's own points and report the former size,
 * and when they refuse they return false. Other operations write to separate outputs, and
 * snapshots of the store show where the source must stay unchanged. Pick queries depend on whether
 * a curve is open or closed, so one of each is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/curves/Curs.h"
#include "tests/geometry/curves/CursFixtures.h"

namespace curs_shape_test {

namespace {

using namespace curfix;

// Copies every stored point by value, including any that no curve uses, so that a later exact
// comparison reveals even the smallest change.
std::vector<V> StorePoints(const Curs& s) {
  std::vector<V> v;
  for (int i = 0; i < s.store.Count(); ++i) v.push_back(s.store.Pos(i));
  return v;
}

// The two quarter arcs form a half circle of radius 1 about (1, 0), from (0, 0) to (2, 0). Its
// chord of 2 is scaled to 1 along x and its height is left at 1, so the size reads (2, 1, 0).
TEST(CursShape, Normalize1dLaysTheChordOnX) {
  Curs s;
  const int i = s.AddArc(V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), -1, 4);
  s.AddArcSeg(i, V(1, 1, 0), V(2, 1, 0), V(2, 0, 0), 1);
  s.C(i).RefreshBox();
  V size;
  ASSERT_TRUE(s.NormalizeShape1d(size, 0, 2));
  EXPECT_NEAR(size.x, 2, 1e-12);
  EXPECT_NEAR(size.y, 1, 1e-9);
  EXPECT_EQ(size.z, 0);
  EXPECT_EQ(s.C(0).StartPos(), V(0, 0, 0));
  EXPECT_EQ(s.C(0).EndPos(), V(1, 0, 0));
  // The top of the arc: chord halved, height kept.
  const V top = s.store.Pos(s.C(0).segs.items[1]->Pnt(0));
  EXPECT_NEAR(top.x, 0.5, 1e-12);
  EXPECT_NEAR(top.y, 1, 1e-9);
}

// Only a single open curve has a chord to normalise by. A refusal must come before anything is
// written, which is why the points are compared exactly.
TEST(CursShape, Normalize1dRefusesClosedAndSeveralCurves) {
  Curs closed, two;
  AddPoly(closed, {V(0, 0, 0), V(2, 0, 0), V(2, 1, 0)}, true);
  two.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
  two.AddLine(V(0, 1, 0), V(1, 2, 0), -1, 4);
  for (Curs* s : {&closed, &two}) {
    const std::vector<V> before = StorePoints(*s);
    V size;
    EXPECT_FALSE(s->NormalizeShape1d(size, 0, 2));
    EXPECT_EQ(StorePoints(*s), before);
  }
}

// Each axis is moved and scaled by itself: the corner (6, 5) becomes ((6 - 2) / 4, (5 - 3) / 2) =
// (1, 1). These values are exact in binary, so the test can compare without a tolerance.
TEST(CursShape, Normalize2dFitsTheUnitSquare) {
  Curs rect;
  AddPoly(rect, {V(2, 3, 0), V(6, 3, 0), V(6, 5, 0), V(2, 5, 0)}, true);
  V size;
  ASSERT_TRUE(rect.NormalizeShape2d(size, 0, 2));
  EXPECT_EQ(size, V(4, 2, 0));
  const std::vector<V> want = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
  EXPECT_EQ(StorePoints(rect), want);

  // Automatic plane: x and z tie as flattest, so the view along X (new x from z, new y from y).
  Curs line;
  line.AddLine(V(3, 1, 7), V(3, 5, 9), -1, 4);
  ASSERT_TRUE(line.NormalizeShape2d(size, 0, 6));
  EXPECT_EQ(size, V(2, 4, 0));
  Curs vert;
  // A vertical line has no width, and its x must come out as 0 rather than as the result of a
  // division by zero.
  vert.AddLine(V(3, 1, 0), V(3, 5, 0), -1, 4);
  ASSERT_TRUE(vert.NormalizeShape2d(size, 0, 2));
  EXPECT_EQ(size, V(0, 4, 0));
  EXPECT_EQ(StorePoints(vert), (std::vector<V>{V(0, 0, 0), V(0, 1, 0)}));

  // The sides cross at (1, 1) and the two lobes run in opposite directions, so their signed areas
  // cancel. Such a loop is refused.
  Curs bowtie;
  AddPoly(bowtie, {V(0, 0, 0), V(2, 2, 0), V(2, 0, 0), V(0, 2, 0)}, true);
  EXPECT_FALSE(bowtie.NormalizeShape2d(size, 0, 2));
}

TEST(CursShape, PickQueries) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(2, 1, 0)}, false);    // open, 3 segments
  AddPoly(s, {V(5, 0, 0), V(6, 0, 0), V(6, 1, 0), V(5, 1, 0)}, true);     // closed, 4 segments
  const double U = GeomPick<double>::UNSET;
  // One pick and the answers expected for it. A pick holds a curve index, a segment index, an end
  // (0 start, 1 end, -1 none) and a parameter along the segment.
  struct Case {
    CurPick<double> p;
    bool segStart, segEnd, openStart, openEnd, openCur, corner;
    int nearest;
  };
  // A pick without an end falls back on its parameter: 0.2 counts as the start and 0.8 as the end,
  // while an unset parameter gives neither. The open-start and open-end queries look only at the
  // first and last segment, so they answer true even on the closed curve; IsOpenCurPick is the one
  // that also needs the curve to be open. Curve 7 does not exist and gets false everywhere.
  for (const Case& c : {Case{{0, 0, 0, U}, true, false, true, false, true, false, -1},
                        Case{{0, 1, 0, U}, true, false, false, false, false, true, -1},
                        Case{{0, 2, 1, U}, false, true, false, true, true, false, -1},
                        Case{{0, 1, -1, 0.2}, true, false, false, false, false, true, 0},
                        Case{{0, 1, -1, 0.8}, false, true, false, false, false, true, 1},
                        Case{{0, 1, -1, U}, false, false, false, false, false, true, -1},
                        Case{{1, 3, 1, U}, false, true, false, true, false, true, -1},
                        Case{{1, 0, 0, U}, true, false, true, false, false, true, -1},
                        Case{{7, 0, 0, 0.1}, false, false, false, false, false, false, -1}}) {
    SCOPED_TRACE(testing::Message() << "pick " << c.p.item << "/" << c.p.edg << "/" << c.p.edgPnt << "/" << c.p.edgT);
    EXPECT_EQ(s.IsSegStartPick(c.p), c.segStart);
    EXPECT_EQ(s.IsSegEndPick(c.p), c.segEnd);
    EXPECT_EQ(s.IsOpenSegStartPick(c.p), c.openStart);
    EXPECT_EQ(s.IsOpenSegEndPick(c.p), c.openEnd);
    EXPECT_EQ(s.IsOpenCurPick(c.p), c.openCur);
    EXPECT_EQ(s.IsCornPick(c.p), c.corner);
    EXPECT_EQ(s.CalcNearestEndSegPntI(c.p), c.nearest);
  }
  CurPick<double> before, after;
  // On the closed curve, the end of segment 3 and the start of segment 0 are the same corner.
  // Either pick must give the same pair, segment 3 before and segment 0 after, wrapping past the
  // last index.
  s.CalcCornPicks(before, after, CurPick<double>(1, 3, 1, U));
  EXPECT_EQ(before.edg, 3);
  EXPECT_EQ(after.edg, 0);
  EXPECT_EQ(after.edgPnt, 0);
  s.CalcCornPicks(before, after, CurPick<double>(1, 0, 0, U));
  EXPECT_EQ(before.edg, 3);
  EXPECT_EQ(before.edgPnt, 1);
  EXPECT_EQ(after.edg, 0);
  V tan;
  ASSERT_TRUE(s.PickSegTanEnd(tan, CurPick<double>(0, 1, -1, 0.5)));
  EXPECT_NEAR(tan.y / tan.Length(), 1, 1e-12);
  // With segment index -1 there is no segment to take a tangent from, so the call returns false.
  EXPECT_FALSE(s.PickSegTanStart(tan, CurPick<double>(0, -1, -1, U)));
  // A segment pick answers its own segment's tangent at its start: on an arc whose ends turn
  // apart (leaving along +y, arriving along +x), and on the open curve's third segment (+x) after
  // its second (+y).
  const int arc = s.AddArc(V(0, 0, 5), V(0, 1, 5), V(1, 1, 5), -1, 4);
  // The expected directions have unit length; the results may be longer or shorter, so they are
  // divided by their own length before comparing.
  struct Tan {
    CurPick<double> p;
    V start, end;
  };
  for (const Tan& t :
       {Tan{{arc, 0, -1, 0.5}, V(0, 1, 0), V(1, 0, 0)}, Tan{{0, 2, -1, 0.5}, V(1, 0, 0), V(1, 0, 0)},
        Tan{{0, 1, 0, U}, V(0, 1, 0), V(0, 1, 0)}}) {
    SCOPED_TRACE(testing::Message() << "pick " << t.p.item << "/" << t.p.edg);
    ASSERT_TRUE(s.PickSegTanStart(tan, t.p));
    EXPECT_NEAR((tan / tan.Length() - t.start).Length(), 0, 1e-9);
    ASSERT_TRUE(s.PickSegTanEnd(tan, t.p));
    EXPECT_NEAR((tan / tan.Length() - t.end).Length(), 0, 1e-9);
  }
}

// The first line lies inside both nested squares and counts 2, the second lies outside both and
// counts 0.
TEST(CursShape, InsideLoopCounts) {
  Curs s, loops;
  s.AddLine(V(1, 1, 0), V(2, 1, 0), -1, 4);
  s.AddLine(V(10, 1, 0), V(11, 1, 0), -1, 4);
  AddPoly(loops, {V(0, 0, 0), V(4, 0, 0), V(4, 4, 0), V(0, 4, 0)}, true);
  AddPoly(loops, {V(0.5, 0.5, 0), V(3, 0.5, 0), V(3, 3, 0), V(0.5, 3, 0)}, true);
  DynamicArray<int> depth, sel;
  s.CalculateInsideLoopCurs(depth, loops, 1e-6, 2);
  ASSERT_EQ(depth.count, 2);
  EXPECT_EQ(depth.items[0], 2);
  EXPECT_EQ(depth.items[1], 0);
  // With a selection, the result still has one entry per curve. Curve 0 is not selected, so it
  // reads 0 although two loops surround it, and the 2 from the earlier call must not survive.
  sel.Add(1, 1);
  s.CalculateInsideLoopCurs(depth, sel, loops, 1e-6, 2);
  ASSERT_EQ(depth.count, 2);
  EXPECT_EQ(depth.items[0], 0);
}

TEST(CursShape, RemoveUsedPicksSplitsOutTheRest) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(2, 1, 0)}, false);
  AddPoly(s, {V(5, 0, 0), V(6, 0, 0)}, false);
  AddPoly(s, {V(8, 0, 0), V(9, 0, 0)}, false);
  Container<GeomPick<double>> picks;
  // Two picks fall on the same segment, so curve 0 must still be listed only once as touched. The
  // container takes over the allocated picks.
  for (auto* p : {new CurPick<double>(0, 1, -1, 0.2), new CurPick<double>(0, 1, -1, 0.7), new CurPick<double>(1, 0, -1, 0.5)})
    picks.AddOwned(p, 4);
  const std::vector<V> before = StorePoints(s);
  Curs dest;
  DynamicArray<int> touched;
  s.RemoveUsedPicks(dest, touched, picks);
  ASSERT_EQ(touched.count, 2);
  EXPECT_EQ(touched.items[0], 0);
  EXPECT_EQ(touched.items[1], 1);
  // Removing the middle segment splits the first curve into two. The third curve was not picked,
  // so it is neither listed nor copied.
  ASSERT_EQ(dest.curves.count, 2);  // segments 0 and 2 of the first curve; the second is used up
  EXPECT_EQ(dest.C(0).StartPos(), V(0, 0, 0));
  EXPECT_EQ(dest.C(1).EndPos(), V(2, 1, 0));
  EXPECT_EQ(StorePoints(s), before);
  EXPECT_EQ(s.curves.count, 3);
}

}  // namespace

}  // namespace curs_shape_test
