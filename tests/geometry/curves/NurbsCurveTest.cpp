/*
 * Exercises NurbsCurve as a chain of segments whose references name points in a shared store. All
 * tests but the checksum one start from a Store5, make curves over its ids and compare the answers
 * with values worked out by hand. References keep their own copy of a point's position and state,
 * so after a direct edit of the store they need RefreshP. Box and bubble are kept results as well,
 * and renewing the box drops the bubble.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "RecordingViewport.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/pick/GeomPick.h"

namespace nurbs_curve_test {

using V3 = Vec3<double>;

namespace {

DynamicArray<int> Ids(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int v : l) a.Add(v, 8);
  return a;
}

// Ids 0..4; 1, 2, 3, 4 are the corners of a 4 x 3 rectangle in z = 0.
template <class T = double>
struct Store5 {
  Points<T> pts;
  Store5() {
    // Id 0 lies off the rectangle, so an index into a segment taken for a point id would show up
    // as (5, 5, 0).
    const Vec3<T> p[5] = {{5, 5, 0}, {0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (const Vec3<T>& q : p) pts.AddNewPoint(q, 5);
  }
};

std::vector<int> LoopIds(const NurbsCurve<double>& c) {
  std::vector<int> ids;
  PntTopo t;
  // The default topology already names the first point, so it is read before the first step. The
  // step that fails has also put t back at the start, which the check below confirms.
  do ids.push_back(c.Pnt(t));
  while (c.IterElemLpEdgPnt(t));
  EXPECT_EQ(t, PntTopo()) << "a finished walk is back at its start";
  return ids;
}

int CountRefs(const NurbsCurve<double>& c) {
  int n = 0;
  PntTopo t;
  do ++n;
  while (c.IterElemP(t));
  return n;
}

std::vector<int> Exported(const NurbsCurve<double>& c) {
  DynamicArray<int> a;
  c.ExportPnt(a);
  return std::vector<int>(a.items, a.items + a.count);
}

NurbsSegment<double>* NurbsOver(const Points<double>& pts, std::initializer_list<int> ids, int degree, bool closed) {
  DynamicArray<double> w;
  return new NurbsSegment<double>(pts, Ids(ids), w, degree, closed);
}

}  // namespace

TEST(NurbsCurve, WalksOverTheChain) {
  Store5<> s;
  struct WalkCase {
    const char* name;
    std::function<NurbsCurve<double>*()> make;
    bool closed;
    std::vector<int> loop, exported;
    int refs;
  };
  // The last case closes without a closing segment: its references 1, 2, 3, 1 start and end on the
  // same id, so the loop names 1 once while the reference count stays 4. Closing 1 2 3 with lines
  // adds the segment 3-1, hence 3 segments and 6 references.
  const WalkCase cases[] = {
      {"closed lines 1 2 3 1", [&] { return new NurbsCurve<double>(s.pts, Ids({1, 2, 3}), true); }, true, {1, 2, 3},
       {1, 2, 3}, 6},
      {"open lines 1 2 3 4", [&] { return new NurbsCurve<double>(s.pts, Ids({1, 2, 3, 4}), false); }, false,
       {1, 2, 3, 4}, {1, 2, 3, 4}, 6},
      {"one locked segment", [&] { return new NurbsCurve<double>(s.pts, NurbsOver(s.pts, {1, 2, 3, 1}, 2, false), true); },
       true, {1, 2, 3}, {1, 2, 3}, 4},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<NurbsCurve<double>> k(c.make());
    EXPECT_EQ(k->CalcClosedLocked(), c.closed);
    EXPECT_EQ(k->closed, c.closed);
    EXPECT_EQ(LoopIds(*k), c.loop);
    EXPECT_EQ(Exported(*k), c.exported);
    EXPECT_EQ(CountRefs(*k), c.refs);
    EXPECT_EQ(k->CalcPntCount(), c.refs);
  }
  EXPECT_EQ(NurbsCurve<double>(s.pts, Ids({1, 2, 3, 4}), true).SegCount(), 4);
  EXPECT_EQ(NurbsCurve<double>(s.pts, Ids({1, 2, 3, 4}), false).SegCount(), 3);
}

TEST(NurbsCurve, EdgeWalksBothWaysAndAddresses) {
  Store5<> s;
  NurbsCurve<double> c(s.pts, NurbsOver(s.pts, {1, 2, 3, 4}, 2, false), false);
  PntTopo t;
  // Order 1 walks down, so the walk starts from the last of the four references.
  t.pnt = 3;
  std::vector<int> seen;
  do seen.push_back(t.pnt);
  while (c.IterTpEdgPntOrder(t, e_Order(1)));
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(t.pnt, 3);  // put back at the edge's last point
  t.pnt = 0;
  EXPECT_FALSE(c.IterEdgPntOrder(t, e_Order(1)));
  EXPECT_EQ(t.pnt, 3);

  DynamicArray<int> ids;
  c.CalcEdgPnt(ids, EdgTopo());
  EXPECT_EQ(std::vector<int>(ids.items, ids.items + ids.count), (std::vector<int>{1, 2, 3, 4}));

  NurbsCurve<double> lines(s.pts, Ids({1, 2, 3}), true);
  PntTopo a;
  a.pnt = 1;
  lines.CalcElemEdgPT(a, 3);  // past the last edge: unchanged
  EXPECT_EQ(a.edg, 0);
  EXPECT_EQ(a.pnt, 1);
  lines.CalcElemEdgPT(a, 2);
  EXPECT_EQ(a.edg, 2);
  EXPECT_EQ(a.pnt, 0);

  EP out;
  // Looks for an earlier reference to the same chain point. The start of segment 1 is the end of
  // segment 0, so the answer is (0, 1); the very first reference has none. With the last argument
  // true the chain's end also counts as its start: (2, 1) leads to (0, 0).
  EXPECT_TRUE(lines.CalcPrevShaPnt(out, 1, 0, false));
  EXPECT_EQ(out.seg, 0);
  EXPECT_EQ(out.pnt, 1);
  EXPECT_FALSE(lines.CalcPrevShaPnt(out, 0, 0, false));
  EXPECT_FALSE(lines.CalcPrevShaPnt(out, 2, 1, false));
  EXPECT_TRUE(lines.CalcPrevShaPnt(out, 2, 1, true));
  EXPECT_EQ(out.seg, 0);
  EXPECT_EQ(out.pnt, 0);
  NurbsCurve<double> locked(s.pts, NurbsOver(s.pts, {1, 2, 3, 1}, 2, false), true);
  // In a single segment the end, reference 3, maps to reference 0; the inner reference 2 maps to
  // nothing.
  EXPECT_TRUE(locked.CalcPrevShaPnt(out, 0, 3, true));
  EXPECT_EQ(out.pnt, 0);
  EXPECT_FALSE(locked.CalcPrevShaPnt(out, 0, 2, true));
}

TEST(NurbsCurve, BoxAndBubbleRefreshOnRequest) {
  Store5<> s;
  NurbsCurve<double> c(s.pts);
  EXPECT_FALSE(c.box.valid);
  EXPECT_EQ(c.bubble.axis, -1);
  EXPECT_EQ(c.elemId, -1);
  EXPECT_EQ(c.elemAux, -1);
  EXPECT_EQ(c.gpol, nullptr);
  // What the curve keeps of the base answers, and its kind.
  EXPECT_EQ(c.IhCount(), 1);
  EXPECT_EQ(c.Orient(), -1);
  EXPECT_EQ(c.SketchColor(), -1);
  EXPECT_FALSE(c.IsEdgNone(EdgTopo()));
  EXPECT_EQ(c.CalcNewPntUv(V3(), 0).uvMapI, -1);
  EXPECT_EQ(c.Type(), 1);
  EXPECT_EQ(c.Flag(), 0x2u);
  EXPECT_EQ(c.SurfSNapMask(), 0u);

  c.RefreshBubble(2);  // without segments: nothing
  EXPECT_EQ(c.bubble.axis, -1);

  c.AddLineSeg(1, 2, 1);
  c.box.valid = false;  // as if never computed
  BBox<double> a, b;
  a.Set2Pnt(V3(0, 0, 0), V3(1, 1, 1));
  b.Set2Pnt(V3(-1, 2, 0), V3(0, 3, 0));
  c.bubble.axis = 2;
  c.AddBox(a);  // into an invalid box: copied, bubble stale
  EXPECT_TRUE(c.box.valid);
  EXPECT_TRUE(c.box.IsBoxEqual(a));
  EXPECT_EQ(c.bubble.axis, -1);
  c.RefreshBubble(7);
  EXPECT_EQ(c.bubble.axis, 6);
  c.AddBox(b);  // grown, bubble kept
  // Union per coordinate: x from -1 to 1, y from 0 to 3, z from 0 to 1.
  EXPECT_EQ(c.box.min, V3(-1, 0, 0));
  EXPECT_EQ(c.box.max, V3(1, 3, 1));
  EXPECT_EQ(c.bubble.axis, 6);

  NurbsCurve<double> lines(s.pts, Ids({1, 2, 3}), true);
  lines.elemId = 4;
  lines.RefreshBubble(2);
  NurbsCurve<double> copy(s.pts);
  // A copy takes over the box but not the bubble, so RefreshBubble has to run on the copy before
  // its bubble can be used.
  copy.Copy(lines);
  EXPECT_EQ(copy.bubble.axis, -1);
  EXPECT_TRUE(copy.box.IsBoxEqual(lines.box));
  EXPECT_TRUE(copy.IsEqual(lines));
  // The bubble goes stale with the box, so refresh the box first and the bubble after it.
  lines.RefreshBox();
  EXPECT_EQ(lines.bubble.axis, -1);
  lines.RefreshBubble(2);
  lines.Reset();
  EXPECT_FALSE(lines.box.valid);
  EXPECT_EQ(lines.bubble.axis, -1);
  EXPECT_EQ(lines.SegCount(), 0);
  EXPECT_TRUE(lines.closed);  // Reset keeps it
}

TEST(NurbsCurve, ClearAndDirtyReferences) {
  Store5<> s;
  NurbsCurve<double> c(s.pts, Ids({1, 2, 3}), false);
  std::unique_ptr<Element<double>> dirty(c.CloneDirtyPnt(s.pts));
  PntTopo t;
  do EXPECT_EQ(dirty->PC(t).state, 0);
  while (dirty->IterElemP(t));
  std::unique_ptr<Element<double>> fresh(c.CloneNewPnt(s.pts));
  // This walk goes on with the same t, which relies on IterElemP leaving it at the start once the
  // walk above has ended.
  do {
    EXPECT_EQ(fresh->PC(t).state, -1);
    EXPECT_EQ(fresh->PC(t).pntId, -1);
  } while (fresh->IterElemP(t));
  fresh->DirtyOldPnt();  // no stored points: nothing marked
  EXPECT_EQ(fresh->PC(t).state, -1);
}

TEST(NurbsCurve, ConnectedThroughTheStoresIncidences) {
  Store5<> s;
  PntTopo use;
  // The store lists which elements use a point: record 0 names element 3, and the interval of
  // point 3 (start 0, count 1) covers it. IsConnected(3) gets there through the curve's reference
  // to that point, so the curve over 1 and 2 alone is not connected.
  use.elem = 3;
  s.pts.topos.Add(use, 1);
  s.pts.pnts.items[3].topoIntr = Interval1D(0, 1);  // point 3 is used by element 3
  NurbsCurve<double> c(s.pts, Ids({1, 2, 3}), false);
  EXPECT_TRUE(c.IsConnected(3));
  EXPECT_FALSE(c.IsConnected(4));
  EXPECT_FALSE(NurbsCurve<double>(s.pts, Ids({1, 2}), false).IsConnected(3));
  c.ClearPnt();  // new references have no stored point to ask
  EXPECT_FALSE(c.IsConnected(3));
}

TEST(NurbsCurve, PlaneOfTheControlPolygon) {
  Store5<> s;
  // The corners (0, 0), (4, 0), (4, 3) turn anticlockwise, so the normal is +Z.
  NurbsCurve<double> tri(s.pts, Ids({1, 2, 3}), true);
  V3 n;
  ASSERT_TRUE(tri.CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, 1));
  CSys<double> cs;
  ASSERT_TRUE(tri.CalcCSys(cs));
  EXPECT_NEAR((cs.K - n).Length(), 0, 1e-12);
  // Points on one line span no plane, and neither does a curve without segments; both make
  // CalcSurfNorm return false.
  Points<double> line;
  for (double x : {0.0, 1.0, 2.0}) line.AddNewPoint(V3(x, 0, 0), 3);
  NurbsCurve<double> straight(line, Ids({0, 1, 2}), false);
  EXPECT_FALSE(straight.CalcSurfNorm(n));
  EXPECT_FALSE(NurbsCurve<double>(s.pts).CalcSurfNorm(n));
}

TEST(NurbsCurve, DragMovesNewAndElementPointsOnly) {
  Store5<> s;
  NurbsCurve<double> c(s.pts, Ids({1, 2, 3}), false);
  struct DragCase {
    int32_t state;
    bool moved;
    int32_t stateAfter;
  };
  // An element's point moves once and becomes kPntStateMoved, a state that refuses further drags.
  // A corner shared by two segments is therefore not shifted twice when both references are
  // dragged.
  for (DragCase k : {DragCase{kPntStateNew, true, kPntStateNew}, DragCase{kPntStateElem, true, kPntStateMoved},
                     DragCase{kPntStateHost, false, kPntStateHost}, DragCase{kPntStateMoved, false, kPntStateMoved}}) {
    SCOPED_TRACE(k.state);
    // The point is rebuilt for every case, since the one before may have moved it. The segment
    // still holds the old position and state until RefreshP reads them from the store.
    s.pts.pnts.items[2] = Pnt<double>();
    s.pts.pnts.items[2].pos = V3(4, 0, 0);
    s.pts.pnts.items[2].state = k.state;
    c.segs.items[1]->RefreshP(s.pts);
    EXPECT_EQ(c.DragCP(s.pts, 1, 0, V3(7, 8, 9), 2), k.moved);
    EXPECT_EQ(s.pts.pnts.items[2].state, k.stateAfter);
    // The view along Z moves x and y only; the segment's reference follows.
    V3 want = k.moved ? V3(7, 8, 0) : V3(4, 0, 0);
    EXPECT_EQ(s.pts.Pos(2), want);
    EXPECT_EQ(c.segs.items[1]->PC(0)->CalcCp(), want);
  }
  EXPECT_FALSE(c.DragCP(s.pts, 5, 0, V3(), 2));
  EXPECT_FALSE(c.DragCP(s.pts, 0, 2, V3(), 2));
}

TEST(NurbsCurve, CloseAndMultiply) {
  Store5<> s;
  NurbsCurve<double> one(s.pts, Ids({1, 2}), false);
  EXPECT_FALSE(one.CloseCurve());
  EXPECT_EQ(one.SegCount(), 1);
  NurbsCurve<double> two(s.pts, Ids({1, 2, 3}), false);
  ASSERT_TRUE(two.CloseCurve());
  EXPECT_TRUE(two.closed);
  ASSERT_EQ(two.SegCount(), 3);
  EXPECT_EQ(two.segs.items[2]->Pnt(0), 3);
  EXPECT_EQ(two.segs.items[2]->Pnt(1), 1);
  EXPECT_FALSE(two.CloseCurve());
  EXPECT_FALSE(two.Multiply(3));  // closed

  EXPECT_FALSE(one.Multiply(1));
  // Splits the line of length 4 into three equal pieces with bounds 0, 4/3, 8/3 and 4. The pieces
  // do not refer to stored points: every reference has pntId -1 and state -1, the outer ends
  // included.
  ASSERT_TRUE(one.Multiply(3));
  ASSERT_EQ(one.SegCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const BaseSegment<double>& seg = *one.segs.items[i];
    EXPECT_NEAR((seg.StartCP() - V3(4.0 * i / 3, 0, 0)).Length(), 0, 1e-12) << i;
    EXPECT_NEAR((seg.EndCP() - V3(4.0 * (i + 1) / 3, 0, 0)).Length(), 0, 1e-12) << i;
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(seg.PC(k)->pntId, -1);
      EXPECT_EQ(seg.PC(k)->state, -1);
    }
  }
  // References without stored points answer from their own positions.
  V3 v;
  one.CalcTanEnd(v, 1, 0);
  EXPECT_EQ(v, V3(1, 0, 0));
  // Piece 2 is the last of three, so index 3 yields null. The caller owns the segment returned.
  std::unique_ptr<BaseSegment<double>> piece(one.CalcEdgSeg(CurPick<double>(0, 2, -1, 0.5)));
  EXPECT_NE(piece, nullptr);
  EXPECT_EQ(one.CalcEdgSeg(CurPick<double>(0, 3, -1, 0.5)), nullptr);
}

TEST(NurbsCurve, ChecksumAppliesSegmentsInChainOrder) {
  Points<float> pts;
  for (const Vec3<float>& q : {Vec3<float>(0, 0, 0), Vec3<float>(2, 0, 0), Vec3<float>(2, 2, 0), Vec3<float>(0, 2, 0)})
    pts.AddNewPoint(q, 4);
  auto line = [&] { return new LineSegment<float>(pts, 0, 1); };
  auto arc = [&] {  // a quarter circle: weights 1, cos 45 degrees, 1
    DynamicArray<int> ids;
    DynamicArray<float> w;
    for (int i : {1, 2, 3}) ids.Add(i, 3);
    for (float x : {1.0f, 0.70710678f, 1.0f}) w.Add(x, 3);
    return new NurbsSegment<float>(pts, ids, w, 2, false);
  };
  const unsigned start = 0x9e3779b9u;
  unsigned want = start;
  std::unique_ptr<BaseSegment<float>> l(line()), r(arc());
  // The running value passes from one segment into the next, so the result depends on their order.
  // The curve has to match this sum made by hand, differ once the segments are swapped, and leave
  // the value alone when it has none.
  l->WangSumF32_Pw(want);
  r->WangSumF32_Pw(want);

  NurbsCurve<float> c(pts, line(), false);
  c.MoveSegBB(arc(), 1);
  unsigned got = start;
  c.WangSumF32_Pw(got);
  EXPECT_EQ(got, want);

  NurbsCurve<float> swapped(pts, arc(), false);
  swapped.MoveSegBB(line(), 1);
  unsigned other = start;
  swapped.WangSumF32_Pw(other);
  EXPECT_NE(other, want);

  unsigned same = start;
  NurbsCurve<float>(pts).WangSumF32_Pw(same);
  EXPECT_EQ(same, start);
}

TEST(NurbsCurve, KnotMarksAndLabels) {
  Store5<> s;
  NurbsCurve<double> open(s.pts, NurbsOver(s.pts, {1, 2, 3, 4}, 2, false), false);
  const BKnot<double>& k = *open.segs.items[0]->Knot();
  // Four points of degree 2 have 4 + 2 + 1 = 7 knots; the curve runs from knot 2 to knot 4, and
  // only those three are marked.
  ASSERT_EQ(k.count, 7);
  RecordingViewport<double> vp;
  open.DrawEdgKnots(vp, EdgTopo(), 5, 1);
  ASSERT_EQ(vp.lines.size(), 9u);  // knots 2 .. 4, three lines each
  for (int i = 0; i < 3; ++i) {
    V3 p;
    open.segs.items[0]->CalcPnt(p, k[2 + i]);
    EXPECT_EQ((vp.lines[3 * i].a + vp.lines[3 * i].b) * 0.5, p) << i;
    EXPECT_EQ(vp.lines[3 * i].b.x - vp.lines[3 * i].a.x, 10.0);  // 5 pixels each way
  }
  open.DrawEdgKnotsVal(vp, EdgTopo(), 5, 1);
  EXPECT_EQ(vp.texts.size(), 3u);

  NurbsCurve<double> wrap(s.pts, NurbsOver(s.pts, {1, 2, 3, 4}, 2, true), true);
  ASSERT_TRUE(wrap.segs.items[0]->closed);
  const BKnot<double>& kw = *wrap.segs.items[0]->Knot();
  vp.texts.clear();
  // The range holds count - 2 * degree knots, as in the open case 7 - 4 = 3. On a closed segment
  // its last knot is the same place as its first, so one label is left out.
  wrap.DrawEdgKnotsVal(vp, EdgTopo(), 5, 1);
  EXPECT_EQ(int(vp.texts.size()), kw.count - 2 * kw.degree - 1);  // one fewer than the range

  NurbsCurve<double> lines(s.pts, Ids({1, 2}), false);
  vp.lines.clear();
  lines.DrawEdgKnots(vp, EdgTopo(), 5, 1);
  EXPECT_TRUE(vp.lines.empty());

  // Weights: every reference as a point, its weight 20 pixels right with the knot decimals.
  NurbsCurve<double> weighted(s.pts, NurbsOver(s.pts, {1, 2, 3}, 2, false), false);
  weighted.segs.items[0]->ChangeWeight(1, 0.5);
  vp.texts.clear();
  vp.pnts.clear();
  vp.knotDigits = 2;
  weighted.DrawWght(vp, 1);
  ASSERT_EQ(vp.pnts.size(), 3u);
  ASSERT_EQ(vp.texts.size(), 3u);
  EXPECT_EQ(vp.texts[1].text, "0.50");
  EXPECT_EQ(vp.texts[1].right, 20);
  EXPECT_EQ(vp.pnts[1].p, V3(4, 0, 0));
}

TEST(NurbsCurve, EndsDirectionAndOrder) {
  Store5<> s;
  NurbsCurve<double> c(s.pts, Ids({1, 2, 3, 4}), false);
  EXPECT_EQ(c.CalcEndPntI(1), 4);
  EXPECT_EQ(c.CalcEndPntI(0), 1);
  EXPECT_EQ(c.CalcLastPntI(e_Order(0)), 4);
  V3 v;
  c.CalcTanEnd(v, 0, 0);
  EXPECT_EQ(v, V3(1, 0, 0));
  // The second argument picks the end. The last line runs from (4, 3) to (0, 3), hence (-1, 0, 0).
  c.CalcTanEnd(v, 1, 7);  // k is held to the segment
  EXPECT_EQ(v, V3(-1, 0, 0));

  NurbsCurve<double> rev(s.pts, Ids({1, 2, 3, 4}), false);
  // Reversing keeps the shape: IsCurveEqual accepts the opposite direction, IsEqual does not.
  rev.Reverse();
  EXPECT_EQ(LoopIds(rev), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_TRUE(rev.IsCurveEqual(c, 1e-9));
  EXPECT_FALSE(rev.IsEqual(c));
  NurbsCurve<double> loop(s.pts, NurbsOver(s.pts, {1, 2, 3, 1}, 2, false), true);
  loop.FlipNorm();  // one segment keeps its start point
  EXPECT_EQ(LoopIds(loop), (std::vector<int>{1, 3, 2}));

  std::unique_ptr<Element<double>> k(c.Clone(s.pts));
  EXPECT_TRUE(k->IsEqual(c));
  // Segment i gets the number base + i, here -1, 0 and 1, so id 1 is found at index 2.
  c.SetSegId123(-1);
  EXPECT_EQ(c.segs.items[0]->segId, -1);  // -1 + 0 is not an id
  EXPECT_EQ(c.FindSegI(1), 2);
  EXPECT_EQ(c.FindSegI(7), -1);
}

TEST(NurbsCurve, MergeAndCleanUp) {
  Store5<> s;
  s.pts.AddNewPoint(V3(4, 0, 1e-9), 1);  // id 5 coincides with id 2
  NurbsCurve<double> c(s.pts);
  c.AddLineSeg(1, 2, 4);
  c.AddLineSeg(5, 3, 4);
  c.AddLineSeg(3, 3, 4);  // collapsed
  EXPECT_TRUE(c.MergeCurPnts(1e-6));
  EXPECT_EQ(c.segs.items[1]->Pnt(0), 2);
  EXPECT_FALSE(c.MergeCurPnts(1e-6));
  EXPECT_TRUE(c.DeleteSingularSeg());
  EXPECT_EQ(c.SegCount(), 2);
  EXPECT_TRUE(c.IsValid());
  EXPECT_TRUE(c.IsPolyLine());
  EXPECT_FALSE(NurbsCurve<double>(s.pts).IsValid());

  VectorArray<Vec3<double>, double> pts;
  for (const V3& q : {V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(3, 1, 0)}) pts.Add(q, 4);
  NurbsCurve<double> interp(s.pts);
  const int before = s.pts.Count();
  ASSERT_TRUE(interp.AllocInterp(s.pts, pts, 3, false));
  EXPECT_GT(s.pts.Count(), before);  // its points went into the store
  EXPECT_TRUE(interp.box.valid);
  V3 p;
  // The interpolating curve passes through the given points, so its end parameter has to give the
  // last one, (3, 1, 0).
  interp.CalcPnt(p, 0, interp.segs.items[0]->EndT());
  EXPECT_NEAR((p - V3(3, 1, 0)).Length(), 0, 1e-9);
}

}  // namespace nurbs_curve_test
