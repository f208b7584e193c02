/*
 * Checks cutting, inside tests and dividing of whole curves. The fixtures build small polylines or
 * a blob over a point store, wrap the curve in a CutCurve, and read the per-segment cut lists or
 * the divided curves back. Cut lists are made on demand, so an untouched slot is null. Cuts must
 * go in, by AddCutThreshold or CutCurveBB, before Divide turns them into pieces. Inside tests are
 * compared with a brute-force winding number or with positions known from the geometry.
 */
#include "geometry/curves/CutCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"

namespace cut_curve_test {

namespace {

using V = Vec3<double>;

// A polyline curve over new stored points.
struct Poly {
  // Declared before cur because members are built in declaration order and cur is constructed from
  // pts.
  Points<double> pts;
  NurbsCurve<double> cur;

  Poly(std::vector<V> corners, bool closedCurve) : cur(pts) {
    DynamicArray<int> ids;
    for (const V& p : corners) ids.Add(pts.AddNewPoint(p, 16), 16);
    cur.AllocPolyLine(ids, closedCurve);
    cur.RefreshBox();
  }
};

// A slot with no list and a list without cuts both come back as an empty vector, so callers cannot
// tell them apart here.
std::vector<double> Ts(const CutSegment<double>* c) {
  std::vector<double> t;
  if (c)
    for (int j = 0; j < c->cuts.count; ++j) t.push_back(c->cuts.items[j]->t);
  return t;
}

V First(const BaseCurve<double>& c) {
  V p;
  c.Seg().items[0]->CalcCP(p, 0);
  return p;
}

V Last(const BaseCurve<double>& c) {
  const BaseSegment<double>& s = *c.Seg().items[c.SegCount() - 1];
  V p;
  s.CalcCP(p, s.Count() - 1);
  return p;
}

TEST(CutCurve, NeighboursWrapOnClosedCurves) {
  for (bool closedCurve : {false, true}) {
    Poly p({V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, closedCurve);
    CutCurve<double> cc(p.cur);
    const int n = cc.cutSegs.count;
    // Four corners give three segments when open; closing adds the one from the last corner back
    // to the first.
    ASSERT_EQ(n, closedCurve ? 4 : 3);
    for (int i = 0; i < n; ++i) EXPECT_EQ(cc.cutSegs.items[i], nullptr);
    CutSegment<double>* first = cc.CutSegDefer(0);
    CutSegment<double>* last = cc.CutSegDefer(n - 1);
    EXPECT_EQ(cc.CutSegDefer(0), first);
    EXPECT_EQ(cc.NextNCutSegP(n - 1), closedCurve ? first : nullptr);
    EXPECT_EQ(cc.PrevNCutSegP(0), closedCurve ? last : nullptr);
    // The neighbour lookups do not create lists: slot 1 stays null although its neighbour exists.
    EXPECT_EQ(cc.NextNCutSegP(0), nullptr);  // slot 1 is not made yet
    EXPECT_EQ(cc.PrevNCutSegP(1), first);
  }
}

TEST(CutCurve, CurvesApartMakeNoCutLists) {
  // The nearest parts, the corner (1, 0, 0) of a and the start (1.5, 0, 0) of b, are 0.5 apart,
  // well beyond the tolerance of 0.1.
  Poly a({V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}, false);
  Poly b({V(1.5, 0, 0), V(2.5, 0, 0), V(2.5, 1, 0)}, false);
  CutCurve<double> ca(a.cur), cb(b.cur);
  Container<Index> links;
  ca.CutCurveBB(links, cb, 2, 0.1);
  for (CutCurve<double>* c : {&ca, &cb})
    for (int i = 0; i < c->cutSegs.count; ++i) EXPECT_EQ(c->cutSegs.items[i], nullptr);
}

TEST(CutCurve, BowtieAgainstItselfRecordsItsOneCrossing) {
  // Segment 0 runs (0, 0) to (2, 2) and segment 2 runs (2, 0) to (0, 2), so they meet at (1, 1),
  // halfway along both. The corners shared by neighbouring segments must not be recorded as cuts.
  Poly p({V(0, 0, 0), V(2, 2, 0), V(2, 0, 0), V(0, 2, 0)}, true);
  CutCurve<double> cc(p.cur);
  Container<Index> links;
  cc.CutCurveBB(links, cc, 2, 1e-9);
  EXPECT_EQ(Ts(cc.cutSegs.items[0]), (std::vector<double>{0.5}));
  EXPECT_EQ(Ts(cc.cutSegs.items[1]), (std::vector<double>{}));
  EXPECT_EQ(Ts(cc.cutSegs.items[2]), (std::vector<double>{0.5}));
  EXPECT_EQ(Ts(cc.cutSegs.items[3]), (std::vector<double>{}));
  ASSERT_EQ(links.count, 1);
  // Both cuts of one crossing refer to the same Index, which is how a cut finds its partner on the
  // other segment.
  EXPECT_EQ(cc.cutSegs.items[0]->cuts.items[0]->link.Obj(), links.items[0]);
  EXPECT_EQ(cc.cutSegs.items[2]->cuts.items[0]->link.Obj(), links.items[0]);
}

// Winding number of p about a dense sampling of the closed curve.
int Winding(const NurbsCurve<double>& c, const V& p) {
  double sum = 0;
  for (int j = 0; j < c.SegCount(); ++j) {
    const BaseSegment<double>& s = *c.Seg().items[j];
    V a, b;
    const int n = 2000;
    s.CalcPnt(a, s.StartT());
    for (int i = 1; i <= n; ++i) {
      s.CalcPnt(b, s.StartT() + (s.EndT() - s.StartT()) * i / n);
      // The atan2 of cross and dot product is the signed angle that the chord from a to b spans as
      // seen from p. Around a closed curve these add up to a whole number of turns: about 2 pi
      // inside a simple loop, about 0 outside.
      sum += std::atan2((a.x - p.x) * (b.y - p.y) - (a.y - p.y) * (b.x - p.x),
                        (a.x - p.x) * (b.x - p.x) + (a.y - p.y) * (b.y - p.y));
      a = b;
    }
  }
  return int(std::lround(sum / (2 * M_PI)));
}

TEST(CutCurve, PointInsideAgainstWindingNumber) {
  // A closed blob of two cubics and a line.
  Points<double> pts;
  const int a = pts.AddNewPoint(V(0, 0, 0), 8), b = pts.AddNewPoint(V(10, 0, 0), 8), c = pts.AddNewPoint(V(6, 9, 0), 8);
  NurbsCurve<double> blob(pts);
  blob.AddLineSeg(a, b, 4);
  auto cubic = [&](int i, V m1, V m2, int j) {
    VectorArray<V, double> v;
    v.Add(pts.Pos(i), 4);
    v.Add(m1, 4);
    v.Add(m2, 4);
    v.Add(pts.Pos(j), 4);
    auto* s = new NurbsSegment<double>();
    s->AllocSeg(v, nullptr, 3, false);
    // Only the end control points are tied to stored points; the two inner ones are plain
    // positions. That makes the three segments share a, b and c at their joints.
    s->PM(0)->pntId = i;
    s->PM(3)->pntId = j;
    blob.MoveSegBB(s, 4);
  };
  cubic(b, V(14, 4, 0), V(12, 10, 0), c);
  cubic(c, V(2, 7, 0), V(-6, 4, 0), a);
  blob.closed = true;
  blob.RefreshBox();
  CutCurve<double> cc(blob);
  int inside = 0;
  for (double x = -2.25; x < 13; x += 0.7) {
    // Starting at -1.15 with steps of 0.7 gives -0.45 and then 0.25, so no sample falls on the
    // straight edge at y = 0, where the winding number would be undefined.
    for (double y = -1.15; y < 10; y += 0.7) {
      const V p(x, y, 0);
      const int w = Winding(blob, p);
      EXPECT_EQ(cc.IsPntInsideBB(p, 2, 1e-9), w != 0) << x << ", " << y;
      inside += w != 0;
    }
  }
  // Guards against a grid that misses the blob, where the comparison would pass with nothing but
  // outside points.
  EXPECT_GT(inside, 50);
  // A point on the curve is not inside.
  EXPECT_FALSE(cc.IsPntInsideBB(V(5, 0, 0), 2, 1e-9));
  V on;
  blob.Seg().items[1]->CalcPnt(on, 0.4);
  EXPECT_FALSE(cc.IsPntInsideBB(on, 2, 1e-9));
  // An open curve holds nothing.
  blob.closed = false;
  EXPECT_FALSE(cc.IsPntInsideBB(V(5, 2, 0), 2, 1e-9));
}

TEST(CutCurve, TestLineThroughAJointCountsItOnce) {
  // The test line of (0.5, 0.5) runs along the diagonal through the corners (1, 1) and (10, 10).
  Poly p({V(3, 0, 0), V(10, 0, 0), V(10, 10, 0), V(0, 10, 0), V(0, 3, 0), V(1, 1, 0)}, true);
  CutCurve<double> cc(p.cur);
  EXPECT_FALSE(cc.IsPntInsideBB(V(0.5, 0.5, 0), 2, 1e-9));
  CutCurve<double> cc2(p.cur);
  // Going up the diagonal from (2, 2), the boundary is met just at the corner (10, 10). Counting
  // it once for each of its two segments would give an even number and turn the answer to outside.
  EXPECT_TRUE(cc2.IsPntInsideBB(V(2, 2, 0), 2, 1e-9));
  CutCurve<double> cc3(p.cur);
  Poly inner({V(4, 4, 0), V(5, 4, 0), V(5, 5, 0)}, true);
  EXPECT_TRUE(cc3.IsCurveInsideBB(inner.cur, 2, 1e-9));
  // A curve without segments is not inside anything, even though no point of it lies outside.
  NurbsCurve<double> none(p.pts);
  EXPECT_FALSE(cc3.IsCurveInsideBB(none, 2, 1e-9));
}

struct DivideCase {
  const char* name;
  bool closedCurve;
  std::vector<std::pair<int, double>> cuts;  // segment, parameter
  std::vector<int> madeFirst;                // cut lists made before the cuts go in
  f_CutCurFlag flags;
  std::vector<int> wantSegs;  // segments per resulting curve
};

TEST(CutCurve, DivideTable) {
  const std::vector<V> square = {V(0, 0, 0), V(4, 0, 0), V(4, 4, 0), V(0, 4, 0)};
  // In the second case the cuts split segment 0 into three. The middle piece stands alone, and the
  // last piece joins segments 1, 2, 3 and the first piece across the closing corner, giving 5 and
  // 1. In the third case the curve's start is itself a cut, so the ends stay apart: segments 0, 1
  // and half of 2, then the other half and 3.
  const std::vector<DivideCase> cases = {
      {"no bits: one curve of all pieces", true, {{0, 0.5}, {2, 0.25}}, {}, 0, {6}},
      {"bit 1, two cuts inside one segment", true, {{0, 0.25}, {0, 0.75}}, {}, 1, {5, 1}},
      {"bit 1, a cut at the start: no join", true, {{0, 0.0}, {2, 0.5}}, {3}, 1, {3, 2}},
      {"bit 1, open curve", false, {{1, 0.5}}, {}, 1, {2, 2}},
  };
  for (const DivideCase& c : cases) {
    Poly p(square, c.closedCurve);
    CutCurve<double> cc(p.cur);
    // Leaves a list with no cuts in it, which Divide must treat like a slot that was never made.
    for (int i : c.madeFirst) cc.CutSegDefer(i);
    for (auto [seg, t] : c.cuts) {
      V q;
      p.cur.Seg().items[seg]->CalcPnt(q, t);
      cc.AddCutThreshold(SegCut<double>(q, t), seg, 1e-9);
    }
    Container<BaseCurve<double>> out;
    cc.Divide(p.pts, out, c.flags, 1e-9);
    std::vector<int> got;
    for (int k = 0; k < out.count; ++k) got.push_back(out.items[k]->SegCount());
    EXPECT_EQ(got, c.wantSegs) << c.name;
    for (int k = 0; k < out.count; ++k) {
      const BaseCurve<double>& cur = *out.items[k];
      // Even the single curve made from all pieces of the closed square comes out open.
      EXPECT_FALSE(cur.closed) << c.name;
      // Consecutive pieces meet; original joints keep their stored points, now unchanged.
      for (int j = 0; j + 1 < cur.SegCount(); ++j) {
        const BaseSegment<double>& s = *cur.Seg().items[j];
        const BaseSegment<double>& t = *cur.Seg().items[j + 1];
        EXPECT_EQ(s.EndCP(), t.StartCP()) << c.name;
        // A joint made by a cut has no stored point, so the index checks apply to the original
        // corners alone.
        if (s.Pnt(s.Count() - 1) >= 0) {
          EXPECT_EQ(s.Pnt(s.Count() - 1), t.Pnt(0)) << c.name;
          EXPECT_EQ(t.PC(0)->state, 0) << c.name;
        }
      }
    }
  }
  {  // the two curves of two cuts in one segment, in slot order
    Poly p(square, true);
    CutCurve<double> cc(p.cur);
    cc.AddCutThreshold(SegCut<double>(V(1, 0, 0), 0.25), 0, 1e-9);
    cc.AddCutThreshold(SegCut<double>(V(3, 0, 0), 0.75), 0, 1e-9);
    Container<BaseCurve<double>> out;
    cc.Divide(p.pts, out, 1, 1e-9);
    ASSERT_EQ(out.count, 2);
    // The first result starts at the later cut and runs round the square through the closing
    // corner to the earlier cut; the second is the short piece between them.
    EXPECT_EQ(First(*out.items[0]), V(3, 0, 0));
    EXPECT_EQ(Last(*out.items[0]), V(1, 0, 0));
    EXPECT_EQ(First(*out.items[1]), V(1, 0, 0));
    EXPECT_EQ(Last(*out.items[1]), V(3, 0, 0));
  }
  {  // bit 2: each piece keeps the index of its source segment
    Poly p({V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)}, false);
    CutCurve<double> cc(p.cur);
    cc.AddCutThreshold(SegCut<double>(V(1.5, 0, 0), 0.5), 1, 1e-9);
    Container<BaseCurve<double>> out;
    cc.Divide(p.pts, out, 2, 1e-9);
    ASSERT_EQ(out.count, 1);
    std::vector<int> ids;
    for (int j = 0; j < out.items[0]->SegCount(); ++j) ids.push_back(out.items[0]->Seg().items[j]->segId);
    // Segment 1 is cut in half, so its index appears twice.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 1, 2}));
  }
}

TEST(CutCurve, FloatCutsAndDivides) {
  using Vf = Vec3<float>;
  Points<float> pts;
  DynamicArray<int> ids;
  for (Vf p : {Vf(0, 0, 0), Vf(2, 2, 0), Vf(2, 0, 0), Vf(0, 2, 0)}) ids.Add(pts.AddNewPoint(p, 4), 4);
  NurbsCurve<float> bow(pts, ids, true);
  bow.RefreshBox();
  CutCurve<float> cc(bow);
  Container<Index> links;
  cc.CutCurveBB(links, cc, 2, 1e-5f);
  EXPECT_EQ(links.count, 1);
  Container<BaseCurve<float>> out;
  cc.Divide(pts, out, 1, 1e-5f);
  ASSERT_EQ(out.count, 2);
  // The crossing cuts segments 0 and 2 once each, turning 4 segments into 6 pieces, shared out
  // between the two lobes.
  EXPECT_EQ(out.items[0]->SegCount() + out.items[1]->SegCount(), 6);
  CutCurve<float> inside(bow);
  // The right lobe has the corners (1, 1), (2, 2) and (2, 0), so (1.6, 1) is within it, while (1,
  // 0.3) lies below the crossing, between the lobes.
  EXPECT_TRUE(inside.IsPntInsideBB(Vf(1.6f, 1, 0), 2, 1e-5f));
  CutCurve<float> outside(bow);
  EXPECT_FALSE(outside.IsPntInsideBB(Vf(1, 0.3f, 0), 2, 1e-5f));
}

}  // namespace

}  // namespace cut_curve_test
