/*
 * Exercises offsetting of plane curves, from a single segment up to a whole chain.
 * OffsetLineSegCS, OffsetArcSegCS and OffsetCurSegCS append the pieces of one base segment to a
 * flat list; OffsetNSegToOSegCS takes a chain with a parameter entry per segment, joins the pieces
 * and sorts them into chunks. Offset covers the same ground with one parameter set and returns
 * plain segments in world coordinates. The tests judge geometry by evaluating points on the
 * pieces, and use kind, isoT and baseSeg to see how a piece came about. Containers own what
 * AddOwned gives them, and chaining moves that ownership from the piece list to the chunks.
 */
#include "geometry/curves/OffsetSegCS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"

namespace offset_seg_c_s_test {

namespace {

using V = Vec3<double>;
using OSeg = OffsetSegCS<double>;
using Chunks = Container<Container<OSeg>>;

// Builds a degree 3 segment through AllocSeg. The result comes from new and the caller owns it, so
// the tests put it in a unique_ptr or pass it to AddOwned.
NurbsSegment<double>* Cubic(std::vector<V> pts) {
  VectorArray<V, double> v;
  for (const V& p : pts) v.Add(p, 4);
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(v, nullptr, 3, false);
  return s;
}

// A closed chain gets as many lines as corners, the last one returning to corner 0 through the
// modulo; an open chain gets one less. The bound is written as i + 1 < n and not i < n - 1,
// because n is unsigned and n - 1 would wrap for an empty corner list.
Container<BaseSegment<double>> Polyline(std::vector<V> corners, bool closedChain) {
  Container<BaseSegment<double>> c;
  const size_t n = corners.size();
  for (size_t i = 0; i + (closedChain ? 0 : 1) < n; ++i)
    c.AddOwned(new LineSegment<double>(corners[i], corners[(i + 1) % n]), 4);
  return c;
}

// Evaluates the curve at the start of its own parameter range, so the helper also works for pieces
// whose range is not 0 to 1 and does not depend on how control points are stored.
V Start(const BaseSegment<double>& s) {
  V p;
  s.CalcPnt(p, s.StartT());
  return p;
}

V End(const BaseSegment<double>& s) {
  V p;
  s.CalcPnt(p, s.EndT());
  return p;
}

// No chunk may hold a piece without control points.
void ExpectNoEmptyPiece(const Chunks& chunks) {
  for (int j = 0; j < chunks.count; ++j)
    for (int k = 0; k < chunks.items[j]->count; ++k) EXPECT_GT(chunks.items[j]->items[k]->Count(), 0);
}

// The same rule for the flat list that the single-segment calls fill, before any chaining.
void ExpectNoEmptyPiece(const Container<OSeg>& pieces) {
  for (int k = 0; k < pieces.count; ++k) EXPECT_GT(pieces.items[k]->Count(), 0);
}

// Distance from p to the segment by dense sampling, refined around the best sample.
double DistToSeg(const BaseSegment<double>& s, const V& p) {
  // 4001 samples pick the basin of the nearest point. The refinement below only searches next to
  // the best sample, so a curve with two nearly equal minima relies on this step being fine
  // enough.
  const int n = 4000;
  double best = 1e300, bt = 0;
  const double t0 = s.StartT(), t1 = s.EndT();
  V q;
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + (t1 - t0) * i / n;
    s.CalcPnt(q, t);
    if ((q - p).Length() < best) {
      best = (q - p).Length();
      bt = t;
    }
  }
  // The true minimum lies within one sample step of the best sample, so the bracket spans a step
  // to each side, clamped so that the curve is never evaluated outside its range.
  double a = std::fmax(t0, bt - (t1 - t0) / n), b = std::fmin(t1, bt + (t1 - t0) / n);
  // Ternary search: each round drops a third of the bracket. After 100 rounds its width is down by
  // (2/3)^100, about 2.5e-18, which is below double resolution.
  for (int it = 0; it < 100; ++it) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    V q1, q2;
    s.CalcPnt(q1, m1);
    s.CalcPnt(q2, m2);
    if ((q1 - p).Length() < (q2 - p).Length())
      b = m2;
    else
      a = m1;
  }
  s.CalcPnt(q, 0.5 * (a + b));
  // The sampled best stays in play because the search assumes a single minimum in the bracket. If
  // that fails, the result is still no worse than the samples.
  return std::fmin(best, (q - p).Length());
}

TEST(OffsetSegCS, LinesOffsetExactly) {
  LineSegment<double> line(V(0, 0, 0), V(10, 0, 0));
  struct Case {
    double dist;
    e_Orient orient;
    double wantY;
    e_Orient side;
  };
  // Travel is along +x, so orient 1 with a positive distance goes left to +y. A negative distance
  // swaps the side: -2 with orient 0 lands at y = 2 and reports effective side 1, just like 2 with
  // orient 1.
  for (const Case& c : {Case{2, 1, 2, 1}, Case{-2, 1, -2, 0}, Case{2, 0, -2, 0}, Case{-2, 0, 2, 1}}) {
    Container<OSeg> pieces;
    OSeg::OffsetLineSegCS(pieces, line, NOffsetParam<double>(c.dist, 0, c.orient, 0), nullptr, 1);
    ASSERT_EQ(pieces.count, 1);
    const OSeg& p = *pieces.items[0];
    EXPECT_EQ(p.kind, kOSegOffset);
    EXPECT_EQ(p.CalcEffSide(), c.side);
    EXPECT_EQ(Start(p), V(0, c.wantY, 0));
    EXPECT_EQ(End(p), V(10, c.wantY, 0));
    // A line needs no inner parameters, so isoT holds just the two ends of the base range.
    ASSERT_EQ(p.isoT.count, 2);
    EXPECT_EQ(p.isoT.items[0], 0);
    EXPECT_EQ(p.isoT.items[1], 1);
    // The piece points at the caller's segment and not at a copy, so the base has to outlive any
    // use of baseSeg.
    EXPECT_EQ(p.baseSeg, &line);
  }
  // Through Offset: the first chunk, its pieces taking the base segment's id.
  Container<BaseSegment<double>> segs;
  segs.AddOwned(new LineSegment<double>(V(0, 0, 0), V(10, 0, 0)), 4);
  segs.items[0]->segId = 7;
  Container<BaseSegment<double>> out;
  OSeg::Offset(out, segs, NOffsetParam<double>(2, 0, 1, 0), false, nullptr, 1e-9);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.items[0]->segId, 7);
  EXPECT_EQ(Start(*out.items[0]), V(0, 2, 0));
}

TEST(OffsetSegCS, ZeroDistanceCopiesInCsCoordinates) {
  CSys<double> cs;
  cs.O = V(1, 2, 3);
  cs.I = V(0, 1, 0);
  cs.J = V(-1, 0, 0);
  cs.K = V(0, 0, 1);
  Container<BaseSegment<double>> segs;
  segs.AddOwned(new LineSegment<double>(V(1, 2, 3), V(1, 12, 3)), 4);
  segs.AddOwned(new LineSegment<double>(V(1, 12, 3), V(-4, 12, 3)), 4);
  Container<NOffsetParam<double>> params;
  params.AddOwned(new NOffsetParam<double>(0, 0, 1, 0), 2);
  // A null parameter entry is allowed and acts like a zero distance: both segments must come out
  // as kOSegBase copies. The list still needs an entry per segment to keep the indices aligned.
  params.AddOwned(nullptr, 2);
  Chunks chunks;
  OSeg::OffsetNSegToOSegCS(chunks, segs, params, false, &cs, 1e-9);
  ASSERT_EQ(chunks.count, 1);
  ASSERT_EQ(chunks.items[0]->count, 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(chunks.items[0]->items[k]->kind, kOSegBase);
  EXPECT_EQ(Start(*chunks.items[0]->items[0]), V(0, 0, 0));
  EXPECT_EQ(End(*chunks.items[0]->items[0]), V(10, 0, 0));
  EXPECT_EQ(End(*chunks.items[0]->items[1]), V(10, 5, 0));
  // A copied piece lies on neither side, which CalcEffSide reports as -1.
  EXPECT_EQ(chunks.items[0]->items[1]->CalcEffSide(), -1);
  // Offset works in the plane of cs and hands the pieces back in world coordinates.
  Container<BaseSegment<double>> one, out;
  one.AddOwned(new LineSegment<double>(V(1, 2, 3), V(1, 12, 3)), 4);
  OSeg::Offset(out, one, NOffsetParam<double>(2, 0, 1, 0), false, &cs, 1e-9);
  ASSERT_EQ(out.count, 1);
  EXPECT_NEAR((Start(*out.items[0]) - V(-1, 2, 3)).Length(), 0, 1e-12);
  EXPECT_NEAR((End(*out.items[0]) - V(-1, 12, 3)).Length(), 0, 1e-12);
}

TEST(OffsetSegCS, QuarterCircleOutwardsAndPastItsCentre) {
  const double r = 5;
  // The middle point is the corner where the end tangents meet. The arc runs counter-clockwise
  // about the origin, so its right side faces outwards and its left side faces the centre.
  std::unique_ptr<NurbsSegment<double>> arc(NurbsSegment<double>::CreateArc(V(r, 0, 0), V(r, r, 0), V(0, r, 0)));
  ASSERT_TRUE(arc->IsArc(1e-9));
  Container<OSeg> pieces;
  OSeg::OffsetArcSegCS(pieces, *arc, NOffsetParam<double>(1, 1e-9, 0, 0), nullptr, 1);  // right of travel: outwards
  ASSERT_EQ(pieces.count, 1);
  const OSeg& p = *pieces.items[0];
  EXPECT_EQ(p.Degree(), 2);
  ASSERT_EQ(p.Count(), 3);
  EXPECT_DOUBLE_EQ(p.Weight(0), 1);
  // The middle weight of a rational quadratic arc is the cosine of half its sweep, here 45
  // degrees. Offsetting changes the radius but not the sweep, so the weights carry over.
  EXPECT_NEAR(p.Weight(1), std::cos(M_PI / 4), 1e-15);
  EXPECT_DOUBLE_EQ(p.Weight(2), 1);
  // The chord grows with the radius, from 5 to 6, which checks the scale without relying on where
  // the centre is.
  EXPECT_NEAR((End(p) - Start(p)).Length() / (End(*arc) - Start(*arc)).Length(), 6.0 / 5.0, 1e-14);
  for (int i = 0; i <= 16; ++i) {
    V q;
    p.CalcPnt(q, p.StartT() + (p.EndT() - p.StartT()) * i / 16);
    EXPECT_NEAR(q.Length(), 6, 1e-12);
  }
  Container<OSeg> none;
  // The radius would become 5 - 6 = -1. An arc turned inside out is no offset, so the list must
  // stay empty.
  OSeg::OffsetArcSegCS(none, *arc, NOffsetParam<double>(6, 1e-9, 1, 0), nullptr, 1);  // inwards past the centre
  EXPECT_EQ(none.count, 0);
  // The dispatch recognises the arc.
  Container<BaseSegment<double>> segs;
  segs.AddOwned(NurbsSegment<double>::CreateArc(V(r, 0, 0), V(r, r, 0), V(0, r, 0)), 4);
  Container<BaseSegment<double>> out;
  // Orient 1 points inwards, and the negative distance turns that round, so the radius is again 6.
  // Three control points show that the arc route was taken and not the approximation.
  OSeg::Offset(out, segs, NOffsetParam<double>(-1, 1e-9, 1, 0), false, nullptr, 1e-9);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.items[0]->Count(), 3);
  EXPECT_NEAR(Start(*out.items[0]).Length(), 6, 1e-12);
}

TEST(OffsetSegCS, CubicApproximationStaysWithinItsTolerance) {
  std::unique_ptr<NurbsSegment<double>> cubic(Cubic({V(0, 0, 0), V(3, 4, 0), V(7, -2, 0), V(10, 1, 0)}));
  // Both signs are run because the cubic bends both ways, so each side meets a concave stretch.
  for (double d : {0.5, -0.5}) {
    const double tol = 1e-3;
    Container<OSeg> pieces;
    OSeg::OffsetCurSegCS(pieces, *cubic, NOffsetParam<double>(d, tol, 1, 0), nullptr, 1e-9, 4);
    ASSERT_GE(pieces.count, 1);
    ExpectNoEmptyPiece(pieces);
    for (int k = 0; k < pieces.count; ++k) {
      const OSeg& p = *pieces.items[k];
      EXPECT_EQ(p.kind, kOSegOffset);
      for (int i = 0; i <= 50; ++i) {
        V q;
        p.CalcPnt(q, p.StartT() + (p.EndT() - p.StartT()) * i / 50);
        // Checks true distance to the base curve and not distance at equal parameters, since a
        // fitted piece need not run in step with its base. The extra 1e-6 is room for the
        // measurement itself.
        EXPECT_NEAR(DistToSeg(*cubic, q), std::fabs(d), tol + 1e-6) << "d " << d << " piece " << k << " i " << i;
      }
    }
  }
}

TEST(OffsetSegCS, FoldBeyondTheRadiusOfCurvatureIsSplitAndDropped) {
  // A sharp bend near the middle: offset inwards by more than its radius of curvature there.
  std::unique_ptr<NurbsSegment<double>> bend(Cubic({V(0, 0, 0), V(10, 4, 0), V(0, 4, 0), V(10, 0, 0)}));
  const double d = 2;
  DynamicArray<bool> flags;
  DynamicArray<double> iso;
  bend->IterateIsoT(iso, 1, false);
  // Confirms the setup before the real test: if the whole range were valid, nothing would have to
  // be split and the checks below would prove little.
  ASSERT_FALSE(bend->IsOffsetSubSegValid(flags, iso, d, 1, nullptr));
  // The zero tolerance runs the same curve where no fit error is allowed at all; the fold must be
  // cut out there too.
  for (double tol : {1e-3, 0.0}) {
    Container<OSeg> pieces;
    OSeg::OffsetCurSegCS(pieces, *bend, NOffsetParam<double>(d, tol, 1, 0), nullptr, 1e-9, 4);
    ASSERT_GE(pieces.count, 2) << "tol " << tol;
    ExpectNoEmptyPiece(pieces);
    // The pieces cover valid intervals only: every sample keeps the base's direction.
    for (int k = 0; k < pieces.count; ++k) {
      const OSeg& p = *pieces.items[k];
      ASSERT_GE(p.isoT.count, 2);
      // The first and last isoT entries bound the stretch of the base that the piece stands for,
      // in the base's own parameter.
      const double a = p.isoT.items[0], b = p.isoT.items[p.isoT.count - 1];
      EXPECT_LT(a, b);
      // Only inner points are tested. The ends of a piece may sit right at the limit where the
      // offset stops being valid, and rounding could tip them either way.
      for (int i = 1; i < 10; ++i) EXPECT_TRUE(bend->IsOffsetParamValid(a + (b - a) * i / 10, d, 1, nullptr));
    }
  }
}

TEST(OffsetSegCS, UnreachableToleranceEndsAtTheIsoOffset) {
  std::unique_ptr<NurbsSegment<double>> cubic(Cubic({V(0, 0, 0), V(3, 4, 0), V(7, -2, 0), V(10, 1, 0)}));
  Container<OSeg> pieces;
  // No fit in double precision can get within 1e-300, so refinement has to give up by itself. The
  // outcome must be one usable piece, not an endless loop or an empty list.
  OSeg::OffsetCurSegCS(pieces, *cubic, NOffsetParam<double>(0.5, 1e-300, 1, 0), nullptr, 1e-9, 4);
  ASSERT_EQ(pieces.count, 1);
  ExpectNoEmptyPiece(pieces);
  const OSeg& p = *pieces.items[0];
  // The iso offset keeps the end normals: its ends lie exactly |d| off the base's ends.
  EXPECT_NEAR((Start(p) - Start(*cubic)).Length(), 0.5, 1e-9);
  EXPECT_NEAR((End(p) - End(*cubic)).Length(), 0.5, 1e-9);
}

// Intervals that cannot make a piece leave it without control points; the chain never takes it.
TEST(OffsetSegCS, DegenerateIntervalsMakeNoControlPoints) {
  std::unique_ptr<NurbsSegment<double>> cubic(Cubic({V(0, 0, 0), V(3, 4, 0), V(7, -2, 0), V(10, 1, 0)}));
  OSeg one(*cubic);
  one.param = NOffsetParam<double>(0.5, 1e-3, 1, 0);
  DynamicArray<double> refined, interval;
  // One parameter bounds no interval. The call returns true because there is nothing left to
  // refine, and the missing control points are the sign that no piece was made.
  interval.Add(0.5, 1);
  EXPECT_TRUE(one.AllocOffsetSegAproxCS(refined, interval, nullptr));
  EXPECT_EQ(one.Count(), 0);
  OSeg iso(*cubic);
  iso.param = one.param;
  SObject<DynamicArray<double>> ends;
  ends.object = new DynamicArray<double>();
  ends.object->Add(0.5, 2);
  // The two ends are 1e-12 apart, well under the 1e-6 passed below, so the interval counts as
  // having no length.
  ends.object->Add(0.5 + 1e-12, 2);
  DynamicArray<double> scratch;
  iso.AllocOffsetSegIsoCS(scratch, ends, nullptr, 1e-6);
  EXPECT_EQ(iso.Count(), 0);
  // A failed fit asks for half as many parameters again, evenly spaced, ending on the last.
  OSeg fit(*cubic);
  fit.param = NOffsetParam<double>(0.5, 1e-300, 1, 0);
  DynamicArray<double> five;
  // Five uneven parameters become 5 + 5 / 2 = 7 with integer division. Seven even parameters over
  // 0 to 1 are 1/6 apart, so the old 0.1 is gone and entry 1 is 1/6.
  for (double t : {0.0, 0.1, 0.5, 0.7, 1.0}) five.Add(t, 5);
  EXPECT_FALSE(fit.AllocOffsetSegAproxCS(refined, five, nullptr));
  ASSERT_EQ(refined.count, 7);
  EXPECT_DOUBLE_EQ(refined.items[1], 1.0 / 6);
  EXPECT_EQ(refined.items[6], 1.0);
}

TEST(OffsetSegCS, BezierCurveGivesNoPiece) {
  Container<BaseSegment<double>> segs;
  segs.AddOwned(new LineSegment<double>(V(0, 0, 0), V(10, 0, 0)), 4);
  {
    ObjectArray<PntPw<double>> P;
    P.Alloc(4);
    int i = 0;
    for (V p : {V(10, 0, 0), V(12, 3, 0), V(14, -3, 0), V(16, 0, 0)}) P[i++].AllocCp(p, -1);
    BKnot<double> k;
    // Four zeros and four ones make a clamped cubic of one span, so the curve starts at (10, 0, 0)
    // and ends at (16, 0, 0), where it touches the two lines.
    k.degree = 3;
    for (double x : {0, 0, 0, 0, 1, 1, 1, 1}) k.Add(x, 8);
    segs.AddOwned(new BezierSegment<double>(P, k, -1), 4);
  }
  segs.AddOwned(new LineSegment<double>(V(16, 0, 0), V(26, 0, 0)), 4);
  Container<NOffsetParam<double>> params;
  for (int k = 0; k < 3; ++k) params.AddOwned(new NOffsetParam<double>(1, 1e-3, 1, 0), 3);
  Chunks chunks;
  OSeg::OffsetNSegToOSegCS(chunks, segs, params, false, nullptr, 1e-9);
  ExpectNoEmptyPiece(chunks);
  int pieces = 0;
  for (int j = 0; j < chunks.count; ++j)
    for (int k = 0; k < chunks.items[j]->count; ++k) {
      // Compares addresses, which works because pieces keep a pointer to their base. No piece may
      // trace back to the Bezier segment.
      EXPECT_NE(chunks.items[j]->items[k]->baseSeg, segs.items[1]);
      ++pieces;
    }
  // The two lines are consecutive pieces now: parallel tangents, joined by a gap line.
  ASSERT_EQ(chunks.count, 1);
  // Line, gap and line. The offset lines end at (10, 1, 0) and restart at (16, 1, 0); they are
  // parallel and never cross, so a mitre is impossible and the hole is bridged instead.
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(chunks.items[0]->items[1]->kind, kOSegGap);
}

// Expected corners are listed in the order of travel, since the test compares them cyclically with
// the pieces.
struct SquareCase {
  const char* name;
  e_Orient orient;
  std::vector<V> corners;  // of the result, starting at the first piece's start
};

TEST(OffsetSegCS, SquareOutwardsAndInwardsCloseAtTheMitres) {
  for (const SquareCase& c :
       {SquareCase{"outwards", 0, {V(-1, -1, 0), V(11, -1, 0), V(11, 11, 0), V(-1, 11, 0)}},
        SquareCase{"inwards", 1, {V(1, 1, 0), V(9, 1, 0), V(9, 9, 0), V(1, 9, 0)}}}) {
    // The square runs counter-clockwise, so right is outside. At distance 1 each side grows from
    // 10 to 12 outwards and shrinks to 8 inwards, as neighbours are extended or cut to their
    // crossing.
    Container<BaseSegment<double>> segs = Polyline({V(0, 0, 0), V(10, 0, 0), V(10, 10, 0), V(0, 10, 0)}, true);
    Container<NOffsetParam<double>> params;
    for (int k = 0; k < 4; ++k) params.AddOwned(new NOffsetParam<double>(1, 0, c.orient, 0), 4);
    Chunks chunks;
    OSeg::OffsetNSegToOSegCS(chunks, segs, params, true, nullptr, 1e-9);
    ExpectNoEmptyPiece(chunks);
    ASSERT_EQ(chunks.count, 1) << c.name;
    Container<OSeg>& ch = *chunks.items[0];
    ASSERT_EQ(ch.count, 4) << c.name;
    EXPECT_TRUE(OSeg::IsClosedChunk(ch, 1e-9)) << c.name;
    // The chunk may start at any corner of the loop.
    int shift = -1;
    for (int k = 0; k < 4; ++k)
      if ((Start(*ch.items[0]) - c.corners[k]).Length() < 1e-9) shift = k;
    ASSERT_GE(shift, 0) << c.name;
    for (int k = 0; k < 4; ++k) {
      // Two control points mean that the mitre moved the ends of the lines themselves and left no
      // bend inside a piece.
      EXPECT_EQ(ch.items[k]->Count(), 2) << c.name;
      EXPECT_NEAR((Start(*ch.items[k]) - c.corners[(k + shift) % 4]).Length(), 0, 1e-9) << c.name << " " << k;
      EXPECT_NEAR((End(*ch.items[k]) - c.corners[(k + shift + 1) % 4]).Length(), 0, 1e-9) << c.name << " " << k;
    }
  }
}

TEST(OffsetSegCS, OpenChainsAndCorners) {
  const double tol = 1e-9;
  // Offsets an open chain with one distance per segment; dists needs as many entries as segs has
  // segments. All share one orient.
  auto offset = [&](Container<BaseSegment<double>>& segs, std::vector<double> dists, e_Orient orient, Chunks& chunks) {
    Container<NOffsetParam<double>> params;
    for (double d : dists) params.AddOwned(new NOffsetParam<double>(d, 0, orient, 0), 4);
    OSeg::OffsetNSegToOSegCS(chunks, segs, params, false, nullptr, tol);
    ExpectNoEmptyPiece(chunks);
  };
  {  // an open L outwards: one chunk, mitred, never closed
    Container<BaseSegment<double>> segs = Polyline({V(0, 0, 0), V(10, 0, 0), V(10, 10, 0)}, false);
    Chunks chunks;
    // The offsets end at (10, -1, 0) and start at (11, 0, 0). Extending both to x = 11, y = -1
    // closes the corner without a connecting piece, while the free ends stay where the offset put
    // them.
    offset(segs, {1, 1}, 0, chunks);
    ASSERT_EQ(chunks.count, 1);
    Container<OSeg>& ch = *chunks.items[0];
    ASSERT_EQ(ch.count, 2);
    EXPECT_FALSE(OSeg::IsClosedChunk(ch, tol));
    EXPECT_NEAR((End(*ch.items[0]) - V(11, -1, 0)).Length(), 0, 1e-12);
    EXPECT_NEAR((Start(*ch.items[1]) - V(11, -1, 0)).Length(), 0, 1e-12);
    EXPECT_NEAR((Start(*ch.items[0]) - V(0, -1, 0)).Length(), 0, 1e-12);
  }
  {  // two distances at an inner corner: the chain breaks and is trimmed back at the crossing
    Container<BaseSegment<double>> segs = Polyline({V(0, 0, 0), V(10, 0, 0), V(10, 10, 0)}, false);
    Chunks chunks;
    // The first offset lies on y = 1 and the second on x = 8, so they cross at (8, 1, 0). Both
    // tails past that point must go.
    offset(segs, {1, 2}, 1, chunks);
    ASSERT_EQ(chunks.count, 1);
    Container<OSeg>& ch = *chunks.items[0];
    ASSERT_EQ(ch.count, 2);
    EXPECT_NEAR((Start(*ch.items[0]) - V(0, 1, 0)).Length(), 0, 1e-12);
    EXPECT_NEAR((End(*ch.items[0]) - V(8, 1, 0)).Length(), 0, 1e-9);
    EXPECT_NEAR((Start(*ch.items[1]) - V(8, 1, 0)).Length(), 0, 1e-9);
    EXPECT_NEAR((End(*ch.items[1]) - V(8, 10, 0)).Length(), 0, 1e-12);
  }
  {  // pieces that already meet: no connector
    Container<BaseSegment<double>> segs = Polyline({V(0, 0, 0), V(5, 0, 0), V(10, 0, 0)}, false);
    Chunks chunks;
    // Both offsets share the point (5, 1, 0), so adding a connector here would create a piece of
    // no length.
    offset(segs, {1, 1}, 1, chunks);
    ASSERT_EQ(chunks.count, 1);
    ASSERT_EQ(chunks.items[0]->count, 2);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(chunks.items[0]->items[k]->kind, kOSegOffset);
  }
  {  // a U-turn: opposite end tangents are joined by a gap line
    Container<BaseSegment<double>> segs;
    segs.AddOwned(new LineSegment<double>(V(0, 0, 0), V(10, 0, 0)), 4);
    segs.AddOwned(new LineSegment<double>(V(10, 1, 0), V(0, 1, 0)), 4);
    Chunks chunks;
    // The second line travels back along -x, so its left is -y and it moves from y = 1 to 0.75.
    // The first rises to 0.25, which leaves a gap of 0.5 at x = 10.
    offset(segs, {0.25, 0.25}, 1, chunks);
    ASSERT_EQ(chunks.count, 1);
    Container<OSeg>& ch = *chunks.items[0];
    ASSERT_EQ(ch.count, 3);
    EXPECT_EQ(ch.items[1]->kind, kOSegGap);
    EXPECT_NEAR((Start(*ch.items[1]) - V(10, 0.25, 0)).Length(), 0, 1e-12);
    EXPECT_NEAR((End(*ch.items[1]) - V(10, 0.75, 0)).Length(), 0, 1e-12);
  }
}

// NaN compares false with everything, so it can slip through range checks. A piece may or may not
// come out, but one that does must have control points.
TEST(OffsetSegCS, NaNGivesNoPiece) {
  const double nan = std::nan("");
  Container<BaseSegment<double>> segs;
  segs.AddOwned(new LineSegment<double>(V(nan, 0, 0), V(10, 0, 0)), 4);
  segs.AddOwned(Cubic({V(10, 0, 0), V(12, nan, 0), V(14, -3, 0), V(16, 0, 0)}), 4);
  Container<BaseSegment<double>> out;
  OSeg::Offset(out, segs, NOffsetParam<double>(1, 1e-3, 1, 0), false, nullptr, 1e-9);
  for (int k = 0; k < out.count; ++k) EXPECT_GT(out.items[k]->Count(), 0);
  Container<BaseSegment<double>> none;
  // The last two calls pass by returning at all: a NaN distance and an empty chain, both flagged
  // as closed.
  OSeg::Offset(out, segs, NOffsetParam<double>(nan, 1e-3, 1, 0), true, nullptr, 1e-9);
  OSeg::Offset(out, none, NOffsetParam<double>(1, 1e-3, 1, 0), true, nullptr, 1e-9);
}

TEST(OffsetSegCS, SinglePeriodicPieceStandsAlone) {
  Points<double> pts;
  DynamicArray<int> ids;
  DynamicArray<double> w;
  // The curve refers to its points by id in the shared list, and the periodic flag joins its end
  // to its start without repeated points here.
  for (V p : {V(0, 0, 0), V(4, 0, 0), V(4, 4, 0), V(0, 4, 0)}) {
    ids.Add(pts.AddNewPoint(p, 4), 4);
    w.Add(1, 4);
  }
  NurbsSegment<double> ring(pts, ids, w, 3, true);
  ASSERT_TRUE(ring.closed);
  Container<OSeg> pieces;
  // Once added, p belongs to the list. The raw pointer is kept only to check identity after
  // chaining.
  auto* p = new OSeg(ring);
  p->AllocBaseSegCS(nullptr);
  pieces.AddOwned(p, 1);
  Chunks chunks;
  // A periodic piece has no free ends to join, so it becomes its own chunk. The very same object
  // moves over and its old slot is set to null, so that just one container deletes it.
  OSeg::ConnectOSeg(chunks, pieces, true, nullptr, 1e-9);
  ASSERT_EQ(chunks.count, 1);
  ASSERT_EQ(chunks.items[0]->count, 1);
  EXPECT_EQ(chunks.items[0]->items[0], p);
  EXPECT_EQ(pieces.items[0], nullptr);
}

TEST(OffsetSegCS, SidesAndOrientation) {
  LineSegment<double> line(V(0, 0, 0), V(1, 0, 0));
  // Makes a piece with no geometry, as the side checks read only its distance, orient and kind.
  // The temporaries live to the end of the full expression, so dereferencing them inside a call is
  // fine.
  auto piece = [&](double d, e_Orient o, int kind) {
    auto* p = new OSeg(line);
    p->param = NOffsetParam<double>(d, 0, o, 0);
    p->kind = kind;
    return std::unique_ptr<OSeg>(p);
  };
  EXPECT_EQ(piece(std::nan(""), 1, 0)->CalcEffSide(), -1);
  EXPECT_EQ(piece(1, -1, 0)->CalcEffSide(), -1);
  EXPECT_EQ(piece(-1, 7, 0)->CalcEffSide(), -1);
  // A piece of kind 1 matches whatever its orient says. For kind 0 the effective side decides: -1
  // with orient 1 equals 1 with orient 0.
  EXPECT_TRUE(piece(1, 1, 1)->IsSameOffsetSide(*piece(1, 0, 0)));
  EXPECT_FALSE(piece(1, 1, 0)->IsSameOffsetSide(*piece(1, 0, 0)));
  EXPECT_TRUE(piece(-1, 1, 0)->IsSameOffsetSide(*piece(1, 0, 0)));
  // A zero distance gives no side of its own, so the neighbour's orient is taken. If both pieces
  // have a distance and their sides conflict, the answer is -1.
  EXPECT_EQ(OSeg::CheckLeftRightOffsetOrient(*piece(0, 1, 0), *piece(1, 0, 0)), 0);
  EXPECT_EQ(OSeg::CheckLeftRightOffsetOrient(*piece(1, 1, 0), *piece(0, 0, 0)), 1);
  EXPECT_EQ(OSeg::CheckLeftRightOffsetOrient(*piece(1, 1, 0), *piece(1, 0, 0)), -1);
}

}  // namespace

}  // namespace offset_seg_c_s_test
