/*
 * Drags a point of a segment to a target and checks which control points move and where the curve
 * ends up. DragFootPnt writes its report into r: the number of moved control points, followed by
 * their indices. Curve builds the test segments, and Moved counts the changes independently
 * against a clone taken beforehand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace seg_drag_test {

namespace {

using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;

std::unique_ptr<NSeg> Curve(std::initializer_list<V3> pts, int p) {
  VectorArray<V3, double> q;
  for (V3 v : pts) q.Add(v, 8);
  auto s = std::make_unique<NSeg>();
  s->AllocSeg(q, nullptr, p, false);
  return s;
}

int Moved(const NSeg& a, const NSeg& b) {
  int n = 0;
  // The weighted coordinates are compared exactly, so the smallest change to a control point
  // counts as a move.
  for (int j = 0; j < a.Count(); ++j) n += a.cp.items[j].pw == b.cp.items[j].pw ? 0 : 1;
  return n;
}

}  // namespace

TEST(SegDrag, TwoPointSegments) {
  LineSegment<double> l(V3(0, 0, 0), V3(2, 0, 0));
  int32_t r[3];
  // The line keeps its length: its end swings round the fixed start towards (0, 3, 0) and stops at
  // distance 2, short of the target.
  l.DragFootPnt(r, V3(0, 3, 0), 0.75, 6, false);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(l.StartCP(), V3(0, 0, 0));
  EXPECT_NEAR((l.EndCP() - V3(0, 2, 0)).Length(), 0, 1e-15);

  NSeg n(V3(0, 0, 0), V3(2, 0, 0));
  n.DragFootPnt(r, V3(1, 1, 5), 0.5, 2, true);  // view along Z: the depth stays
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(n.StartCP(), V3(0, 1, 0));
  EXPECT_EQ(n.EndCP(), V3(2, 1, 0));
}

TEST(SegDrag, CurvePointReachesTarget) {
  struct Case {
    const char* name;
    int degree;
    double t;
    bool dual;
    int wantMoved;
  };
  const V3 target(1.5, 4, 1);
  // At either end of a clamped curve only the end control point has any influence, so even a dual
  // drag moves just one there. Inside the cubic, dual moves two; the quadratic moves one in either
  // mode.
  for (Case c : {Case{"cubic single", 3, 0.4, false, 1}, Case{"cubic dual", 3, 0.4, true, 2},
                 Case{"quadratic dual moves one", 2, 0.3, true, 1}, Case{"cubic at the start", 3, 0.0, false, 1},
                 Case{"cubic dual at the start", 3, 0.0, true, 1}, Case{"cubic at the end", 3, 1.0, false, 1},
                 Case{"polyline at its corner", 1, 0.5, false, 1}}) {
    auto s = c.degree == 1 ? Curve({V3(0, 0, 0), V3(1, 1, 0), V3(3, 0, 0)}, 1)
                           : Curve({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0), V3(4, 2, 0)}, c.degree);
    if (c.degree > 1) s->cp.items[2].ChangeWeight(2.5);  // the move is divided by the rational basis
    std::unique_ptr<NSeg> before(static_cast<NSeg*>(s->Clone()));
    // A table value of 1.0 stands for the end of the curve, whatever its knot range.
    const double t = c.t == 1.0 ? s->EndT() : c.t;
    int32_t r[3];
    s->DragFootPnt(r, target, t, 6, c.dual);
    EXPECT_EQ(r[0], c.wantMoved) << c.name;
    EXPECT_EQ(Moved(*s, *before), c.wantMoved) << c.name;
    V3 p;
    s->CalcPnt(p, t);
    EXPECT_LT((p - target).Length(), 1e-9) << c.name;
    EXPECT_FALSE(s->IsNaN()) << c.name;
  }
}

}  // namespace seg_drag_test
