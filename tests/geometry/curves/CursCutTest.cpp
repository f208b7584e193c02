/*
 * Checks how crossings found on a curve set are stored, read back and used up. Cutting marks the
 * crossed segments in a cut list hanging off each curve, and the export calls turn those marks
 * into points or into indices of cut and uncut curves. Dividing, trimming and extending build
 * their results in a separate destination set. Several cases therefore look at the source set
 * afterwards too, to see whether its marks are gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/curves/Curs.h"
#include "tests/geometry/curves/CursFixtures.h"

namespace curs_cut_test {

namespace {

using namespace curfix;
constexpr double kTol = 1e-6;

// Adds up the distance between control points 0 and 1 of each segment, which is the true length
// only while the segments are straight lines.
double PolyLength(const Cur& c) {
  double l = 0;
  for (int j = 0; j < c.segs.count; ++j) l += (c.StorePos(*c.segs.items[j]->PC(1)) - c.StorePos(*c.segs.items[j]->PC(0))).Length();
  return l;
}

// A curve without a cut object, a list shorter than j and a null entry all count as zero, so
// segments that were not cut can be queried too.
int SegCuts(const Cur& c, int j) {
  if (!c.cut.object || j >= c.cut.object->cutSegs.count || !c.cut.object->cutSegs.items[j]) return 0;
  return c.cut.object->cutSegs.items[j]->cuts.count;
}

TEST(CursCut, BowtieCutAgainstItselfOnTheCrossingLines) {
  Curs s;
  // Segments 0 and 2 are the diagonals that cross at (1, 1). Segments 1 and 3 only touch them at
  // shared corners, which must not count as cuts.
  AddPoly(s, {V(0, 0, 0), V(2, 2, 0), V(2, 0, 0), V(0, 2, 0)}, true);
  Container<Index> cuts;
  EXPECT_EQ(s.CutCurs(cuts, kTol, 2), 1);
  const Cur& c = s.C(0);
  EXPECT_GT(SegCuts(c, 0), 0);
  EXPECT_GT(SegCuts(c, 2), 0);
  EXPECT_EQ(SegCuts(c, 1), 0);
  EXPECT_EQ(SegCuts(c, 3), 0);
  VectorArray<Vec3<double>, double> pos;
  Container<CurPick<double>> picks;
  s.ExportCutPoints(pos, &picks);
  ASSERT_GT(pos.count, 0);
  // The number of points is left open, since one crossing may be listed once for each segment it
  // lies on.
  for (int k = 0; k < pos.count; ++k) EXPECT_LT((pos.items[k] - V(1, 1, 0)).Length(), 1e-9);
  DynamicArray<int> cut, uncut;
  s.ExportCutsCurI(cut);
  EXPECT_EQ(cut.count, 1);
  s.ResetCuts();
  s.ExportUnCutsCurI(uncut);
  EXPECT_EQ(uncut.count, 1);
}

TEST(CursCut, CutSubdivideQuartersALine) {
  Curs s;
  s.AddLine(V(0, 0, 0), V(4, 0, 0), -1, 4);
  s.AddLine(V(0, 1, 0), V(4, 1, 0), -1, 4);
  s.CutSubdivide(4);
  VectorArray<Vec3<double>, double> pos;
  // Clearing the second line leaves one cut and one uncut curve, so the exports below have
  // something to tell apart.
  s.C(1).ResetCutLists();
  s.ExportCutPoints(pos, nullptr);
  ASSERT_EQ(pos.count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(pos.items[k].x, k + 1, 1e-12);
  DynamicArray<int> cut, uncut;
  s.ExportCutsCurI(cut);
  s.ExportUnCutsCurI(uncut);
  ASSERT_EQ(cut.count, 1);
  EXPECT_EQ(cut.items[0], 0);
  ASSERT_EQ(uncut.count, 1);
  EXPECT_EQ(uncut.items[0], 1);
  Curs pieces;
  s.DivideCutCurs(pieces, true, kCutCurNewAtCut, kTol);
  // Three cuts at x = 1, 2 and 3 make four pieces, and the uncut line adds none.
  EXPECT_EQ(pieces.curves.count, 4);
  uncut.Reset();
  s.ExportUnCutsCurI(uncut);
  // Dividing uses up the marks: both source lines are still there and both now count as uncut.
  EXPECT_EQ(uncut.count, 2);
}

TEST(CursCut, TrimTakesThePickedPieceAndRejoinsTheRest) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(4, 0, 0), V(4, 2, 0), V(0, 2, 0)}, true);
  s.AddLine(V(1, -1, 0), V(1, 3, 0), -1, 4);
  Curs dest;
  // Parameter 0.125 on the bottom edge is x = 0.5, left of the crossing at x = 1. The piece
  // removed measures 1 + 2 + 1 = 4 of the perimeter 12, which leaves 8.
  s.Trim(dest, CurPick<double>(0, 0, -1, 0.125), 2, kTol);
  ASSERT_EQ(dest.curves.count, 1);
  EXPECT_FALSE(dest.C(0).closed);
  // The left part between the two crossings goes; the right part stays, open.
  EXPECT_NEAR(PolyLength(dest.C(0)), 8, 1e-9);
  for (V e : {dest.C(0).StartPos(), dest.C(0).EndPos()}) EXPECT_NEAR(e.x, 1, 1e-9);
  DynamicArray<int> uncut;
  s.ExportUnCutsCurI(uncut);
  EXPECT_EQ(uncut.count, 2);

  Curs lone, none;
  lone.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
  lone.Trim(none, CurPick<double>(0, 0, -1, 0.5), 2, kTol);
  // With nothing crossing the line there is no piece to keep, so the destination stays empty.
  EXPECT_EQ(none.curves.count, 0);
}

TEST(CursCut, ExtendMovesTheEndOntoTheNextWall) {
  auto walls = [](Curs& s, double end) {
    s.AddLine(V(3, -5, 0), V(3, 5, 0), -1, 4);
    s.AddLine(V(6, -5, 0), V(6, 5, 0), -1, 4);
    return s.AddLine(V(0, 0, 0), V(end, 0, 0), -1, 4);
  };
  const CSys<double> cs = World();
  // An end at 2 stops at the wall at 3, while an end already on that wall must go on to the one at
  // 6.
  for (double end : {2.0, 3.0}) {
    Curs s, dest;
    const int i = walls(s, end);
    ASSERT_TRUE(s.Extend(dest, true, CurPick<double>(i, 0, 1, 1), cs, kTol)) << end;
    ASSERT_EQ(dest.curves.count, 1);
    EXPECT_EQ(dest.C(0).EndPos(), V(end == 2 ? 3 : 6, 0, 0));
    EXPECT_EQ(dest.C(0).StartPos(), V(0, 0, 0));
  }
  // Without moving the end the piece before the last one is the new line: up to the far wall.
  Curs s, dest;
  const int i = walls(s, 2);
  ASSERT_TRUE(s.Extend(dest, false, CurPick<double>(i, 0, -1, 0.9), cs, kTol));
  ASSERT_EQ(dest.curves.count, 1);
  EXPECT_LT((dest.C(0).StartPos() - V(3, 0, 0)).Length(), 1e-9);
  EXPECT_LT((dest.C(0).EndPos() - V(6, 0, 0)).Length(), 1e-9);
  Curs mid;
  EXPECT_FALSE(s.Extend(mid, true, CurPick<double>(i, 0, -1, 0.5), cs, kTol));
  EXPECT_FALSE(s.Extend(mid, true, CurPick<double>(0, 0, 1, 1), cs, kTol));  // the wall's end runs into nothing
}

TEST(CursCut, PlaneOfACoordinateSystem) {
  struct Case {
    V k;
    int axis;
  };
  // The axis is the component of K with the largest absolute value, whatever its sign. On a tie
  // the later axis wins, so (1, 1, 0) gives 1 and (1, 0, 1) gives 2.
  for (Case c : {Case{V(1, 0, 0), 0}, Case{V(0, 1, 0), 1}, Case{V(0, 0, -1), 2}, Case{V(1, 1, 0), 1},
                 Case{V(1, 0, 1), 2}, Case{V(0, 1, 1), 2}}) {
    CSys<double> cs = World();
    cs.K = c.k;
    EXPECT_EQ(Curs::CalcCSAxis(cs), c.axis) << c.k.x << c.k.y << c.k.z;
  }
}

TEST(CursCut, CurveInAPlaneIsCutOnlyByTheSetsCurvesInThatPlane) {
  Curs s;
  s.AddLine(V(1, 0, 0), V(1, 2, 0), -1, 4);  // in the plane, crossing at x = 1
  s.AddLine(V(3, 0, 1), V(3, 2, 1), -1, 4);  // above it: crosses only seen from the top
  Curs t;
  t.AddLine(V(0, 1, 0), V(4, 1, 0), -1, 4);
  t.AddLine(V(0, 1, 0), V(4, 1, 2), -1, 4);  // leaves the plane
  CSys<double> cs = World();
  Container<Index> cuts;
  ASSERT_TRUE(s.CutCurveCursUCS(cuts, t.C(0), cs, kTol));
  VectorArray<Vec3<double>, double> pos;
  t.ExportCutPoints(pos, nullptr);
  ASSERT_EQ(pos.count, 1);
  EXPECT_LT((pos.items[0] - V(1, 1, 0)).Length(), 1e-9);
  EXPECT_EQ(SegCuts(s.C(0), 0), 1) << "the crossing is marked on both curves";
  EXPECT_EQ(SegCuts(s.C(1), 0), 0) << "the curve above the plane takes no part";

  // The second line climbs from z = 0 to z = 2, so the call refuses it and leaves no marks on it.
  EXPECT_FALSE(s.CutCurveCursUCS(cuts, t.C(1), cs, kTol));
  EXPECT_EQ(SegCuts(t.C(1), 0), 0);
}

}  // namespace

}  // namespace curs_cut_test
