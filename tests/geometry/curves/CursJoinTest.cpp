/*
 * Checks how curves in a set are linked, joined, taken apart and cleaned up. Connectivity rests on
 * point ids in the shared store: two segments are linked when they use the same id, not merely
 * when their coordinates agree. The topology tests therefore build curves straight from ids, while
 * the join tests start from separate lines and expect the operation to weld matching ends. Removal
 * may reorder the curves of a set, so some checks look a curve up by its segment count or colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "geometry/curves/CurTopo.h"
#include "geometry/curves/Curs.h"
#include "tests/geometry/curves/CurFixtures.h"

namespace curs_join_test {

namespace {

using namespace curfix;
using Topo = CurTopo<Cur, BaseSegment<double>>;

// A polyline over existing store ids.
int AddIds(Curs& s, std::initializer_list<int> ids) {
  // The ids must already be in the store. Curves built from a common id really share that point,
  // which is what the topology tests need. The set takes ownership of the new curve, and its index
  // is returned.
  DynamicArray<int> a;
  for (int i : ids) a.Add(i, 4);
  Cur* c = new Cur(s.store);
  c->AllocPolyLine(a, false);
  c->RefreshBox();
  s.curves.AddOwned(c, 4);
  return s.curves.count - 1;
}

int AddPoly(Curs& s, std::initializer_list<V> pts, bool closed) {
  VectorArray<Vec3<double>, double> p;
  for (V v : pts) p.Add(v, 8);
  return s.AddPolyLine(p, closed, -1, 4);
}

// Leaves out the final point of an open curve, so a test that cares about it has to check it
// separately.
std::vector<V> Starts(const Cur& c) {
  std::vector<V> out;
  for (int j = 0; j < c.SegCount(); ++j) out.push_back(CP(c, j, 0));
  return out;
}

// The class of a point depends on how many segment ends use it and whether they belong to the same
// curve. Unused points and inner control points get 0, a free end 1, a meeting of two curves 2, a
// joint inside one curve 3, a single segment closed on itself 4 and a branch 5.
TEST(CurTopo, PointClasses) {
  Curs s;
  for (int k = 0; k < 16; ++k) s.store.AddNewPoint(V(k, k % 3, 0), 16);
  AddIds(s, {0, 1, 2});   // 1 joint of one curve
  AddIds(s, {2, 3});      // 2 where two curves meet
  VectorArray<Vec3<double>, double> q;
  for (int k = 4; k < 8; ++k) q.Add(s.store.Pos(k), 4);
  const int locked = s.AddNCur2(q, nullptr, 3, false, -1, 4);
  // Giving the last control point the id of the first closes the cubic on itself with a single
  // segment.
  s.C(locked).segs.items[0]->PM(3)->pntId = s.C(locked).segs.items[0]->Pnt(0);
  AddIds(s, {9, 10});  // three curves at 9
  AddIds(s, {9, 11});
  AddIds(s, {9, 12});
  Topo t(s.curves, s.store.Count());
  struct Case {
    int id, cls;
  };
  // The ids of the cubic are read from its segment instead of being assumed.
  const int start = s.C(locked).segs.items[0]->Pnt(0), inner = s.C(locked).segs.items[0]->Pnt(1);
  for (Case k : {Case{0, 1}, Case{1, 3}, Case{2, 2}, Case{3, 1}, Case{start, 4}, Case{inner, 0}, Case{9, 5},
                 Case{10, 1}, Case{13, 0}})
    EXPECT_EQ(t.flag.items[k.id], k.cls) << "point " << k.id;
  // Segment 1 of curve 0 runs from id 1 to id 2, so asking from its end gives 1 and asking from
  // its start gives 2.
  EXPECT_EQ(t.CalculateOppositeSegPnt(CSP{0, 1, 1}), 1);
  EXPECT_EQ(t.CalculateOppositeSegPnt(CSP{0, 1, 0}), 2);
  // Taking a curve out moves the last entry into its place.
  t.RemoveCur(1, true);
  // Without curve 1 only the end of curve 0 is left at point 2, so it drops from a meeting of two
  // curves to a free end.
  EXPECT_EQ(t.flag.items[2], 1);
  EXPECT_EQ(t.incid.items[2]->count, 1);
  // Putting the curve back takes two steps: its incidences are entered first, then the flags of
  // its points are worked out from them.
  t.AddCur(1);
  t.RefreshCurPntsFlag(1);
  EXPECT_EQ(t.flag.items[2], 2);
}

TEST(CurTopo, PathsBreakAtBranchesAndUnsharedJoints) {
  Curs s;
  for (int k = 0; k < 12; ++k) s.store.AddNewPoint(V(k, 0, 0), 12);
  const int through = AddIds(s, {0, 1, 2});
  AddIds(s, {1, 5});
  const int gap = AddIds(s, {3, 4});
  Cur& g = s.C(gap);
  // The added segment follows 3-4 in the list but uses ids 6 and 7, so the curve has a joint that
  // no shared point holds together.
  g.segs.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(s.store, 6, 7)), 1);
  const int plain = AddIds(s, {8, 9, 10});
  Topo t(s.curves, s.store.Count());
  // An inner joint of one curve with the end of another on it is a branch, just like three ends
  // meeting.
  EXPECT_EQ(t.flag.items[1], 5);
  DynamicArray<Interval1D> paths;
  // The curve breaks at id 1, giving two paths of one segment each, written as first segment and
  // segment count.
  EXPECT_TRUE(t.CalculatePaths(paths, through));
  ASSERT_EQ(paths.count, 2);
  EXPECT_EQ(paths.items[0].start, 0);
  EXPECT_EQ(paths.items[0].count, 1);
  EXPECT_EQ(paths.items[1].start, 1);
  EXPECT_EQ(paths.items[1].count, 1);
  paths.count = 0;
  EXPECT_TRUE(t.CalculatePaths(paths, gap));
  EXPECT_EQ(paths.count, 2);
  paths.count = 0;
  // A curve without a break returns false and lists no path, so the caller can leave it as it is.
  EXPECT_FALSE(t.CalculatePaths(paths, plain));
  EXPECT_EQ(paths.count, 0);
}

TEST(CursJoin, JoinTable) {
  // Two lines sharing an end: one curve, then nothing left to do.
  {
    Curs s;
    s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 2);
    s.AddLine(V(1, 0, 0), V(1, 1, 0), -1, 2);
    // The result counts the curves that were merged, not those that remain. A second pass finds
    // nothing to merge and returns 0, as does an empty set.
    EXPECT_EQ(s.Join(1e-9), 2);
    ASSERT_EQ(s.curves.count, 1);
    EXPECT_EQ(s.C(0).SegCount(), 2);
    EXPECT_EQ(s.Join(1e-9), 0);
    EXPECT_EQ(Curs().Join(1e-9), 0);
  }
  // Three lines at one point stay apart; a curve passing through it is split there.
  {
    Curs s;
    // The polyline passes through the origin, where two more lines end. Splitting it there turns
    // three curves into four of one segment each.
    AddPoly(s, {V(-1, 0, 0), V(0, 0, 0), V(1, 0, 0)}, false);
    s.AddLine(V(0, 0, 0), V(0, 1, 0), -1, 2);
    s.AddLine(V(0, 0, 0), V(0, -1, 0), -1, 2);
    s.Join(1e-9);
    ASSERT_EQ(s.curves.count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.C(i).SegCount(), 1) << i;
  }
  // Duplicates, the same way round and reversed: one is kept.
  for (bool rev : {false, true}) {
    Curs s;
    s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 2);
    s.AddLine(rev ? V(1, 0, 0) : V(0, 0, 0), rev ? V(0, 0, 0) : V(1, 0, 0), -1, 2);
    // Dropping one duplicate counts as 1, whichever way round it runs.
    EXPECT_EQ(s.Join(1e-9), 1);
    EXPECT_EQ(s.curves.count, 1);
  }
}

TEST(CursJoin, ShuffledChainJoinsInOnePass) {
  std::vector<V> chain;
  // The points zigzag between y = 0 and y = 1, so neighbouring lines are never collinear and the
  // twelve segments stay distinct.
  for (int k = 0; k <= 12; ++k) chain.push_back(V(k, k % 2, 0));
  std::vector<int> order(12);
  for (int k = 0; k < 12; ++k) order[k] = k;
  // The fixed seed keeps the generator's sequence repeatable, and the expectations below do not
  // depend on the order it gives.
  std::mt19937 rng(7);
  std::shuffle(order.begin(), order.end(), rng);
  Curs s;
  for (int k : order) s.AddLine(chain[k], chain[k + 1], -1, 16);
  // A closed rectangle beside it, in shuffled order too.
  s.AddLine(V(0, 5, 0), V(4, 5, 0), -1, 16);
  s.AddLine(V(4, 7, 0), V(0, 7, 0), -1, 16);
  s.AddLine(V(0, 7, 0), V(0, 5, 0), -1, 16);
  s.AddLine(V(4, 5, 0), V(4, 7, 0), -1, 16);
  // All twelve chain lines and four rectangle lines take part, hence 16.
  EXPECT_EQ(s.Join(1e-9), 16);
  ASSERT_EQ(s.curves.count, 2);
  // Which of the two curves comes first is not fixed, so they are told apart by segment count.
  const Cur& a = s.C(0).SegCount() == 12 ? s.C(0) : s.C(1);
  const Cur& r = s.C(0).SegCount() == 12 ? s.C(1) : s.C(0);
  EXPECT_EQ(a.SegCount(), 12);
  EXPECT_FALSE(a.closed);
  // Comparing ids shows that the joints are welded, not just lying at equal positions.
  for (int j = 0; j + 1 < 12; ++j) EXPECT_EQ(a.segs.items[j]->Pnt(1), a.segs.items[j + 1]->Pnt(0));
  EXPECT_EQ(r.SegCount(), 4);
  EXPECT_TRUE(r.closed);
}

TEST(CursJoin, ConnectCursWeldsOrAddsLines) {
  {
    Curs s;
    // The last point is 1e-12 from the first, inside the tolerance of 1e-10, so the ends are
    // welded to one id and no line is added.
    AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(1e-12, 0, 0)}, false);
    DynamicArray<int> lines;
    s.ConnectCurs(lines, 3, 1e-10);
    EXPECT_EQ(lines.count, 0);
    EXPECT_EQ(s.curves.count, 1);
    EXPECT_EQ(s.C(0).segs.items[2]->Pnt(1), s.C(0).segs.items[0]->Pnt(0));
  }
  {
    Curs s;
    s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 2);
    // The gap between x = 1 and x = 2 is the shortest, so it is bridged first. That leaves the
    // ends at x = 3 and x = 0, which the second line connects.
    s.AddLine(V(2, 0, 0), V(3, 0, 0), -1, 2);
    DynamicArray<int> lines;
    s.ConnectCurs(lines, 3, 1e-10);
    // The nearest ends first; the two far ends, left free, then pair with each other.
    ASSERT_EQ(lines.count, 2);
    const Cur& l = s.C(lines.items[0]);
    EXPECT_EQ(l.sketchColor, 3);
    EXPECT_EQ(CP(l, 0, 0), V(1, 0, 0));
    EXPECT_EQ(CP(l, 0, 1), V(2, 0, 0));
    EXPECT_EQ(CP(s.C(lines.items[1]), 0, 0), V(3, 0, 0));
    EXPECT_EQ(CP(s.C(lines.items[1]), 0, 1), V(0, 0, 0));
  }
  CurEnds ends;
  Curs s;
  s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 2);
  s.AddLine(V(1, 0, 0), V(2, 0, 0), -1, 2);
  s.AddCircle(1, -1, 2);
  // The return value is not the length of the list: the two lines meet at x = 1 and the circle has
  // no ends, so only two entries are left.
  EXPECT_EQ(s.CalculateUnconnectedEnds(ends, 1e-9), 3);
  ASSERT_EQ(ends.count, 2);
  EXPECT_EQ(ends.items[0]->second.object->item, 0);
  // The direction points from the end into its curve, so it is +x at the start of the first line
  // and -x at the end of the second.
  EXPECT_EQ(ends.items[0]->first.object->dir, V(1, 0, 0));
  EXPECT_EQ(ends.items[1]->second.object->item, 1);
  EXPECT_EQ(ends.items[1]->first.object->dir, V(-1, 0, 0));
}

TEST(CursJoin, Connect2Curs) {
  {
    Curs s;
    s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 2);
    s.AddLine(V(0, 1, 0), V(1, 1, 0), -1, 2);
    s.Connect2Curs(0, 1, 5, 2);
    // There is no curve 7, so this call must change nothing; the count of four comes from the two
    // lines added by the call before it.
    s.Connect2Curs(0, 7, 5, 2);
    ASSERT_EQ(s.curves.count, 4);
    EXPECT_EQ(Starts(s.C(2))[0], V(1, 0, 0));
    EXPECT_EQ(CP(s.C(2), 0, 1), V(1, 1, 0));
    EXPECT_EQ(Starts(s.C(3))[0], V(0, 0, 0));
    EXPECT_EQ(CP(s.C(3), 0, 1), V(0, 1, 0));
    // The two lines and their two connectors form a loop, which joins into one closed curve.
    EXPECT_EQ(s.Join(1e-9), 4);
    ASSERT_EQ(s.curves.count, 1);
    EXPECT_TRUE(s.C(0).closed);
  }
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(2, 0, 0), V(2, 2, 0)}, false);
  s.AddCircle(1, -1, 2);
  // With a closed circle as one of the pair no connecting line is added. The polyline is closed
  // instead, its second segment ending on the id where the first begins.
  s.Connect2Curs(1, 0, 5, 2);
  EXPECT_EQ(s.curves.count, 2);
  EXPECT_NEAR((CP(s.C(0), 0, 0) - V(2, 0, 0)).Length(), 0, 1e-12);
  EXPECT_EQ(s.C(0).segs.items[1]->Pnt(1), s.C(0).segs.items[0]->Pnt(0));
}

TEST(CursJoin, ExplodeCurveCopiesEachSegmentOntoItsOwnPoints) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, false);
  s.C(0).sketchColor = 5;
  s.C(0).elemIndex = 7;
  Curs d;
  // A line already in the destination shifts the copies to index 1 and up, and shows that new
  // points are appended after existing ones.
  d.AddLine(V(9, 9, 9), V(9, 9, 8), -1, 1);
  EXPECT_EQ(s.ExplodeCurve(d, 0), 3);
  ASSERT_EQ(d.curves.count, 1 + 3);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(d.C(i).SegCount(), 1);
    EXPECT_EQ(d.C(i).sketchColor, 5);
    EXPECT_EQ(d.C(i).elemIndex, 7);
    EXPECT_EQ(d.C(i).StartPos(), s.C(0).StorePos(*s.C(0).segs.items[i - 1]->PC(0))) << i;
    EXPECT_EQ(d.C(i).EndPos(), s.C(0).StorePos(*s.C(0).segs.items[i - 1]->PC(1))) << i;
  }
  // Two points of the earlier line plus two for each of the three copies make 8.
  EXPECT_EQ(d.store.Count(), 2 + 3 * 2) << "no point shared between the copies";
  EXPECT_EQ(s.curves.count, 1) << "the source stays";
  EXPECT_EQ(s.C(0).SegCount(), 3);
}

TEST(CursJoin, ExplodeClosedSquare) {
  Curs s;
  AddPoly(s, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true);
  s.C(0).sketchColor = 4;
  // One curve was exploded, and that is what the result counts, not the four pieces.
  EXPECT_EQ(s.ExplodeCurs(false), 1);
  ASSERT_EQ(s.curves.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.C(i).SegCount(), 1);
    EXPECT_FALSE(s.C(i).closed);
    EXPECT_EQ(s.C(i).sketchColor, 4);
  }
  // The first piece keeps the original points, while the other three get two new ones each: 4 + 3
  // * 2 = 10.
  EXPECT_EQ(s.C(0).segs.items[0]->Pnt(0), 0);
  EXPECT_EQ(s.store.Count(), 4 + 3 * 2);
  EXPECT_EQ(CP(s.C(3), 0, 1), V(0, 0, 0));
  Curs d;
  EXPECT_EQ(s.ExplodeCurve(d, 1), 1);
  // Nothing has more than one segment any more, so the result is 0, yet the store still grows by
  // two points for each of the four lines, from 10 to 18.
  EXPECT_EQ(s.ExplodeCurs(true), 0);
  EXPECT_EQ(s.store.Count(), 10 + 8);
}

TEST(CursJoin, ReduceLinesTable) {
  struct Case {
    std::vector<V> pts;
    bool closed;
    std::vector<V> starts;  // of the reduced curve; empty: not reduced
  };
  // Inner points of a straight run are dropped and corners stay. In the first case three collinear
  // segments become one line starting at (0, 0, 0).
  const std::vector<Case> cases = {
      {{V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)}, false, {V(0, 0, 0)}},
      // The split bottom edge starts the polyline: the copy starts after a corner.
      {{V(1, 0, 0), V(2, 0, 0), V(2, 1, 0), V(0, 1, 0), V(0, 0, 0)},
       true,
       {V(2, 0, 0), V(2, 1, 0), V(0, 1, 0), V(0, 0, 0)}},
      // A doubled corner point keeps the corner.
      {{V(0, 0, 0), V(2, 0, 0), V(2, 0, 0), V(2, 1, 0), V(0, 1, 0)}, true, {}},
      {{V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(2, 0, 0), V(2, 1, 0), V(0, 1, 0)},
       true,
       {V(0, 0, 0), V(2, 0, 0), V(2, 0, 0), V(2, 1, 0), V(0, 1, 0)}},
      // A doubled inner point of a straight run goes.
      {{V(0, 0, 0), V(1, 0, 0), V(1, 0, 0), V(2, 0, 0)}, false, {V(0, 0, 0)}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    Curs s, d;
    VectorArray<Vec3<double>, double> p;
    for (V v : c.pts) p.Add(v, 8);
    s.AddPolyLine(p, c.closed, 6, 1);
    DynamicArray<int> reduced;
    s.ReduceLines(d, reduced, 0.001);
    // A curve with nothing to drop is not listed as reduced, and the checks on the copy and the
    // in-place run are skipped for it.
    if (c.starts.empty()) {
      EXPECT_EQ(reduced.count, 0) << k;
      continue;
    }
    ASSERT_EQ(d.curves.count, 1) << k;
    EXPECT_EQ(Starts(d.C(0)), c.starts) << k;
    EXPECT_EQ(d.C(0).closed, c.closed) << k;
    EXPECT_EQ(d.C(0).sketchColor, 6);
    if (!c.closed) {
      // Index -1 means the last control point, the one that Starts leaves out.
      EXPECT_EQ(CP(d.C(0), d.C(0).SegCount() - 1, -1), c.pts.back()) << k;
    }
    // In place, with any tolerance.
    s.ReduceLines(0.5);
    ASSERT_EQ(s.curves.count, 1);
    EXPECT_EQ(Starts(s.C(0)), c.starts) << k;
  }
}

TEST(CursJoin, DeleteShortAndEqualCurves) {
  Curs s;
  VectorArray<Vec3<double>, double> p;
  for (V v : {V(0, 0, 0), V(1, 1, 0), V(3, 0, 0), V(3, 0, 0)}) p.Add(v, 4);
  s.AddNCur2(p, nullptr, 3, false, -1, 1);
  s.AddLine(V(0, 0, 0), V(5, 0, 0), 8, 1);
  s.AddLine(V(0, 0, 0), V(0, 1e-12, 1), 8, 1);
  AddPoly(s, {V(0, 0, 0), V(1e-12, 0, 0), V(1e-12, 0, 0)}, false);
  s.AddLine(V(0, 0, 0), V(5e-10, 0, 0), 9, 1);
  s.DeleteShortCurs(1e-9);
  // The short cubic's slot takes the short line, then the two-segment curve, which stays.
  ASSERT_EQ(s.curves.count, 3);
  // The two-segment curve has moved to index 0, while the line of length 5 keeps its place at
  // index 1.
  EXPECT_EQ(s.C(0).SegCount(), 2);
  EXPECT_EQ(s.C(1).sketchColor, 8);

  Curs a, b, d;
  a.AddLine(V(0, 0, 0), V(1, 0, 0), 1, 1);
  a.AddLine(V(5, 5, 0), V(6, 6, 0), 2, 1);
  b.AddLine(V(1, 0, 0), V(0, 0, 0), 3, 1);
  b.AddLine(V(9, 9, 0), V(8, 9, 0), 4, 1);
  // The first lines of both sets match although they run in opposite directions. The copy from a
  // goes to d, the match leaves both sets, and the unmatched lines stay.
  a.ExludeEqualCurs(d, b, 1e-9);
  ASSERT_EQ(d.curves.count, 1);
  EXPECT_EQ(d.C(0).sketchColor, 1);
  ASSERT_EQ(a.curves.count, 1);
  EXPECT_EQ(a.C(0).sketchColor, 2);
  ASSERT_EQ(b.curves.count, 1);
  EXPECT_EQ(b.C(0).sketchColor, 4);
  // The numeric fix and the segment removal are kept as no-ops.
  const std::vector<V> ends = {a.C(0).StartPos(), a.C(0).EndPos()};
  EXPECT_FALSE(a.FixNumErrCurs(1, 1));
  a.RemoveCurveSegment(0, 0, 1);
  ASSERT_EQ(a.curves.count, 1);
  EXPECT_EQ(a.C(0).SegCount(), 1);
  EXPECT_EQ((std::vector<V>{a.C(0).StartPos(), a.C(0).EndPos()}), ends);
}

}  // namespace

}  // namespace curs_join_test
