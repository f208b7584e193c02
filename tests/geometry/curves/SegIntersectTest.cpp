/*
 * Cuts segments against each other and against rays, and checks where the cuts lie and how they
 * are tied together. IntersectSeg works on two CutSegments at once: it adds cuts to both lists,
 * puts an Index in links for what it finds, and returns the crossings it met, counting ones
 * already stored. Since the lists keep their cuts between calls, a new case starts with new
 * CutSegments. Line pairs and simple curve pairs run in double and float; the double tests compare
 * with a solved quadratic, a dense polyline or values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/curves/CrossOracle.h"
#include "geometry/curves/CutSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"

namespace seg_intersect_test {

namespace {

// Control points copied from a scratch store; the segment evaluates without it.
template <class T>
std::unique_ptr<NurbsSegment<T>> Curve(std::vector<Vec3<T>> pts, int degree, bool closedSeg = false) {
  // Ids and weights are filled in step with pts, so entry k of each belongs to control point k.
  // All weights are 1, which keeps the curve free of rational terms.
  Points<T> store;
  DynamicArray<int> ids;
  DynamicArray<T> weights;
  for (const Vec3<T>& p : pts) {
    ids.Add(store.AddNewPoint(p, 8), 8);
    weights.Add(T(1), 8);
  }
  auto s = std::make_unique<NurbsSegment<T>>(store, ids, weights, degree, closedSeg);
  s->RefreshBox();
  return s;
}

template <class T>
std::unique_ptr<NurbsSegment<T>> Cubic(T ax, T ay, T bx, T by, T cx, T cy, T dx, T dy) {
  return Curve<T>({Vec3<T>(ax, ay, 0), Vec3<T>(bx, by, 0), Vec3<T>(cx, cy, 0), Vec3<T>(dx, dy, 0)}, 3);
}

// Every cut of the list, as (t, Index record or null).
template <class T>
std::vector<std::pair<T, const Index*>> Cuts(const CutSegment<T>& c) {
  std::vector<std::pair<T, const Index*>> out;
  for (int j = 0; j < c.cuts.count; ++j) out.push_back({c.cuts.items[j]->t, c.cuts.items[j]->link.Obj()});
  return out;
}

template <class T>
class SegIntersect : public ::testing::Test {
 public:
  // Float holds about seven digits, and coordinates in the typed tests reach 10, so 1e-9 would be
  // far below its rounding step of about 1e-6.
  static T Tol() { return std::is_same_v<T, float> ? T(1e-4) : T(1e-9); }
};
using Scalars = ::testing::Types<double, float>;
TYPED_TEST_SUITE(SegIntersect, Scalars);

TYPED_TEST(SegIntersect, LinePairs) {
  using T = TypeParam;
  using V = Vec3<T>;
  const T tol = this->Tol();
  Points<T> pts;
  const int o = pts.AddNewPoint(V(0, 0, 0), 8), x = pts.AddNewPoint(V(1, 0, 0), 8), y = pts.AddNewPoint(V(1, 1, 0), 8);
  const int x2 = pts.AddNewPoint(V(1, 0, 0), 8);  // a second stored point at x's place

  {  // two crossing lines: one cut each, tied to one new Index
    LineSegment<T> a(V(0, 0, 0), V(2, 2, 0)), b(V(0, 2, 0), V(2, 0, 0));
    CutSegment<T> ca(a), cb(b);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 1);
    ASSERT_EQ(links.count, 1);
    EXPECT_EQ(Cuts(ca), (std::vector<std::pair<T, const Index*>>{{T(0.5), links.items[0]}}));
    EXPECT_EQ(Cuts(cb), (std::vector<std::pair<T, const Index*>>{{T(0.5), links.items[0]}}));
    EXPECT_TRUE(CutSegment<T>::IsShared(*ca.cuts.items[0]));
    // The same pair again: nothing new, the crossing counted again.
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 1);
    // The second call has to recognise the stored cuts; otherwise links and lists would grow with
    // each repeat.
    EXPECT_EQ(links.count, 1);
    EXPECT_EQ(ca.cuts.count + cb.cuts.count, 2);
  }
  {  // T junction: b starts on a's interior
    LineSegment<T> a(V(0, 0, 0), V(2, 0, 0)), b(V(1, 0, 0), V(1, 2, 0));
    CutSegment<T> ca(a), cb(b);
    Container<Index> links;
    // b starts at (1, 0), the middle of a: a is cut at 0.5 and b at its own start, under one
    // shared Index.
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 1);
    EXPECT_EQ(Cuts(ca), (std::vector<std::pair<T, const Index*>>{{T(0.5), links.items[0]}}));
    EXPECT_EQ(Cuts(cb), (std::vector<std::pair<T, const Index*>>{{b.StartT(), links.items[0]}}));
  }
  {  // collinear overlap: each end strictly inside the other chord cuts it alone, with its own Index
    LineSegment<T> a(V(0, 0, 0), V(2, 0, 0)), b(V(1, 0, 0), V(3, 0, 0));
    CutSegment<T> ca(a), cb(b);
    Container<Index> links;
    // The shared stretch runs from x = 1 to 2. b's start lies at t = 0.5 of a, and a's end at t =
    // 0.5 of b. The call reports 1 although two unshared cuts and two links result, so the return
    // value is no count of links.
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 1);
    ASSERT_EQ(links.count, 2);
    ASSERT_EQ(ca.cuts.count, 1);
    ASSERT_EQ(cb.cuts.count, 1);
    EXPECT_EQ(ca.cuts.items[0]->t, T(0.5));
    EXPECT_EQ(cb.cuts.items[0]->t, T(0.5));
    EXPECT_NE(ca.cuts.items[0]->link.Obj(), cb.cuts.items[0]->link.Obj());
    EXPECT_FALSE(CutSegment<T>::IsShared(*ca.cuts.items[0]));
    // Ends that coincide within tol cut nothing.
    LineSegment<T> c(V(0, 0, 0), V(2, 0, 0));
    CutSegment<T> cc(c), cd(a);
    EXPECT_EQ(cc.IntersectSeg(links, cd, false, 2, tol), 0);
  }
  struct EndCase {
    const char* name;
    int a0, a1, b0, b1;
    bool sameCurve;
    int want;
  };
  // All three pairs meet at (1, 0, 0), so position alone cannot tell them apart. A shared id means
  // the segments are already joined there and need no cut, whether sameCurve is set or not; x2 is
  // another id at the same place, so a is cut at its end and b at its start.
  for (const EndCase& e : {EndCase{"joint of one curve", o, x, x, y, true, 0},
                           EndCase{"one stored point", o, x, x, y, false, 0},
                           EndCase{"two points at one place", o, x, x2, y, false, 1}}) {
    LineSegment<T> a(pts, e.a0, e.a1), b(pts, e.b0, e.b1);
    CutSegment<T> ca(a), cb(b);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, cb, e.sameCurve, 2, tol), e.want) << e.name;
    if (e.want == 1) {
      EXPECT_EQ(Cuts(ca), (std::vector<std::pair<T, const Index*>>{{a.EndT(), links.items[0]}})) << e.name;
      EXPECT_EQ(Cuts(cb), (std::vector<std::pair<T, const Index*>>{{b.StartT(), links.items[0]}})) << e.name;
    } else {
      EXPECT_EQ(ca.cuts.count + cb.cuts.count + links.count, 0) << e.name;
    }
  }
  {  // a list against itself
    LineSegment<T> a(V(0, 0, 0), V(2, 2, 0));
    CutSegment<T> ca(a);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, ca, true, 2, tol), 0);
  }
}

TYPED_TEST(SegIntersect, CurvedPairs) {
  using T = TypeParam;
  using V = Vec3<T>;
  const T tol = this->Tol();
  // Both curves share x(t), and with u = t(1 - t) their heights are 18u and 2 - 18u. They are
  // equal at u = 1/18, so there are two crossings, near t = 0.06 and 0.94, both at y = 1.
  auto arch = Cubic<T>(0, 0, 3, 6, 7, 6, 10, 0);
  auto dip = Cubic<T>(0, 2, 3, -4, 7, -4, 10, 2);
  {  // two crossings; the same pair again adds nothing and counts them again
    CutSegment<T> ca(*arch), cb(*dip);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 2);
    EXPECT_EQ(links.count, 2);
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 2);
    EXPECT_EQ(links.count, 2);
    EXPECT_EQ(ca.cuts.count, 2);
    EXPECT_EQ(cb.cuts.count, 2);
  }
  {  // identical and reversed copies do not cut each other
    auto copy = Cubic<T>(0, 0, 3, 6, 7, 6, 10, 0);
    auto rev = Cubic<T>(10, 0, 7, 6, 3, 6, 0, 0);
    for (NurbsSegment<T>* other : {copy.get(), rev.get()}) {
      CutSegment<T> ca(*arch), cb(*other);
      Container<Index> links;
      EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 0);
      EXPECT_EQ(ca.cuts.count + cb.cuts.count, 0);
    }
  }
  {  // a closed periodic segment of one curve: nothing, also against itself
    auto ring = Curve<T>({V(0, 0, 0), V(4, 0, 0), V(4, 4, 0), V(0, 4, 0)}, 3, true);
    ASSERT_TRUE(ring->closed);
    CutSegment<T> ca(*ring), cb(*ring);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, cb, true, 2, tol), 0);
    EXPECT_EQ(ca.IntersectSeg(links, ca, true, 2, tol), 0);
    EXPECT_EQ(links.count, 0);
  }
  {  // T junction of a curve: its end point on a line
    auto up = Cubic<T>(1, 0, 2, 1, 0, 2, 1, 3);
    LineSegment<T> line(V(0, 0, 0), V(2, 0, 0));
    CutSegment<T> ca(*up), cb(line);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, tol), 1);
    ASSERT_EQ(ca.cuts.count, 1);
    ASSERT_EQ(cb.cuts.count, 1);
    EXPECT_EQ(ca.cuts.items[0]->t, up->StartT());
    EXPECT_NEAR(cb.cuts.items[0]->t, T(0.5), 10 * tol);
  }
}

// A circle of four rational quarter arcs against lines: the analytic crossings, within tol.
TEST(SegIntersect, CircleOfArcsAgainstLines) {
  using V = Vec3<double>;
  const double r = 5, tol = 1e-9;
  Container<BaseSegment<double>> circle;
  NurbsSegment<double>::CircleCS(circle, r);
  ASSERT_EQ(circle.count, 4);
  struct LineCase {
    V a, b;
  };
  for (const LineCase& lc : {LineCase{V(-10, 1, 0), V(10, 1, 0)}, LineCase{V(-10, -7, 0), V(8, 9, 0)},
                             LineCase{V(-2, -10, 0), V(-2, 10, 0)}, LineCase{V(-3, 3.5, 0), V(9, 4.2, 0)}}) {
    LineSegment<double> line(lc.a, lc.b);
    CutSegment<double> cl(line);
    Container<Index> links;
    // Each arc keeps its own cut list, while cl is passed to all four calls and gathers the cuts
    // of the whole circle.
    std::vector<std::unique_ptr<CutSegment<double>>> arcs;
    for (int k = 0; k < circle.count; ++k) {
      arcs.push_back(std::make_unique<CutSegment<double>>(*circle.items[k]));
      arcs.back()->IntersectSeg(links, cl, false, 2, tol);
    }
    // |a + s (b - a)| = r
    const V d = lc.b - lc.a;
    // The crossing condition is A s^2 + B s + C = 0. For the first line d = (20, 0, 0), so A =
    // 400, B = -400 and C = 101 - 25 = 76, and s is about 0.255 and 0.745, which is x = -4.9 and
    // 4.9.
    const double A = d.Dot(d), B = 2 * lc.a.Dot(d), C = lc.a.Dot(lc.a) - r * r;
    const double disc = std::sqrt(B * B - 4 * A * C);
    std::vector<double> want;
    // The smaller root comes first, as A is positive, and the loop below relies on the cuts being
    // in that same order. The last line starts inside the circle, at a distance of about 4.6 from
    // its centre, so its negative root is dropped and one crossing remains.
    for (double s : {(-B - disc) / (2 * A), (-B + disc) / (2 * A)})
      if (s >= 0 && s <= 1) want.push_back(s);
    ASSERT_EQ(cl.cuts.count, int(want.size()));
    for (int j = 0; j < cl.cuts.count; ++j) {
      const V p = lc.a + d * want[j];
      EXPECT_NEAR((cl.cuts.items[j]->Pnt() - p).Length(), 0, tol);
      EXPECT_NEAR(cl.cuts.items[j]->Pnt().Length(), r, tol);
    }
    int arcCuts = 0;
    for (auto& a : arcs) arcCuts += a->cuts.count;
    EXPECT_EQ(arcCuts, int(want.size()));
  }
}

// Cubic against cubic against the dense-polyline oracle, in a principal plane and in space.
TEST(SegIntersect, CubicsAgainstOracle) {
  using V = Vec3<double>;
  const double tol = 1e-9;
  struct Pair {
    std::vector<V> a, b;
  };
  // The last pair is the first curve and its copy raised by 5, which never meet, so the expected
  // list there is empty.
  const std::vector<Pair> pairs = {
      {{V(0, 0, 0), V(3, 6, 0), V(7, 6, 0), V(10, 0, 0)}, {V(0, 2, 0), V(3, -4, 0), V(7, -4, 0), V(10, 2, 0)}},
      {{V(0, 0, 0), V(10, 10, 0), V(0, 10, 0), V(10, 0, 0)}, {V(0, 5, 0), V(12, 3, 0), V(-2, 3, 0), V(10, 6, 0)}},
      {{V(0, 0, 0), V(4, 9, 0), V(6, -9, 0), V(10, 0, 0)}, {V(0, 1, 0), V(10, 1.5, 0), V(0, -1, 0), V(10, -0.5, 0)}},
      {{V(0, 0, 0), V(3, 6, 0), V(7, 6, 0), V(10, 0, 0)}, {V(0, 5, 0), V(3, 11, 0), V(7, 11, 0), V(10, 5, 0)}},
  };
  // The plane of the space case: spanned by e1 and e2 through o.
  const V o(1, -2, 3), e1 = UnitVec(V(1, 1, 0.5)), e2 = UnitVec(CrossVec(e1, V(0.3, -0.2, 1)));
  for (int space = 0; space < 2; ++space) {
    // e1 and e2 are perpendicular unit vectors, so place keeps all distances and proj undoes it;
    // the oracle can then work in two dimensions for both rounds.
    auto place = [&](const V& p) { return space ? o + e1 * p.x + e2 * p.y : p; };
    auto proj = [&](const V& p) {
      const V q = space ? V((p - o).Dot(e1), (p - o).Dot(e2), 0) : p;
      return crossoracle::P2{q.x, q.y};
    };
    for (size_t k = 0; k < pairs.size(); ++k) {
      std::vector<V> pa, pb;
      for (const V& p : pairs[k].a) pa.push_back(place(p));
      for (const V& p : pairs[k].b) pb.push_back(place(p));
      auto a = Curve<double>(pa, 3), b = Curve<double>(pb, 3);
      const auto want = crossoracle::Cross(*a, *b, proj);
      CutSegment<double> ca(*a), cb(*b);
      Container<Index> links;
      const int n = ca.IntersectSeg(links, cb, false, space ? 6 : 2, tol);
      SCOPED_TRACE(testing::Message() << "pair " << k << (space ? " in space" : " in plane 2"));
      EXPECT_EQ(n, int(want.size()));
      ASSERT_EQ(ca.cuts.count, int(want.size()));
      ASSERT_EQ(cb.cuts.count, int(want.size()));
      for (const auto& w : want) {
        double best = 1e300;
        for (int j = 0; j < ca.cuts.count; ++j) best = std::fmin(best, (ca.cuts.items[j]->Pnt() - w.pa).Length());
        EXPECT_LT(best, 1e-7);
      }
    }
  }
}

TEST(SegIntersect, Ray2DRejectsByBubbleAndTellsTheSide) {
  using V = Vec3<double>;
  const double tol = 1e-9;
  LineSegment<double> line(V(0, 0, 0), V(10, 0, 0));
  {
    CutSegment<double> cs(line, 2);
    BRay<double> ray(V(0, 5.5, 0), V(1, 0, 0));  // 5.5 from the centre, radius 5
    V hit;
    EXPECT_FALSE(cs.IntersectRay2D(hit, ray, -1, 2, tol));
    EXPECT_EQ(cs.cuts.count, 0);
  }
  struct SideCase {
    double y;
    e_Orient orient;
    bool want;
  };
  // Each ray starts 3 above or below the line and points at it, so it would reach (4, 0, 0) in all
  // six cases; only orient decides. With -1 both sides count, 0 accepts the ray from below and 1
  // the one from above.
  for (const SideCase& c : {SideCase{3, -1, true}, SideCase{3, 0, false}, SideCase{3, 1, true},
                            SideCase{-3, -1, true}, SideCase{-3, 0, true}, SideCase{-3, 1, false}}) {
    CutSegment<double> cs(line, 2);
    BRay<double> ray(V(4, c.y, 0), V(0, c.y > 0 ? -1 : 1, 0));
    V hit;
    EXPECT_EQ(cs.IntersectRay2D(hit, ray, c.orient, 2, tol), c.want) << "y " << c.y << " orient " << c.orient;
    if (c.want) { EXPECT_NEAR((hit - V(4, 0, 0)).Length(), 0, 1e-12); }
  }
}

// A segment whose end returns to its start, not flagged closed: against itself both ends fold
// into the one cut at its start, which has no partner to be tied to.
TEST(SegIntersect, LoopSegmentAgainstItself) {
  // Here x = 36t(1 - t) and y = 30t(1 - t)(1 - 2t): equal x needs t and 1 - t, whose y have
  // opposite signs, so the curve meets itself only at its two ends.
  auto loop = Cubic<double>(0, 0, 12, 10, 12, -10, 0, 0);
  ASSERT_FALSE(loop->closed);
  CutSegment<double> cs(*loop);
  // With three or more ranges the first and last are not neighbours, yet they touch at (0, 0, 0).
  ASSERT_GE(cs.ranges.count, 3);
  Container<Index> links;
  cs.IntersectSeg(links, cs, true, 2, 1e-9);
  ASSERT_GE(cs.cuts.count, 1);
  EXPECT_EQ(cs.cuts.items[0]->t, loop->StartT());
  for (int j = 0; j < cs.cuts.count; ++j) EXPECT_FALSE(CutSegment<double>::IsShared(*cs.cuts.items[j]));
}

// Coordinates that are not numbers cut nothing and end every loop.
TEST(SegIntersect, NaNCutsNothing) {
  using V = Vec3<double>;
  const double nan = std::nan("");
  LineSegment<double> bad(V(nan, 0, 0), V(1, 1, 0)), line(V(0, 1, 0), V(1, 0, 0));
  auto arch = Cubic<double>(0, 0, 3, 6, 7, 6, 10, 0);
  auto badCubic = Cubic<double>(0, 0, 3, nan, 7, 6, 10, 0);
  for (auto [a, b] : {std::pair<BaseSegment<double>*, BaseSegment<double>*>{&bad, &line},
                      {badCubic.get(), arch.get()}, {arch.get(), badCubic.get()}}) {
    CutSegment<double> ca(*a), cb(*b);
    Container<Index> links;
    EXPECT_EQ(ca.IntersectSeg(links, cb, false, 2, 1e-9), 0);
    EXPECT_EQ(ca.cuts.count + cb.cuts.count + links.count, 0);
  }
}

TEST(SegIntersect, BubbleDivideAndSort) {
  using V = Vec3<double>;
  auto arch = Cubic<double>(0, 0, 3, 6, 7, 6, 10, 0);
  CutSegment<double> cs(*arch);
  const double r0 = cs.ranges.items[0].min, r1 = cs.ranges.items[0].max, q = (r1 - r0) / 4;
  cs.InitializeBubles(0, 2);
  Container<Bubble2Pnt<double>>& L = *cs.bubbles.items[0];
  ASSERT_EQ(L.count, 1);
  EXPECT_DOUBLE_EQ(cs.minRad.items[0], L.items[0]->radius);
  // Each call halves every bubble in place and appends the second half. After two calls the
  // quarters stand in the order 1, 3, 2, 4, which is why index 2 is the second quarter further
  // down.
  cs.DivideBubbles(0);
  cs.DivideBubbles(0);
  ASSERT_EQ(L.count, 4);
  // Halves are appended at the end: the list is out of order until sorted.
  EXPECT_GT(L.items[1]->t0, L.items[2]->t0);
  double smallest = 1e300;
  for (int j = 0; j < L.count; ++j) {
    const Bubble2Pnt<double>& b = *L.items[j];
    V p0, p1;
    arch->CalcPnt(p0, b.t0);
    arch->CalcPnt(p1, b.t1);
    EXPECT_EQ(b.p0, p0);
    EXPECT_EQ(b.p1, p1);
    // Plane 2 leaves out z, so the radius is half the chord measured in x and y.
    EXPECT_DOUBLE_EQ(b.radius, 0.5 * std::hypot(p1.x - p0.x, p1.y - p0.y));
    smallest = std::fmin(smallest, b.radius);
  }
  EXPECT_EQ(cs.minRad.items[0], smallest);
  // Drop the second quarter: sorting merges the runs that still touch.
  L.DeleteFast(2);
  cs.SortBubbles(0, 2);
  // Quarter 1 now has a gap behind it and stays alone, while 3 and 4 touch and become one bubble
  // whose radius is taken from the new chord, not added up.
  ASSERT_EQ(L.count, 2);
  EXPECT_EQ(L.items[0]->t0, r0);
  EXPECT_DOUBLE_EQ(L.items[0]->t1, r0 + q);
  EXPECT_DOUBLE_EQ(L.items[1]->t0, r0 + 2 * q);
  EXPECT_EQ(L.items[1]->t1, r1);
  EXPECT_DOUBLE_EQ(L.items[1]->radius, 0.5 * (L.items[1]->p1 - L.items[1]->p0).Length());
}

}  // namespace

}  // namespace seg_intersect_test
