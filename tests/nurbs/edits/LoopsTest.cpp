#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EditFixtures.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/Remap.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/FlatSurface.h"
#include "nurbs/edits/Loops.h"

namespace loops_test {

namespace {

using namespace edittest;

using BPD = BranchP<double, Element<double>, NurbsCurve<double>>;
using BPF = BranchP<float, Element<float>, NurbsCurve<float>>;

// A closed cubic curve of one periodic segment round (cx, cy) in the XY plane.
int AddCircle(Nurbs<double>& n, double cx, double cy, double r) {
  DynamicArray<int> ids;
  for (int k = 0; k < 8; ++k) {
    ids.Add(n.pnts.Count(), 8);
    AddPnts(n, {V3(cx + r * std::cos(k * M_PI / 4), cy + r * std::sin(k * M_PI / 4), 0)});
  }
  auto* s = new NurbsSegment<double>(n.pnts, ids, DynamicArray<double>(), 3, true);
  auto* c = new NurbsCurve<double>(n.pnts, s, true);
  c->RefreshClosed();
  return AddElem(n, c);
}

// A square of four line curves (corners anticlockwise from (x0, y0)); returns its first corner id.
int AddSquare(Nurbs<double>& n, double x0, double y0, double side) {
  const int b = n.pnts.Count();
  AddPnts(n, {V3(x0, y0, 0), V3(x0 + side, y0, 0), V3(x0 + side, y0 + side, 0), V3(x0, y0 + side, 0)});
  for (int k = 0; k < 4; ++k) AddCurve(n, {b + k, b + (k + 1) % 4});
  return b;
}

CSys<double> XY() {
  CSys<double> cs;
  cs.AllocPAxisLeft(2);
  return cs;
}

// Per surface its number of loops.
std::vector<int> LoopCounts(const Loops<double>& l) {
  std::vector<int> v;
  for (int i = 0; i < l.surfRuns.count; ++i) v.push_back(l.surfRuns.items[i].count);
  return v;
}

struct LoopsT : EditTest {
  Nurbs<double> n;
  std::vector<int> Build(bool holes) {
    n.AllocPntTopo();
    Loops<double> l(n.elems, n.pnts, XY(), holes, 1e-6);
    return LoopCounts(l);
  }
};

TEST_F(LoopsT, ClosedCurveIsOneSurfaceWithoutItsOwnHole) {
  AddCircle(n, 0, 0, 2);
  n.AllocPntTopo();
  Loops<double> l(n.elems, n.pnts, XY(), true, 1e-6);
  EXPECT_EQ(l.loops.count, 2);
  EXPECT_EQ(LoopCounts(l), std::vector<int>{1});
  Nurbs<double> out;
  const DynamicArray<int> all;
  Remap<double> rm(out.pnts, n.pnts, n.elems, all);
  std::unique_ptr<FlatSurface<double>> f(l.CalcFlatSur(rm, 0));
  ASSERT_EQ(f->loops.count, 1);
  EXPECT_TRUE(f->loops.items[0]->closed);
  EXPECT_NEAR(f->box.max.x, 2, 0.5);
}

TEST_F(LoopsT, ConcentricCirclesGiveARingAndWithoutHolesADisk) {
  AddCircle(n, 0, 0, 4);
  AddCircle(n, 0, 0, 1);
  EXPECT_EQ(Build(true), std::vector<int>{2});
  EXPECT_EQ(Build(false), (std::vector<int>{2, 1}));
}

TEST_F(LoopsT, FreeEndInsideARegionAddsNothingToItsBoundary) {
  const int b = AddSquare(n, 0, 0, 4);
  AddPnts(n, {V3(2, 1, 0)});
  AddCurve(n, {b, n.pnts.Count() - 1});
  n.AllocPntTopo();
  Loops<double> l(n.elems, n.pnts, XY(), false, 1e-6);
  ASSERT_EQ(LoopCounts(l), std::vector<int>{1});
  EXPECT_EQ(l.surfLoops.items[0].branches.count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_NE(l.loopBranches.items[l.surfLoops.items[0].branches.start + k].curI, 4);
}

TEST_F(LoopsT, HoleInsideAHoleBelongsToTheInnerRegion) {
  AddSquare(n, 0, 0, 10);
  AddSquare(n, 2, 2, 6);
  AddSquare(n, 4, 4, 2);
  n.AllocPntTopo();
  Loops<double> l(n.elems, n.pnts, XY(), false, 1e-6);
  ASSERT_EQ(LoopCounts(l), (std::vector<int>{2, 2, 1}));
  // Each region's hole is the square just inside it (the plane's x runs along world -x).
  for (int s = 0; s < 2; ++s) {
    const auto& hole = l.surfLoops.items[l.surfRuns.items[s].start + 1];
    EXPECT_DOUBLE_EQ(hole.box.max.x, -2.0 - 2 * s) << s;
  }
  // With holes, the middle square is a hole, not a region.
  Loops<double> h(n.elems, n.pnts, XY(), true, 1e-6);
  EXPECT_EQ(LoopCounts(h), (std::vector<int>{2, 1}));
}

TEST_F(LoopsT, HoleGoesToTheFirstRegionContainingIt) {
  AddSquare(n, 0, 0, 10);
  AddSquare(n, 0, 0, 10);  // the same outline drawn twice: two regions around one hole
  AddSquare(n, 4, 4, 2);
  EXPECT_EQ(Build(false), (std::vector<int>{2, 1, 1}));
}

TEST_F(LoopsT, EqualTangentsAtANodeAreOrderedBySecondLegs) {
  // Two cubic curves leave point 0 along +X; their second legs turn up and down.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 1, 0), V3(3, 1, 0), V3(2, -1, 0), V3(3, -1, 0)});
  auto add = [&](std::vector<int> ids) {
    DynamicArray<int> a;
    for (int i : ids) a.Add(i, 4);
    return AddElem(n, new NurbsCurve<double>(n.pnts, new NurbsSegment<double>(n.pnts, a, DynamicArray<double>(), 3, false), false));
  };
  const int up = add({0, 1, 2, 3});
  const int down = add({0, 1, 4, 5});
  n.AllocPntTopo();
  DynamicArray<BPD> list;
  const Interval1D run = BPD::AllocFormPnt(list, n.elems, n.pnts, XY(), 0);
  ASSERT_EQ(run.count, 2);
  EXPECT_DOUBLE_EQ(list.items[0].angle, list.items[1].angle);
  EXPECT_EQ(list.items[0].curI, up);
  EXPECT_EQ(list.items[1].curI, down);
}

TEST(BranchP, WindowOnTheFirstAngle) {
  struct Case {
    double a1, a2, b1, b2;
    bool greater;
  };
  // Within the window the second angles decide; outside it the first.
  for (const Case& c : {Case{1, 2, 1 + 5e-11, 1, true}, Case{1, 1, 1 + 5e-11, 2, false},
                        Case{1, 2, 1 + 2e-10, 1, false}, Case{1 + 2e-10, 1, 1, 2, true}}) {
    BPD x, y;
    x.angle = c.a1, x.angle2 = c.a2, y.angle = c.b1, y.angle2 = c.b2;
    EXPECT_EQ(x > y, c.greater) << c.a1 << " " << c.b1;
  }
  BPF x, y;
  x.angle = y.angle = 1.0f;
  x.angle2 = 0.5f, y.angle2 = 0.25f;
  EXPECT_TRUE(x > y);
  y.angle = std::nextafter(1.0f, 2.0f);
  EXPECT_FALSE(x > y);
  BPD a[3];
  a[0].angle = 2, a[1].angle = 1 + 5e-11, a[1].angle2 = 1, a[2].angle = 1, a[2].angle2 = 3;
  SortArray<BPD>(a, 0, 2);
  EXPECT_EQ(a[0].angle2, 1);
  EXPECT_EQ(a[1].angle2, 3);
  EXPECT_EQ(a[2].angle, 2);
}

}  // namespace

}  // namespace loops_test
