/*
 * Checks single curves on shapes small enough to work out by hand: copying, closing, extending,
 * dividing, offsetting, freezing to a polyline and cropping. The segments of a curve hold indices
 * into a point store, so each test declares the store before its curves and the curves are
 * destroyed first. In the dividing tests a Remap carries points from a source store to a
 * destination store, and the pieces are collected in a container. Cuts are kept on the curve
 * itself, so several tests also check what remains of them after a call.
 */
#include "geometry/curves/Cur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/Remap.h"
#include "geometry/curves/CurTopo.h"
#include "geometry/pick/GeomPick.h"
#include "tests/geometry/curves/CurFixtures.h"

namespace cur_test {

namespace {

using namespace curfix;

// The middle of the parameter range, which on the straight segments it is used for is also the
// midpoint.
double Mid(const BaseSegment<double>& s) { return (s.StartT() + s.EndT()) / 2; }

TEST(Cur, CloneCopyAndEmptyCloneCarryTheAttributes) {
  Points<double> pts;
  std::unique_ptr<Cur> c(Poly(pts, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}, false));
  c->sketchColor = 5;
  c->elemIndex = 9;
  // Clone keeps the colour but resets the element index to -1. CloneEmpty is the reverse case to
  // watch: it keeps the index and takes no segments until Copy brings them in.
  std::unique_ptr<Cur> k(static_cast<Cur*>(c->Clone(pts)));
  EXPECT_EQ(k->sketchColor, 5);
  EXPECT_EQ(k->elemIndex, -1);
  EXPECT_EQ(k->SegCount(), 2);
  std::unique_ptr<Cur> e(c->CloneEmpty(pts));
  EXPECT_EQ(e->elemIndex, 9);
  EXPECT_EQ(e->SegCount(), 0);
  e->Copy(*c);
  EXPECT_EQ(e->sketchColor, 5);
  EXPECT_EQ(e->SegCount(), 2);
}

// A segment added over stored points refreshes the closed flag: an open chain stays open until
// the segment that comes back to its first point, and one closed segment closes the curve.
TEST(Cur, AddedSegmentsRefreshTheClosedFlag) {
  Points<double> pts;
  const int a = pts.AddNewPoint(V(0, 0, 0), 4), b = pts.AddNewPoint(V(1, 0, 0), 4),
            c = pts.AddNewPoint(V(1, 1, 0), 4);
  auto list = [](std::initializer_list<int> l) {
    DynamicArray<int> ids;
    for (int i : l) ids.Add(i, 4);
    return ids;
  };
  const DynamicArray<double> ones;  // every weight 1
  Cur chain(pts);
  EXPECT_EQ(chain.AddCurSeg(list({a, b}), ones, 1, false, 4), 0);
  EXPECT_FALSE(chain.closed);
  chain.AddCurSeg(list({b, c}), ones, 1, false, 4);
  EXPECT_FALSE(chain.closed);
  // The return value is the index of the new segment, so the third one gives 2.
  EXPECT_EQ(chain.AddCurSeg(list({c, a}), ones, 1, false, 4), 2);
  EXPECT_TRUE(chain.closed) << "the last segment ends on the first point";
  Cur loop(pts);
  loop.AddCurSeg(list({a, b, c}), ones, 2, true, 1);
  EXPECT_TRUE(loop.closed) << "one closed segment";
  Cur open(pts);
  open.AddCurSeg(list({a, b, c}), ones, 2, false, 1);
  EXPECT_FALSE(open.closed);
}

TEST(Cur, EndsExtendAlongTheTangentAndDrawInside) {
  Points<double> pts;
  std::unique_ptr<Cur> c(Poly(pts, {V(0, 0, 0), V(2, 0, 0)}, false));
  // An end point is drawn moved into the curve by the last argument: on a line from x = 0 to x = 2
  // the ends appear at 0.5 and 1.5, while the stored points stay where they are.
  EXPECT_EQ(c->CalculateCPDrawPosition(0, 0, 0.5), V(0.5, 0, 0));
  EXPECT_EQ(c->CalculateCPDrawPosition(0, 1, 0.5), V(1.5, 0, 0));
  c->ExtendCurve(pts, 1.0, true, true);
  // Each extended end is given a point of its own, so the store grows from 2 to 4. The box has to
  // follow, as the checks on its limits show.
  EXPECT_EQ(pts.Count(), 4);
  EXPECT_EQ(CP(*c, 0, 0), V(-1, 0, 0));
  EXPECT_EQ(CP(*c, 0, -1), V(3, 0, 0));
  EXPECT_EQ(c->box.min.x, -1);
  EXPECT_EQ(c->box.max.x, 3);
  CurPick<double> pick;
  c->CalculateEndPick(pick, 7);
  EXPECT_EQ(pick.item, 7);
  EXPECT_EQ(pick.edg, 0);
  EXPECT_EQ(pick.edgPnt, 1);
  // To the crossing with a ray in the XY view.
  c->ExtendCurve(pts, BRay<double>(V(5, -1, 0), V(0, 1, 0)), false, true, 2);
  // The line now ends at (3, 0, 0) and runs along y = 0; the ray goes up x = 5 from y = -1, so
  // they meet at (5, 0, 0).
  EXPECT_NEAR(CP(*c, 0, -1).x, 5, 1e-12);
  // An inner control point is drawn where it is stored.
  std::unique_ptr<Cur> circle(Circle(pts, V(0, 0, 0), 1));
  EXPECT_EQ(circle->CalculateCPDrawPosition(0, 1, 0.5), CP(*circle, 0, 1));
  // The circle starts at (0, -1), where the tangent runs along +X. The shift follows that tangent
  // and not the arc, so the drawn point lies off the circle.
  EXPECT_NEAR((circle->CalculateCPDrawPosition(0, 0, 0.5) - V(0.5, -1, 0)).Length(), 0, 1e-12);
}

TEST(Cur, DivideFromCutsKeepsColourAndSharesTheCommonPoint) {
  Points<double> src, dst;
  DynamicArray<int> ab, bc;
  const int a = src.AddNewPoint(V(0, 0, 0), 4), b = src.AddNewPoint(V(2, 0, 0), 4), c = src.AddNewPoint(V(2, 2, 0), 4);
  ab.Add(a, 2), ab.Add(b, 2), bc.Add(b, 2), bc.Add(c, 2);
  Cur A(src), B(src);
  A.AllocPolyLine(ab, false);
  B.AllocPolyLine(bc, false);
  A.sketchColor = 7;
  A.elemIndex = 3;
  A.AddCutThreshold(Mid(*A.segs.items[0]), 0, 1e-10);
  B.AddCutThreshold(Mid(*B.segs.items[0]), 0, 1e-10);
  // Both curves are divided through this same remap, which is how the point b, copied for A, keeps
  // its index when B needs it.
  Remap<double> remap(dst, src, 0);
  Container<Cur> out;
  EXPECT_TRUE(A.DivideFromCuts(remap, out, kCutCurNewAtCut, 1e-10));
  EXPECT_TRUE(B.DivideFromCuts(remap, out, kCutCurNewAtCut, 1e-10));
  ASSERT_EQ(out.count, 4);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(out.items[k]->sketchColor, 7);
    EXPECT_EQ(out.items[k]->elemIndex, -1);
  }
  EXPECT_EQ(out.items[1]->pnts, &dst);
  // b is copied once: the end of A's second piece is the start of B's first.
  EXPECT_EQ(out.items[1]->segs.items[0]->Pnt(1), out.items[2]->segs.items[0]->Pnt(0));
  // Each piece registers its own cut point.
  EXPECT_EQ(dst.Count(), 3 + 4);
  EXPECT_EQ(CP(*out.items[0], 0, -1), V(1, 0, 0));
  EXPECT_EQ(CP(*out.items[1], 0, 0), V(1, 0, 0));
  // One cut is no division.
  Points<double> dst2;
  Remap<double> r2(dst2, src, 0);
  Container<Cur> whole;
  Cur C(src);
  C.AllocPolyLine(ab, false);
  // C carries no cuts, so the answer is false, yet the whole curve is still put in the container.
  // A caller has to go by the return value, not by whether something came out.
  EXPECT_FALSE(C.DivideFromCuts(r2, whole, kCutCurNewAtCut, 1e-10));
  EXPECT_EQ(whole.count, 1);
}

double SegLen(BaseSegment<double>& s) {
  // The length data has to be allocated before CalcLength is called, and this changes the segment,
  // so the parameter is not const.
  if (!s.IsLength()) s.AllocLength(1e-12);
  return s.CalcLength();
}

TEST(Cur, SubDivideCutsEqualArcLengthsAndZeroPiecesCopyWhole) {
  Points<double> src;
  std::unique_ptr<Cur> line(Poly(src, {V(0, 0, 0), V(4, 0, 0)}, false));
  std::unique_ptr<Cur> arc(new Cur(src));
  NurbsSegment<double>* q = new NurbsSegment<double>();
  const int i0 = src.AddNewPoint(V(1, 0, 0), 4), i1 = src.AddNewPoint(V(1, 1, 0), 4),
            i2 = src.AddNewPoint(V(0, 1, 0), 4);
  // A quarter of the unit circle: the middle point (1, 1, 0) is where the end tangents meet and
  // does not lie on the arc.
  q->AllocArc(V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), i0, i1, i2);
  arc->MoveSegBB(q, 1);
  struct Case {
    Cur* c;
    double len;
  };
  // The pieces should be 1 long on the line and π / 8, about 0.393, on the arc. The arc is the
  // harder case, since equal steps in the parameter of a curve need not be equal steps in length.
  for (Case k : {Case{line.get(), 4.0}, Case{arc.get(), M_PI / 2}}) {
    Points<double> dst;
    Remap<double> remap(dst, src, 0);
    Container<Cur> out;
    k.c->SubDivide(remap, out, 4);
    ASSERT_EQ(out.count, 1);
    ASSERT_EQ(out.items[0]->SegCount(), 4);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(SegLen(*out.items[0]->segs.items[j]), k.len / 4, 1e-7) << j;
    // The cut lists are gone, the slots stay.
    for (int j = 0; j < k.c->cut.object->cutSegs.count; ++j) EXPECT_EQ(k.c->cut.object->cutSegs.items[j], nullptr);

    Points<double> d0;
    Remap<double> r0(d0, src, 0);
    Container<Cur> same;
    // With 0 pieces there is no piece length to step by; a division by the count would show up as
    // NaN, so the copy is checked for it and for its end points.
    k.c->SubDivide(r0, same, 0);
    ASSERT_EQ(same.count, 1);
    EXPECT_EQ(same.items[0]->SegCount(), 1);
    EXPECT_FALSE(same.items[0]->IsNaN());
    EXPECT_EQ(CP(*same.items[0], 0, 0), CP(*k.c, 0, 0));
    EXPECT_EQ(CP(*same.items[0], 0, -1), CP(*k.c, 0, -1));
  }
}

TEST(Cur, InsideLoopByCrossingCount) {
  Points<double> pts;
  // A U: the notch between x 3 and 7 above y 3 is outside.
  std::unique_ptr<Cur> loop(Poly(
      pts, {V(0, 0, 0), V(10, 0, 0), V(10, 10, 0), V(7, 10, 0), V(7, 3, 0), V(3, 3, 0), V(3, 10, 0), V(0, 10, 0)},
      true));
  struct Case {
    V centre;
    bool inside;
  };
  // The circles have radius 1 and do not touch the loop, so any of their points decides. From
  // (1.5, 6) a ray along +X crosses x = 3, 7 and 10, an odd number, so it is inside; from (5, 7)
  // it crosses only 7 and 10, an even number, so it is outside.
  for (Case k : {Case{V(5, 1.5, 0), true}, Case{V(1.5, 6, 0), true}, Case{V(5, 7, 0), false},
                 Case{V(20, 5, 0), false}}) {
    std::unique_ptr<Cur> c(Circle(pts, k.centre, 1));
    EXPECT_EQ(c->IsCurveInsideLoop(*loop, 1e-9, 2), k.inside) << k.centre.x << " " << k.centre.y;
    // The loop's cut lists are cleared for the next test.
    if (loop->cut.object) {
      for (int j = 0; j < loop->cut.object->cutSegs.count; ++j) EXPECT_EQ(loop->cut.object->cutSegs.items[j], nullptr);
    }
  }
}

TEST(Cur, InsideLoopWithBoxesApartCutsNothing) {
  Points<double> pts;
  std::unique_ptr<Cur> loop(Poly(pts, {V(0, 0, 0), V(10, 0, 0), V(10, 10, 0), V(0, 10, 0)}, true));
  std::unique_ptr<Cur> c(Circle(pts, V(20, 5, 0), 1));
  EXPECT_FALSE(c->IsCurveInsideLoop(*loop, 1e-9, 2));
  // The circle spans x from 19 to 21 and the loop ends at 10. With the boxes apart, not even the
  // cut storage is created, so code that reads it has to test for null first.
  EXPECT_EQ(loop->cut.object, nullptr);
}

TEST(Cur, OffsetExplodeSplitsAtZeroDistances) {
  Points<double> pts;
  std::unique_ptr<Cur> c(Poly(pts, {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0), V(4, 0, 0)}, false));
  // Numbers the segments from 0, so each offset piece can be traced to the segment it came from.
  c->SetSegId123(0);
  c->sketchColor = 2;
  DynamicArray<double> d;
  // One distance per segment. The 0 on segment 1 leaves it out and breaks the curve there, giving
  // one curve from segment 0 and another from segments 2 and 3.
  for (double v : {1.0, 0.0, 2.0, 3.0}) d.Add(v, 4);
  DynamicArray<int> ids;
  Container<Cur> out;
  c->OffsetCurExplode(pts, out, d, ids);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out.items[0]->SegCount(), 1);
  EXPECT_EQ(out.items[0]->segs.items[0]->segId, 0);
  ASSERT_EQ(out.items[1]->SegCount(), 2);
  EXPECT_EQ(out.items[1]->segs.items[0]->segId, 2);
  EXPECT_EQ(out.items[1]->segs.items[1]->segId, 3);
  EXPECT_EQ(out.items[1]->sketchColor, 2);
}

TEST(Cur, OffsetCurveByDistancesPerSegment) {
  Points<double> pts;
  std::unique_ptr<Cur> c(Poly(pts, {V(0, 0, 0), V(10, 0, 0)}, false));
  c->SetSegId123(0);
  const CSys<double> cs = World();
  Container<Cur> out;
  DynamicArray<double> tiny;
  // Smaller than both tolerances passed below, so this counts as no offset: the result is 0 and no
  // curve is added.
  tiny.Add(5e-10, 1);
  EXPECT_EQ(c->OffsetCurve(out, pts, 0, &tiny, 1, cs, 1e-6, 1e-9), 0);
  EXPECT_EQ(out.count, 0);
  // With no list of distances, the single value 1.0 applies to the whole curve.
  EXPECT_EQ(c->OffsetCurve(out, pts, 1.0, nullptr, 1, cs, 1e-6, 1e-9), 1);
  ASSERT_EQ(out.count, 1);
  const Cur& o = *out.items[0];
  ASSERT_GE(o.SegCount(), 1);
  // Only the distance is checked; the side the offset falls on is left open.
  EXPECT_NEAR(std::fabs(CP(o, 0, 0).y), 1, 1e-12);
  EXPECT_NEAR(std::fabs(CP(o, 0, -1).y), 1, 1e-12);
  EXPECT_EQ(o.elemIndex, -1);
}

TEST(Cur, ExportCutPointsNamesTheFirstPointOfALink) {
  Points<double> pts;
  std::unique_ptr<Cur> a(Poly(pts, {V(0, 0, 0), V(2, 2, 0)}, false));
  std::unique_ptr<Cur> b(Poly(pts, {V(0, 2, 0), V(2, 0, 0)}, false));
  Container<Index> links;
  // One call cuts both diagonals, which cross at (1, 1, 0), and joins the two cuts by one link.
  // That is why b has a cut to export although it was only the argument.
  a->CutCurveBB(links, *b, 2, 1e-9);
  ASSERT_EQ(links.count, 1);
  VectorArray<Vec3<double>, double> out;
  Container<CurPick<double>> picks;
  EXPECT_EQ(a->ExportCutPoints(out, 0, &picks), 1);
  // The second argument comes back as the item of the pick, and the return value is the number of
  // points in out so far. Both picks name point 0, because the two cuts belong to the same link.
  EXPECT_EQ(b->ExportCutPoints(out, 1, &picks), 2);
  ASSERT_EQ(picks.count, 2);
  EXPECT_EQ(picks.items[0]->edgPnt, 0);
  EXPECT_EQ(picks.items[1]->edgPnt, 0);
  EXPECT_EQ(picks.items[1]->item, 1);
  EXPECT_NEAR(out.items[1].x, 1, 1e-12);
  EXPECT_NEAR(out.items[1].y, 1, 1e-12);
}

TEST(Cur, EndsConnectBitsAndSegmentEnds) {
  Points<double> pts;
  std::unique_ptr<Cur> a(Poly(pts, {V(0, 0, 0), V(1, 0, 0)}, false));
  std::unique_ptr<Cur> b(Poly(pts, {V(1, 0, 0), V(2, 0, 0)}, false));
  std::unique_ptr<Cur> far(Poly(pts, {V(5, 0, 0), V(6, 0, 0)}, false));
  // The value tells which end of the calling curve touches: 2 for its last point, 1 for its first,
  // 0 for none. Swapping the curves therefore changes the answer from 2 to 1.
  EXPECT_EQ(a->IsCurEndsConnectBB(*b, 1e-9), 2);
  EXPECT_EQ(b->IsCurEndsConnectBB(*a, 1e-9), 1);
  EXPECT_EQ(a->IsCurEndsConnectBB(*far, 1e-9), 0);
  EXPECT_TRUE(a->IsCurSegEndsConnectBB(*b, 1e-9));
  EXPECT_FALSE(a->IsCurSegEndsConnectBB(*far, 1e-9));
}

TEST(Cur, FreezeCircleKeepsEveryVertexOnIt) {
  Points<double> pts;
  std::unique_ptr<Cur> c(Circle(pts, V(1, 2, 0), 3));
  Container<Cur> out;
  ASSERT_TRUE(c->Freeze(out, pts, 4, 1));
  ASSERT_EQ(out.count, 1);
  const Cur& f = *out.items[0];
  EXPECT_TRUE(f.closed);
  EXPECT_TRUE(f.IsPolyLine());
  // Four arcs with at least 4 pieces each give 16 or more segments.
  EXPECT_GE(f.SegCount(), 16);
  // Only the vertices have to lie on the circle; the chords between them run inside it.
  for (int j = 0; j < f.SegCount(); ++j) EXPECT_NEAR((CP(f, j, 0) - V(1, 2, 0)).Length(), 3, 1e-12) << j;
  std::unique_ptr<Cur> poly(Poly(pts, {V(0, 0, 0), V(1, 0, 0)}, false));
  // A curve that is already a polyline needs no freezing: the answer is false and nothing is
  // added, so the count stays at 1.
  EXPECT_FALSE(poly->Freeze(out, pts, 4, 1));
  EXPECT_EQ(out.count, 1);
}

TEST(Cur, OnPlaneAndOrientation) {
  Points<double> pts;
  std::unique_ptr<Cur> sq(Poly(pts, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true));
  const CSys<double> cs = World();
  EXPECT_TRUE(sq->IsCurveOnCS(cs, 1e-9));
  // Seen against K the square runs counterclockwise, which gives 1; reversing it gives 0.
  EXPECT_EQ(sq->CalculateCurveACWOrient(cs), 1);
  sq->Reverse();
  EXPECT_EQ(sq->CalculateCurveACWOrient(cs), 0);
  // The end rises 1e-3 out of the plane, ten times the tolerance used below.
  std::unique_ptr<Cur> up(Poly(pts, {V(0, 0, 0), V(1, 0, 1e-3)}, false));
  EXPECT_FALSE(up->IsCurveOnCS(cs, 1e-4));
}

}  // namespace

namespace {

TEST(Cur, CropSegmentMakesAnOpenCurveOnNewPoints) {
  Points<double> pts;
  std::unique_ptr<Cur> c(Circle(pts, V(0, 0, 0), 2));
  c->sketchColor = 3;
  c->elemIndex = 4;
  Container<Cur> out;
  const BaseSegment<double>& s = *c->segs.items[1];
  // Takes the middle half of the parameter range, so neither end of the piece falls on an end of
  // the arc.
  const double t0 = s.StartT() + 0.25 * (s.EndT() - s.StartT()), t1 = s.StartT() + 0.75 * (s.EndT() - s.StartT());
  const int before = pts.Count();
  c->CropSegment(out, pts, 1, t0, t1);
  ASSERT_EQ(out.count, 1);
  const Cur& k = *out.items[0];
  EXPECT_FALSE(k.closed);
  EXPECT_EQ(k.sketchColor, 3);
  // Unlike the pieces from DivideFromCuts, which get -1, a cropped piece keeps the element index
  // of its curve.
  EXPECT_EQ(k.elemIndex, 4);
  // Every control point of the piece is registered as new, so it shares none with the circle and
  // can be moved without bending it.
  EXPECT_EQ(pts.Count(), before + k.segs.items[0]->Count());
  // The crop must be exact, not a fit: the samples stay on the circle to 1e-12.
  EXPECT_LT(CircleDev(k, V(0, 0, 0), 2), 1e-12);
  V a;
  s.CalcPnt(a, t0);
  EXPECT_NEAR((CP(k, 0, 0) - a).Length(), 0, 1e-12);
}

}  // namespace

}  // namespace cur_test
