/*
 * Checks how a set of curves manages its shared points: reading curves from an element store,
 * copying them between sets, transforming points and numbering segments. Curves hold ids into the
 * set's store, and two segments are joined when they hold the same id. The tests therefore count
 * stored points and compare ids as well as positions. A small element store defined here feeds the
 * reader, and its colours reveal which of two reading paths was taken.
 */
#include "geometry/curves/Curs.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/curves/LineSegment.h"

#include "geometry/Remap.h"
#include "tests/geometry/curves/CurFixtures.h"
#include "tests/mesh/MeshFixtures.h"

namespace curs_test {

namespace {

using namespace curfix;

// Curve elements as polylines over the input points: kind 1 read by the legacy reader, 2 by the
// newer one (its curves carry colour 100 + elem to tell), 0 not a curve.
class CurveStore : public meshfix::FaceStore {
 public:
  // One entry per element, in the same order as the faces. Kind 3 answers yes to both readers,
  // which lets a test see which one has priority.
  std::vector<int> kinds;

  // AddFace appends the element as a face, so the flag is turned off again right after. The kind
  // must be pushed in the same call, or the two lists would fall out of step.
  void AddElem(int kind, std::initializer_list<int> ids) {
    AddFace(ids);
    faces.back() = false;
    kinds.push_back(kind);
  }
  bool IsNurbsCurve(int e) const override { return kinds[e] == 1 || kinds[e] == 3; }
  bool IsNurbsCurve2(int e) const override { return kinds[e] == 2 || kinds[e] == 3; }
  Cur* AcquireNCurlegacy(Points<double>& pts, int e, DynamicArray<int>& map) const override {
    return Read(pts, e, map, e);
  }
  Cur* AcquireNCur2(Points<double>& pts, int e, DynamicArray<int>& map) const override {
    return Read(pts, e, map, 100 + e);
  }

 private:
  // The map turns input point ids into store ids, with -1 for points not yet added, and must have
  // an entry for every input point. Because it is kept between elements, {0, 1} followed by {1, 2}
  // adds point 1 once and both curves hold the same id. The caller receives a newly allocated
  // curve.
  Cur* Read(Points<double>& pts, int e, DynamicArray<int>& map, int colour) const {
    const DynamicArray<int>& el = *inElems.items[e];
    DynamicArray<int> ids;
    for (int k = 0; k < el.count; ++k) {
      // Taken by reference, so the id assigned on first use is written back to the map for later
      // elements.
      int& m = map.items[el.items[k]];
      if (m == -1) m = pts.AddNewPoint(inPnts.items[el.items[k]], 4);
      ids.Add(m, 4);
    }
    Cur* c = new Cur(pts);
    c->AllocPolyLine(ids, false);
    c->RefreshBox();
    c->sketchColor = colour;
    c->elemIndex = e;
    return c;
  }
};

// Counts pairs of equal point ids, which means something only when both curves use the same store.
// A joint inside one curve is held by two segments and so counts twice.
int Shared(const Cur& a, const Cur& b) {
  int n = 0;
  for (int i = 0; i < a.SegCount(); ++i)
    for (int k = 0; k < a.segs.items[i]->Count(); ++k)
      for (int j = 0; j < b.SegCount(); ++j)
        for (int h = 0; h < b.segs.items[j]->Count(); ++h)
          n += a.segs.items[i]->Pnt(k) == b.segs.items[j]->Pnt(h);
  return n;
}

TEST(Curs, AllocCursSharesVerticesAndSkipsOtherElements) {
  CurveStore es;
  for (V p : {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0), V(9, 9, 9)}) es.inPnts.Add(p, 8);
  es.AddElem(1, {0, 1});
  es.AddElem(2, {1, 2});
  es.AddElem(0, {2, 3});  // not a curve
  es.AddElem(1, {4});     // one point
  es.AddElem(3, {2, 3});  // both kinds: the legacy reader wins
  Curs s;
  // This point must be gone afterwards; otherwise the store would hold 5 points instead of 4.
  s.store.AddNewPoint(V(7, 7, 7), 1);  // emptied first
  s.AllocCurs(es);
  ASSERT_EQ(s.curves.count, 3);
  // The three curves use input points 0 to 3. Point 4 belongs only to the element with a single
  // point, which is skipped, so it never reaches the store.
  EXPECT_EQ(s.store.Count(), 4);
  EXPECT_EQ(s.C(0).segs.items[0]->Pnt(1), s.C(1).segs.items[0]->Pnt(0));
  EXPECT_EQ(s.C(0).sketchColor, 0);
  EXPECT_EQ(s.C(1).sketchColor, 101);
  EXPECT_EQ(s.C(1).elemIndex, 1);
  // Colour 4 comes from the legacy reader; the newer one would have given 104.
  EXPECT_EQ(s.C(2).sketchColor, 4);
  EXPECT_EQ(s.C(2).elemIndex, 4);
}

// The source ids are raised by the number of points already present: 0 and 1 become 10 and 11, and
// the unused point 2 becomes 12. Copying the whole store keeps this a plain shift. The colour is
// carried over, but the element index is reset to -1.
TEST(Curs, AddCursRaisesIdsAndCopiesUnusedPoints) {
  Curs src;
  src.curves.AddOwned(Poly(src.store, {V(0, 0, 0), V(1, 0, 0)}, false), 1);
  src.store.AddNewPoint(V(5, 5, 5), 1);  // no curve uses it
  src.C(0).sketchColor = 3;
  src.C(0).elemIndex = 8;
  Curs dst;
  for (int k = 0; k < 10; ++k) dst.store.AddNewPoint(V(k, 1, 0), 10);
  dst.AddCurs(dst.store, src);
  ASSERT_EQ(dst.curves.count, 1);
  EXPECT_EQ(dst.store.Count(), 13);
  EXPECT_EQ(dst.C(0).segs.items[0]->Pnt(0), 10);
  EXPECT_EQ(dst.C(0).segs.items[0]->Pnt(1), 11);
  EXPECT_EQ(dst.store.Pos(12), V(5, 5, 5));
  EXPECT_EQ(dst.C(0).sketchColor, 3);
  EXPECT_EQ(dst.C(0).elemIndex, -1);
  // A copied set keeps the ids as they are, and its points pointer must lead to its own store, not
  // to the source's, which may be gone first.
  Curs copy(src);
  EXPECT_EQ(copy.C(0).segs.items[0]->Pnt(1), 1);
  EXPECT_EQ(copy.points, &copy.store);
}

// Both source curves use point 1. One remap passed to both calls remembers where that point went,
// giving 3 points and a joint; adding straight to the store has no such memory, so the point is
// stored twice and the total is 4.
TEST(Curs, AddCurExSharesThroughARemapOnly) {
  Points<double> src;
  DynamicArray<int> ab, bc;
  for (V p : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}) src.AddNewPoint(p, 4);
  ab.Add(0, 2), ab.Add(1, 2), bc.Add(1, 2), bc.Add(2, 2);
  Cur A(src), B(src);
  A.AllocPolyLine(ab, false);
  B.AllocPolyLine(bc, false);
  Curs viaMap, viaStore;
  Remap<double> remap(viaMap.store, src, 0);
  viaMap.AddCurEx(remap, A, 2);
  viaMap.AddCurEx(remap, B, 2);
  EXPECT_EQ(viaMap.store.Count(), 3);
  EXPECT_EQ(Shared(viaMap.C(0), viaMap.C(1)), 1);
  viaStore.AddCurEx(viaStore.store, A, 2);
  viaStore.AddCurEx(viaStore.store, B, 2);
  EXPECT_EQ(viaStore.store.Count(), 4);
  EXPECT_EQ(Shared(viaStore.C(0), viaStore.C(1)), 0);
  EXPECT_EQ(viaStore.store.Pos(viaStore.C(1).segs.items[0]->Pnt(1)), V(1, 1, 0));
}

// The answer is the axis with the smallest extent, and on a tie the lower index wins: (1, 1, 2)
// gives x, while (2, 1, 2) gives y.
TEST(Curs, CheckAxisPicksTheFlattestPlane) {
  struct Case {
    V ext;
    int axis;
  };
  for (Case k : {Case{V(1, 1, 1), 0}, Case{V(1, 2, 0), 2}, Case{V(2, 2, 1), 2}, Case{V(1, 1, 2), 0},
                 Case{V(2, 1, 2), 1}}) {
    Curs s;
    s.AddLine(V(0, 0, 0), k.ext, -1, 1);
    EXPECT_EQ(s.CheckAxis(), k.axis) << k.ext.x << " " << k.ext.y << " " << k.ext.z;
  }
  Curs empty;
  EXPECT_EQ(empty.CheckAxis(), -1);
  BBox<double> b;
  empty.CalcBox(b);
  // With no curves, the box stays inverted, with its minimum at the largest double and its maximum
  // at the lowest, so the first point added to it would set both.
  EXPECT_EQ(b.min.x, 1.7976931348623157e308);
  EXPECT_EQ(b.max.z, -1.7976931348623157e308);
}

// SetId gives every segment the same value. SetUniqueSegID numbers them across curves, so the
// polyline gets 0 and 1 and the line gets 2, and the array it fills leads from a segment id back
// to its curve.
TEST(Curs, SegmentIds) {
  Curs s;
  VectorArray<Vec3<double>, double> p;
  for (V v : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}) p.Add(v, 3);
  s.AddPolyLine(p, false, -1, 2);
  s.AddLine(V(5, 0, 0), V(6, 0, 0), -1, 2);
  s.SetId(-1);
  EXPECT_EQ(s.C(0).segs.items[1]->segId, -1);
  s.SetId(0);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < s.C(i).SegCount(); ++j) EXPECT_EQ(s.C(i).segs.items[j]->segId, 0);
  DynamicArray<int> curOf;
  s.SetUniqueSegID(curOf);
  ASSERT_EQ(curOf.count, 3);
  EXPECT_EQ(s.C(1).segs.items[0]->segId, 2);
  EXPECT_EQ(curOf.items[2], 1);
  EXPECT_EQ(curOf.items[1], 0);
}

// Neighbouring segments share their corner points. A move done segment by segment would shift each
// corner twice, to an offset of 20 instead of 10.
TEST(Curs, TransfCurveMovesEachPointOnce) {
  Curs s;
  VectorArray<Vec3<double>, double> p;
  for (V v : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}) p.Add(v, 4);
  const int i = s.AddPolyLine(p, true, -1, 1);
  ASSERT_TRUE(s.C(i).closed);
  CSys<double> cs = World();
  cs.O = V(10, 0, 0);
  s.TransfCurve(cs, i);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.store.Pos(k), p.items[k] + V(10, 0, 0)) << k;
  EXPECT_EQ(s.C(i).box.min.x, 10);
  // The last segment ends on the first point, so this also shows that the segments read the moved
  // positions.
  EXPECT_EQ(CP(s.C(i), 3, 1), V(10, 0, 0));
}

TEST(Curs, PlaneFilterDropsCurvesLeavingThePlane) {
  Curs s;
  VectorArray<Vec3<double>, double> bent, flat;
  for (V v : {V(0, 0, 0), V(1, 0, 1), V(2, 0, 0)}) bent.Add(v, 3);
  for (V v : {V(2, 0, 0), V(3, 1, 0), V(4, 0, 0)}) flat.Add(v, 3);
  // The middle control point has z = 1, so this curve leaves the plane z = 0 and must be dropped.
  s.AddNCur2(bent, nullptr, 2, false, 1, 2);
  s.AddLine(V(2, 0, 0), V(5, 5, 0), 4, 2);
  // Shares its start with the line's start point.
  s.C(1).segs.items[0]->PM(0)->pntId = s.C(0).segs.items[0]->Pnt(2);
  s.AddNCur2(flat, nullptr, 2, false, 2, 2);
  // The point ids are joined by hand because each call adds its own points. All three curves now
  // meet in one point, which must survive even though one of its users is dropped.
  s.C(2).segs.items[0]->PM(0)->pntId = s.C(1).segs.items[0]->Pnt(0);
  CSys<double> cs = World();
  Curs f(s, cs, 1e-6);
  ASSERT_EQ(f.curves.count, 2);
  EXPECT_EQ(f.C(0).sketchColor, 4);
  EXPECT_EQ(f.C(1).sketchColor, 2);
  // The line brings 2 points and the flat curve only 2 of its 3, since its start is the line's
  // start. Points used only by the dropped curve are not copied.
  EXPECT_EQ(f.store.Count(), 2 + 2);
  Curs out;
  s.ExportCursOnCS(out, cs, 1e-6);
  EXPECT_EQ(out.curves.count, 2);
}

// An open curve has one handle more than it has segments, a closed one exactly as many, because
// its end is its start: 2 + 1 and 4. Positions are listed curve by curve, so index 3 is the
// circle's first handle.
TEST(Curs, HandlePositions) {
  Curs s;
  VectorArray<Vec3<double>, double> p;
  for (V v : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}) p.Add(v, 3);
  s.AddPolyLine(p, false, -1, 2);
  s.AddCircle(1, -1, 2);
  VectorArray<Vec3<double>, double> pos;
  DynamicArray2D<int, 1, 1> rows;
  DynamicArray<int> curOf, starts;
  s.CalculateCursHndPos(pos, rows, curOf, starts);
  EXPECT_EQ(pos.count, 3 + 4);
  EXPECT_EQ(rows.Count(0), 3);
  EXPECT_EQ(rows.Count(1), 4);
  EXPECT_EQ(curOf.items[6], 1);
  // Counts one entry for each segment after a curve's first: 1 for the polyline and 3 for the
  // circle.
  EXPECT_EQ(starts.count, 1 + 3);
  EXPECT_EQ(pos.items[3], V(0, -1, 0));
}

}  // namespace

namespace {

// The arc is copied backwards, so it begins at (0, 1), where the line ends, and takes over that
// point's id. Only its other two control points are new, giving 2 + 2 in the store.
TEST(Curs, SegmentsCopiedOntoACurve) {
  Curs src;
  src.AddArc(V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), -1, 1);
  Curs s;
  const int i = s.AddLine(V(3, 3, 0), V(0, 1, 0), -1, 1);
  EXPECT_EQ(s.AddCurSeg(i, src, 0, 0, true, 1), 1);
  const Cur& c = s.C(i);
  EXPECT_EQ(c.segs.items[1]->Pnt(0), c.segs.items[0]->Pnt(1));
  EXPECT_EQ(s.store.Count(), 4);
  EXPECT_EQ(CP(c, 1, 1), V(1, 1, 0));
  EXPECT_EQ(CP(c, 1, 2), V(1, 0, 0));  // reversed: ends where the arc started
  V mid;
  // The midpoint shows that the weights came along: with equal weights it would lie at (0.75,
  // 0.75), about 1.06 from the centre instead of 1.
  c.segs.items[1]->CalcPnt(mid, (c.segs.items[1]->StartT() + c.segs.items[1]->EndT()) / 2);
  EXPECT_NEAR(mid.Length(), 1, 1e-12);
  // Within the set the clone keeps its point ids.
  const int j = s.AddEmptyCur(-1, -1, 1);
  s.AddCurSeg(j, i, 0, 1);
  EXPECT_EQ(s.C(j).segs.items[0]->Pnt(1), c.segs.items[0]->Pnt(1));
}

// The frame sits at (1, 2, 3) and is turned a quarter about Z. The line ends exactly at that
// origin, so its end must read (0, 0, 0) in the frame, and going back must restore every stored
// point, used or not.
TEST(Curs, StoreTransformsRoundTrip) {
  Curs s;
  s.AddCircle(2, -1, 1);
  s.AddLine(V(0, 0, 0), V(1, 2, 3), -1, 1);
  std::vector<V> before;
  for (int k = 0; k < s.store.Count(); ++k) before.push_back(s.store.Pos(k));
  CSys<double> cs = World();
  cs.O = V(1, 2, 3);
  cs.I = V(0, 1, 0);
  cs.J = V(-1, 0, 0);
  s.TransfPointsWorldToCs(cs);
  EXPECT_EQ(s.store.Pos(s.C(1).segs.items[0]->Pnt(1)), V(0, 0, 0));
  V p;
  s.C(1).segs.items[0]->CalcCP(p, 1);
  EXPECT_EQ(p, V(0, 0, 0));  // the segment re-read its points
  s.TransfPointsCsToWorld(cs);
  for (int k = 0; k < s.store.Count(); ++k) EXPECT_NEAR((s.store.Pos(k) - before[k]).Length(), 0, 1e-15);
  s.TranfsAddCursPoints(V(10, 0, 0));
  // The line reached x = 1 before the shift by 10, so the box must have been recalculated along
  // with the points.
  EXPECT_EQ(s.C(1).box.max.x, 11);
  Curs empty;
  empty.TransfPointsCsToWorld(cs);
  EXPECT_EQ(empty.store.Count(), 0);
}

// The two segments are made from bare positions and have no store points yet. RefreshNewPnt adds
// them and merges the position both segments have in common, so 4 ends become 3 points and the
// joint gets a single id.
TEST(Curs, NewReferencesGetStorePoints) {
  Curs s;
  Cur& c = s.AddEmptyCurM(1);
  EXPECT_EQ(c.sketchColor, -1);
  EXPECT_EQ(c.elemIndex, -1);
  c.MoveSegBB(new LineSegment<double>(V(0, 0, 0), V(1, 0, 0)), 2);
  c.MoveSegBB(new LineSegment<double>(V(1, 0, 0), V(1, 1, 0)), 2);
  s.RefreshNewPnt(false);
  EXPECT_EQ(s.store.Count(), 3);
  EXPECT_EQ(c.segs.items[1]->Pnt(0), c.segs.items[0]->Pnt(1));
  EXPECT_FALSE(c.closed);
}

}  // namespace

}  // namespace curs_test
