/*
 * Exercises the point store: points are appended to one list, and control point references name
 * them by index, with -1 for none. The refresh, remap and merge calls rewrite those indices, so
 * the checks follow both the references and the store's count. UV and topology entries sit in
 * lists shared by the points, and each point holds a start and length into them. Later tests cover
 * coordinate mapping, dragging, arithmetic, comparison and the stream form. Many steps build on
 * the store left by earlier ones in the same test, so their order matters to the expected indices.
 */
#include "geometry/Points.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/stream/StreamBytes.h"
#include "geometry/curves/PRef.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

namespace points_test {

using V3 = Vec3<double>;

namespace {
// The three things of a control point reference the store reads and writes.
struct Ref {
  int32_t state = -1;
  // -1 means the reference has no stored point yet; this is what makes RefreshNewPnt add one and
  // RemapP skip the slot.
  int32_t pntId = -1;
  V3 pos;
  // RefreshNewPnt gets the position to store from here, so the new point lands at pos.
  V3 CalcCp() const { return pos; }
};

// Leaves state at -1 in each slot, so a test that cares about it sets it afterwards.
ObjectArray<Ref> Refs(std::initializer_list<std::pair<int, V3>> l) {
  ObjectArray<Ref> a;
  a.Alloc(int(l.size()));
  int i = 0;
  for (auto& [id, p] : l) {
    a.items[i].pntId = id;
    a.items[i].pos = p;
    ++i;
  }
  return a;
}
}  // namespace

TEST(Points, AddNewPointRecord) {
  Points<double> s;
  EXPECT_EQ(s.AddNewPoint(V3(1, 2, 3), 4), 0);
  // The last argument is the growth step: the first add makes room for 4, and this one fits
  // without growing.
  EXPECT_EQ(s.AddNewPoint(V3(4, 5, 6), 4), 1);
  EXPECT_EQ(s.pnts.capacity, 4);
  const Pnt<double>& p = s.pnts.items[1];
  EXPECT_EQ(p.pos, V3(4, 5, 6));
  // State 2 marks a point added as new; an interval of (-1, 0) is the empty one, start -1 and
  // length 0.
  EXPECT_EQ(p.state, 2);
  EXPECT_EQ(p.platfPnt, nullptr);
  EXPECT_EQ(p.topoIntr, Interval1D(-1, 0));
  EXPECT_EQ(p.uvIntr, Interval1D(-1, 0));
  EXPECT_EQ(p.elemPntI, -1);
  BBox<double> b;
  b.Set(s);
  EXPECT_EQ(b.max, V3(4, 5, 6));
  Points<float> f;
  EXPECT_EQ(f.AddNewPoint(Vec3<float>(1, 2, 3), 1), 0);
}

TEST(Points, RefreshNewPntWithWrap) {
  Points<double> s;
  s.AddNewPoint(V3(9, 9, 9), 1);
  Ref one;
  one.pos = V3(1, 0, 0);
  s.RefreshNewPnt(one, 2);
  EXPECT_EQ(one.pntId, 1);
  s.RefreshNewPnt(one, 2);  // has a point: nothing
  EXPECT_EQ(s.Count(), 2);

  // A closed chain of 5 references whose last two repeat the first two; the last one already has
  // a point and keeps it.
  ObjectArray<Ref> a = Refs({{-1, V3(0, 0, 0)}, {0, V3(9, 9, 9)}, {-1, V3(2, 0, 0)}, {-1, V3(0, 0, 0)}, {7, V3()}});
  // The 2 is the number of wrapped references at the end. Slots 0 and 2 get new points 2 and 3,
  // slot 3 takes the index of slot 0, and slot 4 keeps 7 instead of taking the 0 of slot 1.
  s.RefreshNewPnt(a, 2);
  EXPECT_EQ(s.Count(), 4);
  EXPECT_EQ(a.items[0].pntId, 2);
  EXPECT_EQ(a.items[1].pntId, 0);
  EXPECT_EQ(a.items[2].pntId, 3);
  EXPECT_EQ(a.items[3].pntId, 2);
  EXPECT_EQ(a.items[4].pntId, 7);
  EXPECT_EQ(s.Pos(3), V3(2, 0, 0));

  ObjectArray<Ref> open = Refs({{-1, V3(5, 0, 0)}, {-1, V3(6, 0, 0)}});
  // With a wrap of 0 both ends get points of their own, 4 and 5.
  s.RefreshNewPnt(open, 0);
  EXPECT_EQ(open.items[1].pntId, 5);
}

TEST(Points, RemapPCopiesEachPointOnce) {
  Points<double> src, dst;
  src.AddNewPoint(V3(0, 0, 0), 3);
  src.AddNewPoint(V3(1, 0, 0), 3);
  src.AddNewPoint(V3(2, 0, 0), 3);
  src.pnts.items[2].state = 1;
  src.pnts.items[2].uvIntr = Interval1D(4, 2);
  dst.AddNewPoint(V3(7, 7, 7), 1);
  DynamicArray<int> map;
  // The map has one entry per source point: -1 until that point is copied, then its index in the
  // target store.
  for (int i = 0; i < 3; ++i) map.Add(-1, 3);

  ObjectArray<Ref> a = Refs({{2, V3()}, {-1, V3()}, {2, V3()}, {0, V3()}});
  a.items[1].state = 5;
  // Slot 0 copies source point 2 to index 1 and notes it in the map, slot 2 finds it there, and
  // slot 3 copies source point 0 to index 2. Without the map, slot 2 would add a duplicate.
  dst.RemapP(a, map, src);
  EXPECT_EQ(dst.Count(), 3);  // points 2 and 0, each once
  EXPECT_EQ(a.items[0].pntId, 1);
  EXPECT_EQ(a.items[2].pntId, 1);
  EXPECT_EQ(a.items[3].pntId, 2);
  EXPECT_EQ(a.items[0].state, -1);
  EXPECT_EQ(a.items[1].pntId, -1);  // no point: untouched
  EXPECT_EQ(a.items[1].state, 5);
  EXPECT_EQ(dst.pnts.items[1].state, 1);  // the whole record is copied
  EXPECT_EQ(dst.pnts.items[1].uvIntr, Interval1D(4, 2));
  EXPECT_EQ(map.items[1], -1);

  Ref r;
  r.pntId = 1;
  // The same map goes on serving this pair of stores. Only source point 1 is still unmapped, so it
  // is appended at 3.
  dst.RemapP(r, map, src, 8);
  EXPECT_EQ(r.pntId, 3);
  EXPECT_EQ(dst.Pos(3), V3(1, 0, 0));
}

TEST(Points, FrameMappingsMirrorAndArea) {
  Points<double> s;
  s.AddNewPoint(V3(1, 0, 0), 3);
  s.AddNewPoint(V3(0, 2, 0), 3);
  s.AddNewPoint(V3(0, 0, 3), 3);
  CSys<double> c;
  c.AllocPAxisLeft(1);  // I = x, J = z, K = y
  c.O = V3(1, 1, 1);
  Points<double> dst;
  c.CalcPntsWorldToCs(dst, s);
  ASSERT_EQ(dst.Count(), 3);
  // Mapping subtracts the origin, then projects on the axes: (0, 0, 3) - (1, 1, 1) = (-1, -1, 2),
  // and reading x, z, y gives (-1, 2, -1).
  EXPECT_EQ(dst.Pos(2), V3(-1, 2, -1));
  VectorArray<Vec2<double>, double> flat;
  DynamicArray<int> ids;
  ids.Add(2, 2);
  ids.Add(0, 2);
  // The flat form drops the K coordinate, and its output follows the order of the ids, not of the
  // store.
  c.CalcPntsWorldToCs(flat, s, ids);
  ASSERT_EQ(flat.count, 2);
  EXPECT_EQ(flat[0], Vec2<double>(-1, 2));
  EXPECT_EQ(flat[1], Vec2<double>(0, -1));
  BBox<double> box;
  c.CalcBoxWorldToCs(box, s);
  // The box is taken over the mapped points (0, -1, -1), (-1, -1, 1) and (-1, 2, -1), not by
  // mapping a world box.
  EXPECT_EQ(box.min, V3(-1, -1, -1));
  EXPECT_EQ(box.max, V3(0, 2, 1));
  Points<double> back = s;
  c.CalcPntsWorldToCs(back);
  c.CalcPntsCsToWorld(back);
  // Exact comparison holds because the coordinates are small integers and the axes only permute
  // and shift them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.Pos(i), s.Pos(i));

  // The edges from point 0 have the cross product (6, 3, 2) of length 7, so the area is 3.5.
  EXPECT_DOUBLE_EQ(AreaTriangle(s, Vec3<int>(0, 1, 2)), 0.5 * CrossVec(V3(-1, 2, 0), V3(-1, 0, 3)).Length());

  CSys<double> top;
  top.AllocPAxisLeft(5);
  top.MirrorPnts(s, V3(0, 0, 0), V3(0, 1, 0));  // the plane x = 0
  EXPECT_EQ(s.Pos(0), V3(-1, 0, 0));
  EXPECT_EQ(s.Pos(1), V3(0, 2, 0));
  // Mirroring sets state 3 on each point, even on point 1, which lies in the plane and does not
  // move.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.pnts.items[i].state, 3);
}

TEST(Points, BoxesOfReferencesAndGridsAndShiftedNormal) {
  Points<double> s;
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(2, 2, 0), V3(0, 4, 0), V3(9, -9, 9)}) s.AddNewPoint(p, 6);
  ObjectArray<PntPw<double>> refs;
  refs.Alloc(2);
  refs.items[0].pntId = 5;
  refs.items[1].pntId = 2;
  BBox<double> b;
  // Only the points named by the references count, here (9, -9, 9) and (4, 4, 0).
  b.Set(s, refs);
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.min, V3(4, -9, 0));
  EXPECT_EQ(b.max, V3(9, 4, 9));
  DynamicGrid<PntPw<double>> g;
  EXPECT_TRUE(g.Alloc(2, 2));
  int ids[4] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) g[i / 2][i % 2].pntId = ids[i];
  // Set starts the box afresh: had it extended the previous one, min.y would still be -9.
  b.Set(s, g);
  EXPECT_EQ(b.min, V3(0, 0, 0));
  EXPECT_EQ(b.max, V3(4, 4, 0));
  DynamicGrid<PntPw<double>> empty;
  b.Set(s, empty);
  // With nothing to include, the box stays inverted, its minimum at the largest double.
  EXPECT_EQ(b.min.x, std::numeric_limits<double>::max());

  // The first corner is straight; the shift finds the next one that turns.
  DynamicArray<int> poly;
  for (int i : {3, 1, 2, 0}) poly.Add(i, 4);
  s.pnts.items[3].pos = V3(2, 0, 0);  // on the edge from 0 to 1: corner 0 of the list is straight
  V3 n(7, 7, 7);
  // The edges 0-3 and 3-1 both run along x, so their cross product is zero. At the next corner the
  // edge 1-2 turns to y, and x cross y gives the unit normal (0, 0, 1).
  EXPECT_TRUE(CalcPolNormShiftFnc(s, poly, n));
  EXPECT_EQ(n, V3(0, 0, 1));
  DynamicArray<int> line;
  for (int i : {0, 3, 1}) line.Add(i, 3);
  // All three points lie on one line, so no shift finds a corner that turns and the call reports
  // failure.
  EXPECT_FALSE(CalcPolNormShiftFnc(s, line, n));
}

namespace {
// The growth step is the list's size, so the first add reserves room for all of them.
Points<double> Store(std::initializer_list<V3> l) {
  Points<double> s;
  for (const V3& p : l) s.AddNewPoint(p, int(l.size()));
  return s;
}

DynamicArray<int> Ids(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int i : l) a.Add(i, int(l.size()));
  return a;
}

// Copies only the count items in use, not the spare capacity, into a type that gtest can compare
// and print.
std::vector<int> Vals(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }
}  // namespace

TEST(Points, AddingFormsAndTheirGrowth) {
  Points<double> s;
  EXPECT_EQ(s.AddElemPoint(V3(1, 1, 1), 42, 3), 0);
  // Unlike AddNewPoint, this form gives state 0 and keeps the element index.
  EXPECT_EQ(s.pnts.items[0].state, 0);
  EXPECT_EQ(s.pnts.items[0].elemPntI, 42);
  EXPECT_EQ(s.pnts.capacity, 3);

  VectorArray<V3, double> list;
  for (int i = 0; i < 5; ++i) list.Add(V3(i, 0, 0), 5);
  s.AddPntPos(list);  // 2 free slots, then one growth by the 5 positions
  EXPECT_EQ(s.Count(), 6);
  EXPECT_EQ(s.pnts.capacity, 8);
  s.AddPntPos(list, Ids({4, 1}));
  EXPECT_EQ(s.Count(), 8);
  EXPECT_EQ(s.Pos(6), V3(4, 0, 0));
  EXPECT_EQ(s.Pos(7), V3(1, 0, 0));
  s.AddPntPos(list, Ids({2}));
  EXPECT_EQ(s.pnts.capacity, 9);  // grows by the number of indices
  EXPECT_EQ(s.pnts.items[8].state, 2);

  Points<double> other;
  Pnt<double> host;
  host.pos = V3(7, 7, 7);
  host.state = 1;
  // The address only has to be recognisable after the copy; it is compared, not followed.
  host.platfPnt = &host;
  host.uvIntr = Interval1D(3, 2);
  host.topoIntr = Interval1D(0, 1);
  host.elemPntI = 5;
  other.AddPoint(host, 1);
  other.AddPntsAsNew(other);  // from itself: the appended copy comes from the old items
  ASSERT_EQ(other.Count(), 2);
  const Pnt<double>& p = other.pnts.items[1];
  // Adding as new resets the state and the element index, while the platform pointer and both
  // intervals are carried over from the source.
  EXPECT_EQ(p.state, 2);
  EXPECT_EQ(p.elemPntI, -1);
  EXPECT_EQ(p.platfPnt, &host);
  EXPECT_EQ(p.uvIntr, Interval1D(3, 2));
  EXPECT_EQ(p.topoIntr, Interval1D(0, 1));
  EXPECT_EQ(other.pnts.items[0].state, 1);

  // Adding a copy of a point of the same store while the list grows.
  Points<double> self;
  self.AddNewPoint(V3(3, 2, 1), 1);
  // The step of 1 left the list full, so this add must grow the very storage its argument lies in.
  self.AddPoint(self.pnts.items[0], 1);
  EXPECT_EQ(self.Pos(1), V3(3, 2, 1));
}

TEST(Points, AllocAndEnlargeMem) {
  Points<float> s;
  s.AllocMem(4, 0);
  EXPECT_EQ(s.pnts.capacity, 4);
  EXPECT_EQ(s.uvs.capacity, 0);
  EXPECT_EQ(s.pnts.count, 0);
  s.EnlargeMem(0, 3);  // no storage: exactly capacity + more
  EXPECT_EQ(s.uvs.capacity, 3);
  // A negative amount never shrinks: the points stay at 4, while the UV list goes from 3 to 3 + 2
  // = 5.
  s.EnlargeMem(-2, 2);  // storage: grows only for more > 0
  EXPECT_EQ(s.pnts.capacity, 4);
  EXPECT_EQ(s.uvs.capacity, 5);
  s.EnlargeMem(-9, -9);
  EXPECT_EQ(s.pnts.capacity, 4);
}

// A point matches when its distance on each axis by itself is below eps, and the lowest matching
// index wins. The test region is therefore a cube: (0.4, 0.4, -0.4) is about 0.69 from the origin,
// yet matches with eps 0.5.
TEST(Points, FindPntPosIsStrictPerAxis) {
  EXPECT_EQ(Points<double>().FindPntPos(V3(), 1), -1);
  Points<double> s = Store({V3(0, 0, 0), V3(1, 1, 1), V3(1.5, 1, 1)});
  struct Case { V3 at; double eps; int want; };
  for (auto c : {Case{V3(1.5, 1, 1), 0.5, 2},   // exactly eps from point 1: only point 2
                 Case{V3(1.2, 1, 1), 0.5, 1},   // both near: the first
                 Case{V3(1, 1, 1.5), 0.5, -1},  // exactly eps on z alone
                 Case{V3(0.4, 0.4, -0.4), 0.5, 0}}) {
    EXPECT_EQ(s.FindPntPos(c.at, c.eps), c.want) << c.at.x << " " << c.at.z;
  }
}

TEST(Points, IncidenceQueries) {
  Points<double> s = Store({V3(), V3(1, 0, 0)});
  auto topo = [](int elem, int ih, int edg, int pnt) {
    PntTopo t;
    t.elem = elem;
    t.ih = ih;
    t.edg = edg;
    t.pnt = pnt;
    t.pntI = 1;
    return t;
  };
  s.topos.Add(topo(0, 0, 0, 0), 4);  // point 0
  s.topos.Add(topo(3, 1, 2, 5), 4);  // point 1, from index 1
  s.topos.Add(topo(4, 0, 1, 0), 4);
  s.pnts.items[0].topoIntr = Interval1D(0, 1);
  s.pnts.items[1].topoIntr = Interval1D(1, 2);
  // The result is an index into the shared topos list, not an offset in the point's interval: the
  // entry is second in the interval (1, 2), at index 2.
  EXPECT_EQ(s.FindPntPtTopoI(1, topo(4, 0, 1, 0)), 2);
  PntTopo other = topo(3, 1, 2, 5);
  other.u = other.v = 9;  // iterator words are not compared
  EXPECT_EQ(s.FindPntPtTopoI(1, other), 1);
  EXPECT_EQ(s.FindPntPtTopoI(1, topo(3, 1, 2, 4)), -1);
  EXPECT_EQ(s.FindPntPtTopoI(0, topo(4, 0, 1, 0)), -1);  // another point's entry
  EXPECT_TRUE(s.IsPntElemIncid(1, 4));
  EXPECT_FALSE(s.IsPntElemIncid(0, 4));
  EXPECT_TRUE(s.IsPntElemIhEdgIncid(1, 3, 1, 2));
  EXPECT_FALSE(s.IsPntElemIhEdgIncid(1, 3, 0, 2));
  // An empty interval yields "not found" even though matching entries are still in the list.
  s.pnts.items[1].topoIntr = Interval1D();  // not computed
  EXPECT_EQ(s.FindPntPtTopoI(1, topo(4, 0, 1, 0)), -1);
  EXPECT_FALSE(s.IsPntElemIncid(1, 4));
}

// Merge takes each slot of b through a in order. When the slot's current point is near the one in
// a, the slot takes that index and goes on from there. For a = {1, 0}, slot 2 at 1.6 becomes 1 at
// 0.8, then 0 at 0. For a = {0, 1}, it is too far from 0, becomes 1 and never returns to 0.
TEST(Points, MergeFollowsChains) {
  // 0 and 2 are apart, 1 is near both.
  Points<double> s = Store({V3(0, 0, 0), V3(0.8, 0, 0), V3(1.6, 0, 0), V3(9, 0, 0)});
  struct Case { std::vector<int> a, b, want; bool changed; };
  for (const Case& c : {Case{{1, 0}, {2, 3}, {0, 3}, true},   // 2 -> 1 -> 0: a chain ends far from 2
                        Case{{0, 1}, {2}, {1}, true},          // 0 is not near 2; 1 is
                        Case{{}, {2, 1}, {2, 1}, false},
                        Case{{1}, {1, 3}, {1, 3}, false},       // equal slots are no change
                        Case{{3}, {0, 1, 2}, {0, 1, 2}, false}}) {
    DynamicArray<int> a, b;
    for (int i : c.a) a.Add(i, 4);
    for (int i : c.b) b.Add(i, 4);
    EXPECT_EQ(s.Merge(a, b, 1.0), c.changed);
    EXPECT_EQ(Vals(b), c.want);
  }
  DynamicGrid<int> g;  // rows in order: the same chain
  EXPECT_TRUE(g.Alloc(2, 1));
  g[0][0] = 1;
  g[1][0] = 0;
  DynamicArray<int> b = Ids({2});
  EXPECT_TRUE(s.Merge(g, b, 1.0));
  EXPECT_EQ(Vals(b), std::vector<int>{0});
}

TEST(Points, MergeArrTakesTheEarliestIndex) {
  // Points 0 and 2 coincide: the later slots naming either end on the first one's index.
  Points<double> s = Store({V3(0, 0, 0), V3(5, 0, 0), V3(0.5, 0, 0)});
  DynamicArray<int> l = Ids({1, 2, 0, 2, 1});
  // "Earliest" refers to the position in the list, not to the smaller point index: slot 1 names
  // point 2 before slot 2 names point 0, so the 0 becomes 2. A second run finds nothing left to
  // change.
  EXPECT_TRUE(s.MergeArr(l, 1.0));
  EXPECT_EQ(Vals(l), (std::vector<int>{1, 2, 2, 2, 1}));
  EXPECT_FALSE(s.MergeArr(l, 1.0));
  DynamicArray<int> one = Ids({0});
  EXPECT_FALSE(s.MergeArr(one, 1.0));
}

TEST(Points, RefreshNewPntGridOverwritesWrappedReferences) {
  // A 3 x 3 grid whose last row and column repeat the first ones.
  Points<double> s;
  DynamicGrid<PntPw<double>> g;
  EXPECT_TRUE(g.Alloc(3, 3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[i][j].pw = Vec4<double>(i, j, 0, 1);
  // The store is empty, so 8 names no point in it; an index other than -1 is enough for the
  // reference to be left alone.
  g[0][1].pntId = 8;  // already stored: kept
  g[0][2].pntId = 7;  // wrapped, holding a point and a weight of its own
  g[0][2].pw = Vec4<double>(10, 10, 10, 5);
  g[2][1].uv = Interval1D(4, 1);
  // New points go to the cells outside the wrap, row by row: [0][0], [1][0] and [1][1] get 0, 1
  // and 2. The wrapped row and column then receive whole copies of the first ones, with weight and
  // UV interval. This differs from the array form, where a wrapped reference that has a point
  // keeps it.
  s.RefreshNewPnt(g, 1, 1);
  EXPECT_EQ(s.Count(), 3);
  // Room is reserved for all 3 x 3 cells, although only 3 points are added.
  EXPECT_EQ(s.pnts.capacity, 9);
  EXPECT_EQ(g[0][0].pntId, 0);
  EXPECT_EQ(g[0][1].pntId, 8);
  EXPECT_EQ(g[1][1].pntId, 2);
  EXPECT_EQ(s.Pos(2), V3(1, 1, 0));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g[i][2].pntId, g[i][0].pntId);
    EXPECT_EQ(g[i][2].pw, g[i][0].pw);
    EXPECT_EQ(g[2][i].pntId, g[0][i].pntId);
    EXPECT_EQ(g[2][i].uv, g[0][i].uv);
  }
  EXPECT_EQ(g[2][2].pntId, 0);
  EXPECT_EQ(g[0][2].CalcPw4(), Vec4<double>(0, 0, 0, 1));  // still a weighted reference

  DynamicGrid<PntP<double>> plain;  // no wrap: one point per reference, nothing copied
  EXPECT_TRUE(plain.Alloc(2, 2));
  Points<double> t;
  t.RefreshNewPnt(plain, 0, 0);
  EXPECT_EQ(t.Count(), 4);
  EXPECT_EQ(plain[1][1].pntId, 3);
}

TEST(Points, RemapGridAndLegacyIndex) {
  Points<double> src = Store({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
  Points<double> dst;
  DynamicArray<int> map;
  for (int i = 0; i < 3; ++i) map.Add(-1, 3);
  DynamicGrid<PntPw<double>> g;
  EXPECT_TRUE(g.Alloc(2, 2));
  g[0][0].pntId = 2;
  g[0][1].pntId = 0;
  g[1][0].pntId = 2;
  g[1][1].state = 4;  // no point: untouched
  // Cells are visited row by row, so source point 2 becomes 0 and source point 0 becomes 1; [1][0]
  // reuses the first copy.
  dst.RemapP(g, map, src);
  EXPECT_EQ(dst.Count(), 2);
  EXPECT_EQ(dst.pnts.capacity, 4);
  EXPECT_EQ(g[1][0].pntId, 0);
  EXPECT_EQ(g[0][1].pntId, 1);
  EXPECT_EQ(g[0][0].state, -1);
  EXPECT_EQ(g[1][1].pntId, -1);
  EXPECT_EQ(g[1][1].state, 4);

  // Here a bare index is rewritten in place. Index 1 is not mapped yet and is appended as 2, index
  // 2 is already mapped to 0, and negative values pass through unchanged.
  for (auto [in, want] : {std::pair{1, 2}, {2, 0}, {-1, -1}, {-5, -5}}) {
    int i = in;
    dst.RemapPntLegacy(i, map, src, 1);
    EXPECT_EQ(i, want) << in;
  }
  EXPECT_EQ(dst.Count(), 3);
}

TEST(Points, UvIntervals) {
  Points<double> s = Store({V3()});
  // The reference points into the point list, so it stays valid only while no point is added; the
  // calls below grow just the UV list.
  Interval1D& pi = s.pnts.items[0].uvIntr;
  // The third argument is the map index that identifies the entry within its interval, the fourth
  // the growth step.
  s.AddUvToUvIntr(pi, Vec2<double>(0.5, 0.5), 3, 4);  // empty interval: one entry appended
  EXPECT_EQ(pi, Interval1D(0, 1));
  EXPECT_EQ(s.uvs.capacity, 4);  // count + (0 + 1) x step
  s.AddUvToUvIntr(pi, Vec2<double>(0.25, 1), 3, 4);  // present: overwritten, nothing grows
  EXPECT_EQ(s.uvs.count, 1);
  EXPECT_EQ(s.uvs.items[0].uv, Vec2<double>(0.25, 1));

  // The interval must stay contiguous, so a new map index copies the entries to the end of the
  // list and appends the new one there, even though the old interval already ended at the end.
  s.AddUvToUvIntr(pi, Vec2<double>(1, 2), 5, 4);  // moved to the end, one longer
  EXPECT_EQ(pi, Interval1D(1, 2));
  EXPECT_EQ(s.uvs.count, 3);
  EXPECT_EQ(s.uvs.capacity, 4);  // free room 3 was larger than the length 1
  // The room is judged against the interval's current length: 4 - 3 = 1 is not more than 2, so the
  // capacity becomes 3 + (2 + 1) x 2 = 9.
  s.AddUvToUvIntr(pi, Vec2<double>(3, 3), 6, 2);  // free room 1 <= length 2: count + 3 x 2
  EXPECT_EQ(pi, Interval1D(3, 3));
  EXPECT_EQ(s.uvs.capacity, 9);
  EXPECT_EQ(s.uvs.items[0].uvMapI, 3);  // the left-behind entries stay
  EXPECT_EQ(s.uvs.items[3].uvMapI, 3);
  EXPECT_EQ(s.uvs.items[4].uvMapI, 5);
  EXPECT_EQ(s.uvs.items[5].uvMapI, 6);

  // Lookups: the reference's own interval first, then the point's.
  PntP<double> r;
  r.pntId = 0;
  EXPECT_EQ(s.FindP_Pnt_Uv(r, 5).uv, Vec2<double>(1, 2));
  s.AddUvToUvIntr(r.uv, Vec2<double>(9, 9), 5, 1);
  EXPECT_EQ(s.FindP_Pnt_Uv(r, 5).uv, Vec2<double>(9, 9));
  // The reference's own interval has only map 5, so map 6 falls through to the point's.
  EXPECT_EQ(s.FindP_Pnt_Uv(r, 6).uv, Vec2<double>(3, 3));
  PntUv<double> none = s.FindP_Pnt_Uv(r, 7);
  // A missing entry shows only in the map index of -1; the (0, 0) that comes with it is also a
  // valid coordinate.
  EXPECT_EQ(none.uvMapI, -1);
  EXPECT_EQ(none.uv, Vec2<double>(0, 0));
  r.pntId = -1;
  EXPECT_EQ(s.FindP_Pnt_Uv(r, 6).uvMapI, -1);

  s.RemoveUvFromUvIntr(pi, 9);  // absent: nothing
  EXPECT_EQ(pi, Interval1D(3, 3));
  // The maps 3, 5, 6 become 6, 5, 3 and the length drops to 2. Order within an interval is not
  // kept, and the removed entry stays in the list beyond its end.
  s.RemoveUvFromUvIntr(pi, 3);  // swapped with the last entry
  EXPECT_EQ(pi, Interval1D(3, 2));
  EXPECT_EQ(s.uvs.items[3].uvMapI, 6);
  EXPECT_EQ(s.uvs.items[5].uvMapI, 3);
  s.RemoveUvFromUvIntr(pi, 5);  // the last one: just shorter
  EXPECT_EQ(pi, Interval1D(3, 1));
  EXPECT_EQ(s.FindUvInIntr(pi, 6), 3);
}

TEST(Points, DragByAxisAndState) {
  const V3 from(1, 2, 3), to(7, 8, 9);
  struct Case { e_PAxis axis; V3 want; };
  for (auto c : {Case{0, V3(1, 8, 9)}, Case{3, V3(1, 8, 9)}, Case{1, V3(7, 2, 9)}, Case{4, V3(7, 2, 9)},
                 Case{2, V3(7, 8, 3)}, Case{5, V3(7, 8, 3)}, Case{6, to}, Case{7, to}}) {
    for (int state : {0, 1, 2, 3}) {
      // Each combination needs a fresh point, since a drag turns state 0 into 3, and a point in
      // state 3 no longer moves.
      Pnt<double> p;
      p.pos = from;
      p.state = state;
      p.Drag(to, c.axis);
      bool moves = state == 0 || state == 2;
      EXPECT_EQ(p.pos, moves ? c.want : from) << "axis " << c.axis << " state " << state;
      EXPECT_EQ(p.state, state == 0 ? 3 : state);
    }
  }
}

TEST(Points, ArithmeticAndPositionExport) {
  Points<double> s = Store({V3(1, 2, 3), V3(4, 5, 6), V3(7, 8, 9)});
  // The interval restricts the operation to length points from start, here point 1 alone; the
  // forms without one apply to the whole store.
  s.AritmeticSub(V3(1, 1, 1), Interval1D(1, 1));
  s.AritmeticMul(V3(2, 0, -1), Interval1D(2, 1));
  EXPECT_EQ(s.Pos(0), V3(1, 2, 3));
  EXPECT_EQ(s.Pos(1), V3(3, 4, 5));
  EXPECT_EQ(s.Pos(2), V3(14, 0, -9));
  s.Mul(V3(1, 2, 1));
  s.AritmeticSub(V3(1, 0, 0));
  EXPECT_EQ(s.Pos(0), V3(0, 4, 3));
  EXPECT_EQ(s.Pos(2), V3(13, 0, -9));
  VectorArray<V3, double> out;
  out.Add(V3(), 10);
  s.ExportPntPos(out);
  EXPECT_EQ(out.count, 3);
  // The export replaces the old content and sizes the target to exactly the number of points, so
  // the earlier capacity of 10 is gone.
  EXPECT_EQ(out.capacity, 3);
  EXPECT_EQ(out[1], V3(2, 8, 5));
}

TEST(Points, IsEqualErrThresh) {
  Points<double> a = Store({V3(0, 0, 0), V3(1, 1, 1)}), b = Store({V3(0.1, 0, 0), V3(1, 1, 1)});
  a.uvs.Add(PntUv<double>{2, Vec2<double>(0, 0)}, 1);
  b.uvs.Add(PntUv<double>{2, Vec2<double>(0.3, 0.4)}, 1);
  b.pnts.items[0].state = 1;  // not compared
  double err = -1;
  EXPECT_TRUE(a.IsEqualErrThresh(err, b, 1.0));
  // The result is the larger of the two maxima: 0.1 for positions and, for the UV offset (0.3,
  // 0.4), a distance of 0.5.
  EXPECT_DOUBLE_EQ(err, 0.5);  // the UV maximum is the larger
  EXPECT_FALSE(a.IsEqualErrThresh(err, b, 0.35));
  // Failure sets the error to 0, so that value alone does not mean equal; the return value
  // decides.
  EXPECT_EQ(err, 0);
  b.uvs.items[0] = PntUv<double>{3, Vec2<double>(0, 0)};  // another map
  err = -1;
  EXPECT_FALSE(a.IsEqualErrThresh(err, b, 1.0));
  EXPECT_EQ(err, 0);
  b.AddNewPoint(V3(), 1);
  EXPECT_FALSE(a.IsEqualErrThresh(err, b, 1.0));
}

// ---------------------------------------------------------------- stream

namespace {
struct Image {
  Bytes b;
  template <class V>
  Image& operator<<(V v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
    return *this;
  }
};

// Two points (the second with a one-entry UV interval) and one UV entry, in the stream layout.
template <class T>
Bytes GoldenTwoPoints() {
  Image i;
  i << int32_t(2);
  // A point is written as x, y, z, then the start and length of its UV interval.
  i << T(1) << T(2) << T(3) << int32_t(-1) << int32_t(0);
  i << T(-4) << T(0.5) << T(6) << int32_t(0) << int32_t(1);
  i << int32_t(1);
  // A UV entry is written as u, v, then its map index.
  i << T(0.25) << T(0.75) << int32_t(3);
  return i.b;
}

template <class T>
Points<T> TwoPoints() {
  Points<T> s;
  s.AddNewPoint(Vec3<T>(1, 2, 3), 2);
  // The element index 11 and the state 3 differ from what an import assigns, so a replaced store
  // can be told from the one built here.
  int k = s.AddElemPoint(Vec3<T>(-4, 0.5, 6), 11, 2);
  s.pnts.items[k].state = 3;  // states and element indices are not written
  s.AddUvToUvIntr(s.pnts.items[k].uvIntr, Vec2<T>(0.25, 0.75), 3, 1);
  return s;
}

template <class T>
bool ImportBytes(Points<T>& s, const Bytes& b) {
  MemBlock m(7);  // records cross block boundaries
  Fill(m, b);
  MemBlockReader r(m);
  return s.Import(r, 0);
}

template <class T>
void ExpectSameStore(const Points<T>& a, const Points<T>& b) {
  // The counts are asserted first because the loops index both stores; a failed assertion leaves
  // only this helper.
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    EXPECT_EQ(a.Pos(i), b.Pos(i));
    EXPECT_EQ(a.pnts.items[i].uvIntr, b.pnts.items[i].uvIntr);
    EXPECT_EQ(a.pnts.items[i].state, b.pnts.items[i].state);
  }
  ASSERT_EQ(a.uvs.count, b.uvs.count);
  EXPECT_EQ(a.uvs.capacity, b.uvs.capacity);
  for (int i = 0; i < a.uvs.count; ++i) {
    EXPECT_EQ(a.uvs.items[i].uvMapI, b.uvs.items[i].uvMapI);
    EXPECT_EQ(a.uvs.items[i].uv, b.uvs.items[i].uv);
  }
}
}  // namespace

template <class T>
class PointsStream : public ::testing::Test {};
using Precisions = ::testing::Types<double, float>;
// Both precisions run each test because the coordinate width changes the record sizes and offsets.
TYPED_TEST_SUITE(PointsStream, Precisions);

TYPED_TEST(PointsStream, GoldenBytesAndRoundTrip) {
  using T = TypeParam;
  Bytes want = GoldenTwoPoints<T>();
  // This comes to 92 bytes for double, 4 + 2 x 32 + 4 + 20, and 60 for float, 4 + 2 x 20 + 4 + 12.
  EXPECT_EQ(want.size(), 4 + 2 * (3 * sizeof(T) + 8) + 4 + (2 * sizeof(T) + 4));
  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(TwoPoints<T>().Export(w));
  EXPECT_EQ(StreamBytes(m), want);

  Points<T> back;
  ASSERT_TRUE(ImportBytes(back, want));
  ASSERT_EQ(back.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const Pnt<T>& p = back.pnts.items[i];
    EXPECT_EQ(p.pos, TwoPoints<T>().Pos(i));
    // The stream carries no state, so an imported point counts as new, although the exported
    // second point had state 3.
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.platfPnt, nullptr);
    EXPECT_EQ(p.topoIntr, Interval1D(-1, 0));
    EXPECT_EQ(p.elemPntI, -1);
  }
  EXPECT_EQ(back.pnts.items[1].uvIntr, Interval1D(0, 1));
  EXPECT_EQ(back.uvs.count, 1);
  EXPECT_EQ(back.uvs.capacity, 1);
  // A default reference names no point and has no interval of its own, so map 3 is not found
  // although the store holds it.
  EXPECT_EQ(back.FindP_Pnt_Uv(PntP<T>(), 3).uvMapI, -1);
  PntP<T> r;
  r.pntId = 1;
  EXPECT_EQ(back.FindP_Pnt_Uv(r, 3).uv, Vec2<T>(0.25, 0.75));

  // Counts that are not positive read as empty lists.
  Image empty;
  empty << int32_t(-3) << int32_t(0);
  Points<T> e;
  // Existing content and capacity show that an import of empty lists also releases what the store
  // held.
  e.uvs.Add(PntUv<T>(), 4);
  ASSERT_TRUE(ImportBytes(e, empty.b));
  EXPECT_EQ(e.Count(), 0);
  EXPECT_EQ(e.uvs.count, 0);
  EXPECT_EQ(e.uvs.capacity, 0);
}

TYPED_TEST(PointsStream, HostileInputLeavesTheStoreAsItWas) {
  using T = TypeParam;
  const Bytes good = GoldenTwoPoints<T>();
  const size_t uvCountAt = 4 + 2 * (3 * sizeof(T) + 8);
  // Skips the point count, the whole first record and the second point's three coordinates: 60 for
  // double, 36 for float.
  const size_t secondStartAt = 4 + (3 * sizeof(T) + 8) + 3 * sizeof(T);
  auto with = [&](size_t at, int32_t v) {
    Bytes b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  struct Case { const char* what; Bytes bytes; };
  // Each entry breaks one rule. With a count of 3, the bytes after two records are too few for a
  // third: 24 of 32 for double, 16 of 20 for float. A start of 1 with length 1 would need two UV
  // entries where there is one.
  const Case cases[] = {
      {"point count beyond the bytes", with(0, 0x7fffffff)},
      {"point count one too many", with(0, 3)},
      {"UV count beyond the bytes", with(uvCountAt, 0x7fffffff)},
      {"interval past the UV list", with(secondStartAt, 1)},
      {"interval before the UV list", with(secondStartAt, -1)},
      {"UV list shorter than an interval", with(uvCountAt, 0)},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
      {"no UV count", Bytes(good.begin(), good.begin() + uvCountAt)},
      {"nothing", Bytes()},
  };
  for (const Case& c : cases) {
    Points<T> s = TwoPoints<T>();
    // Built separately, not copied from s, so the comparison does not depend on how a store is
    // copied.
    Points<T> before = TwoPoints<T>();
    EXPECT_FALSE(ImportBytes(s, c.bytes)) << c.what;
    ExpectSameStore(s, before);
  }
  // A stored interval of length 0 is not checked against the list.
  Points<T> s;
  // Four bytes after the start lies the length, so the second interval becomes (0, 0).
  EXPECT_TRUE(ImportBytes(s, with(secondStartAt + 4, 0)));
}

}  // namespace points_test
