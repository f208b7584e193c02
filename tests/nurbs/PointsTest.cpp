/*
 * Exercises a point store with small hand-computed cases: appending points, giving ids to
 * references, copying points between stores through an id map, mapping and mirroring in a frame,
 * and taking boxes and normals. Points are named by their position in the store, so the expected
 * ids depend on the order of the calls inside a test. A reference with pntId -1 has no point yet.
 */
#include "nurbs/Points.h"

#include <gtest/gtest.h>

#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/PRef.h"

using V3 = Vec3<double>;

namespace {
// The three things of a control point reference the store reads and writes.
struct Ref {
  int32_t state = -1;
  int32_t pntId = -1;
  V3 pos;
  V3 CalcCp() const { return pos; }
};

// Builds references from pairs of point id and position; state stays at its default of -1.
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
  EXPECT_EQ(s.AddNewPoint(V3(4, 5, 6), 4), 1);
  // The second argument sets the room made when the array grows, so both points fit in the first
  // block of 4.
  EXPECT_EQ(s.pnts.capacity, 4);
  const Pnt<double>& p = s.pnts.items[1];
  EXPECT_EQ(p.pos, V3(4, 5, 6));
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
  // The store holds ids 0 and 1 here. Reference 0 gets 2, reference 1 keeps 0, reference 2 gets 3,
  // and reference 3 takes over id 2 from reference 0 instead of adding a duplicate point.
  s.RefreshNewPnt(a, 2);
  EXPECT_EQ(s.Count(), 4);
  EXPECT_EQ(a.items[0].pntId, 2);
  EXPECT_EQ(a.items[1].pntId, 0);
  EXPECT_EQ(a.items[2].pntId, 3);
  EXPECT_EQ(a.items[3].pntId, 2);
  EXPECT_EQ(a.items[4].pntId, 7);
  EXPECT_EQ(s.Pos(3), V3(2, 0, 0));

  ObjectArray<Ref> open = Refs({{-1, V3(5, 0, 0)}, {-1, V3(6, 0, 0)}});
  // With a wrap of 0 no reference repeats another, so the two get the next free ids, 4 and 5.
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
  // Indexed by source id; -1 means the point has not been copied yet.
  DynamicArray<int> map;
  for (int i = 0; i < 3; ++i) map.Add(-1, 3);

  ObjectArray<Ref> a = Refs({{2, V3()}, {-1, V3()}, {2, V3()}, {0, V3()}});
  a.items[1].state = 5;
  dst.RemapP(a, map, src);
  EXPECT_EQ(dst.Count(), 3);  // points 2 and 0, each once
  EXPECT_EQ(a.items[0].pntId, 1);
  EXPECT_EQ(a.items[2].pntId, 1);
  EXPECT_EQ(a.items[3].pntId, 2);
  // The source point's state of 1 goes into the stored record, not into the reference.
  EXPECT_EQ(a.items[0].state, -1);
  EXPECT_EQ(a.items[1].pntId, -1);  // no point: untouched
  EXPECT_EQ(a.items[1].state, 5);
  EXPECT_EQ(dst.pnts.items[1].state, 1);  // the whole record is copied
  EXPECT_EQ(dst.pnts.items[1].uvIntr, Interval1D(4, 2));
  EXPECT_EQ(map.items[1], -1);

  Ref r;
  r.pntId = 1;
  // The map is carried over from the call above. Its entry for point 1 is still -1, so the point
  // is appended after ids 0 to 2.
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
  // (0, 0, 3) minus the origin is (-1, -1, 2); read along x, z, y that gives (-1, 2, -1).
  EXPECT_EQ(dst.Pos(2), V3(-1, 2, -1));
  VectorArray<Vec2<double>, double> flat;
  DynamicArray<int> ids;
  ids.Add(2, 2);
  ids.Add(0, 2);
  // The flat form drops the K coordinate and follows the order of the id list, so point 2 comes
  // first.
  c.CalcPntsWorldToCs(flat, s, ids);
  ASSERT_EQ(flat.count, 2);
  EXPECT_EQ(flat[0], Vec2<double>(-1, 2));
  EXPECT_EQ(flat[1], Vec2<double>(0, -1));
  BBox<double> box;
  c.CalcBoxWorldToCs(box, s);
  EXPECT_EQ(box.min, V3(-1, -1, -1));
  EXPECT_EQ(box.max, V3(0, 2, 1));
  Points<double> back = s;
  c.CalcPntsWorldToCs(back);
  c.CalcPntsCsToWorld(back);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.Pos(i), s.Pos(i));

  // The cross product is (6, 3, 2) with length 7, so the area is 3.5.
  EXPECT_DOUBLE_EQ(AreaTriangle(s, Vec3<int>(0, 1, 2)), 0.5 * CrossVec(V3(-1, 2, 0), V3(-1, 0, 3)).Length());

  CSys<double> top;
  top.AllocPAxisLeft(5);
  top.MirrorPnts(s, V3(0, 0, 0), V3(0, 1, 0));  // the plane x = 0
  EXPECT_EQ(s.Pos(0), V3(-1, 0, 0));
  EXPECT_EQ(s.Pos(1), V3(0, 2, 0));
  // Points 1 and 2 lie in the mirror plane and do not move, yet their state changes from 2 to 3 as
  // well.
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
  b.Set(s, refs);
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.min, V3(4, -9, 0));
  EXPECT_EQ(b.max, V3(9, 4, 9));
  DynamicGrid<PntPw<double>> g;
  g.Alloc(2, 2);
  // Point 5 is left out; its z of 9 would show in the box if the whole store were used.
  int ids[4] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) g[i / 2][i % 2].pntId = ids[i];
  b.Set(s, g);
  EXPECT_EQ(b.min, V3(0, 0, 0));
  EXPECT_EQ(b.max, V3(4, 4, 0));
  DynamicGrid<PntPw<double>> empty;
  b.Set(s, empty);
  // An empty grid still resets the box, so nothing of the previous result remains.
  EXPECT_EQ(b.min.x, std::numeric_limits<double>::max());

  // The first corner is straight; the shift finds the next one that turns.
  DynamicArray<int> poly;
  for (int i : {3, 1, 2, 0}) poly.Add(i, 4);
  s.pnts.items[3].pos = V3(2, 0, 0);  // on the edge from 0 to 1: corner 0 of the list is straight
  // Starts at a value that is no unit normal, so the check below passes only if the call writes n.
  V3 n(7, 7, 7);
  EXPECT_TRUE(CalcPolNormShiftFnc(s, poly, n));
  EXPECT_EQ(n, V3(0, 0, 1));
  DynamicArray<int> line;
  for (int i : {0, 3, 1}) line.Add(i, 3);
  // All three points lie on the x axis, so no corner turns and there is no normal to find.
  EXPECT_FALSE(CalcPolNormShiftFnc(s, line, n));
}
