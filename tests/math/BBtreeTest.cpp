#include "math/BBtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "mesh/Pol.h"

namespace b_btree_test {

namespace {

using Tree = BBtree<Pol>;

void AddPol(Container<Pol>& pols, Vec3<double> lo, Vec3<double> hi) {
  Pol& p = pols.AddEmptyM(16);
  p.box.Set2Pnt(lo, hi);
}

std::vector<int> Sorted(const DynamicArray<int>& a) {
  std::vector<int> v(a.items, a.items + a.count);
  std::sort(v.begin(), v.end());
  return v;
}

// Small polygons near a node's middle go down with a half; only those spanning the middle band
// stay: a row of 2000 unit boxes keeps the root's own leaves and a query's visits few.
TEST(BBtree, SmallPolygonsAtTheMiddleGoDown) {
  Container<Pol> row;
  for (int k = 0; k < 2000; ++k) AddPol(row, {double(k), 0, 0}, {k + 0.9, 1, 1});
  Tree t(row);
  int leaves = 0;
  for (int k = 0; k < t.children.count; ++k) leaves += t.children.items[k]->polIndex >= 0;
  EXPECT_LE(leaves, 2);
  DynamicArray<int> out;
  BBox<double> q;
  q.Set2Pnt({1000.2, 0.2, 0.2}, {1000.4, 0.4, 0.4});
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(Sorted(out), std::vector<int>{1000});
}

TEST(BBtree, ShapeOfSmallTrees) {
  Container<Pol> one;
  AddPol(one, {0, 0, 0}, {1, 1, 1});
  Tree t1(one);
  ASSERT_EQ(t1.children.count, 1);
  EXPECT_EQ(t1.polIndex, -1);
  EXPECT_EQ(t1.children.items[0]->polIndex, 0);
  EXPECT_EQ(t1.bubble.axis, 6);

  // Low, high and a middle straddler: children in the order low, high, middle.
  Container<Pol> three;
  AddPol(three, {0, 0, 0}, {1, 1, 0});
  AddPol(three, {9, 0, 0}, {10, 1, 0});
  AddPol(three, {4, 0, 0}, {6, 1, 0});
  Tree t3(three);
  ASSERT_EQ(t3.children.count, 3);
  EXPECT_EQ(t3.children.items[0]->polIndex, 0);
  EXPECT_EQ(t3.children.items[1]->polIndex, 1);
  EXPECT_EQ(t3.children.items[2]->polIndex, 2);

  Container<Pol> stack;
  for (int k = 0; k < 10; ++k) AddPol(stack, {0, 0, 0}, {1, 2, 3});
  Tree ts(stack);
  ASSERT_EQ(ts.children.count, 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(ts.children.items[k]->children.count, 0);

  // A built root ignores a second build.
  ts.InitializeBBtree(three);
  EXPECT_EQ(ts.children.count, 10);

  Container<Pol> none;
  Tree empty(none);
  DynamicArray<int> out;
  BBox<double> q;
  q.Set2Pnt({-100, -100, -100}, {100, 100, 100});
  empty.CalculateOverlapedBBox(out, q, 1);
  EXPECT_EQ(out.count, 0);
}

TEST(BBtree, TouchingBoxAndPickAtTheCentre) {
  Container<Pol> pols;
  AddPol(pols, {0, 0, 0}, {1, 1, 1});
  AddPol(pols, {5, 0, 0}, {6, 1, 1});
  Tree t(pols);
  DynamicArray<int> out;
  BBox<double> q;
  q.Set2Pnt({1, 1, 1}, {2, 2, 2});
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(Sorted(out), std::vector<int>{0});
  out.count = 0;
  t.CalculatePerspectiveEvent(out, BRay<double>({5.5, 0.5, -10}, {0, 0, 1}), Vec3<double>(5.5, 0.5, -20), 0);
  EXPECT_EQ(Sorted(out), std::vector<int>{1});
}

// A caller empties a built tree by dropping the root's children; the tree then answers nothing
// until it is built again, and the rebuilt tree answers in full.
TEST(BBtree, EmptiedRootAnswersNothingUntilRebuilt) {
  Container<Pol> pols;
  for (int k = 0; k < 8; ++k) AddPol(pols, {2.0 * k, 0, 0}, {2.0 * k + 1, 1, 1});
  Tree t(pols);
  BBox<double> q;
  q.Set2Pnt({-1, -1, -1}, {100, 2, 2});
  DynamicArray<int> out;
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(out.count, 8);
  t.polIndex = -1;
  t.children.Reset();
  out.count = 0;
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(out.count, 0);
  t.InitializeBBtree(pols);
  out.count = 0;
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(Sorted(out), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Reference walk for the queries: the same pruning per node, written out here.
template <class Pass>
void Walk(const Tree& n, const Pass& pass, std::vector<int>& out) {
  if (!pass(n)) return;
  if (n.children.count == 0) {
    if (n.polIndex >= 0) out.push_back(n.polIndex);
    return;
  }
  for (int k = 0; k < n.children.count; ++k) Walk(*n.children.items[k], pass, out);
}

TEST(BBtree, RandomSetsAgainstBruteForce) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  for (int iter = 0; iter < 12; ++iter) {
    Container<Pol> pols;
    int n = 1 + int(u(rng) * 600);
    for (int k = 0; k < n; ++k) {
      Vec3<double> c(100 * u(rng), 100 * u(rng), 30 * u(rng));
      double s = u(rng) < 0.1 ? 40 : 3;
      Vec3<double> e(s * u(rng), s * u(rng), s * u(rng));
      AddPol(pols, c - e, c + e);
    }
    Tree t(pols);
    // Emptied and built again in the memory of the first build: the same tree.
    Tree again(pols);
    again.polIndex = -1;
    again.children.Reset();
    again.InitializeBBtree(pols);
    for (int qn = 0; qn < 20; ++qn) {
      Vec3<double> a(110 * u(rng) - 5, 110 * u(rng) - 5, 35 * u(rng)), b(110 * u(rng) - 5, 110 * u(rng) - 5, 35 * u(rng));
      double tol = qn % 3 == 0 ? 0.0 : 2 * u(rng);
      BBox<double> q;
      q.Set2Pnt(a, a + Vec3<double>(8, 8, 8) * u(rng));
      int axis = qn % 6;
      int vi = xpaxis[axis], vj = ypaxis[axis];
      std::vector<int> want3, want2, wantOrtho;
      for (int k = 0; k < n; ++k) {
        const BBox<double>& pb = pols.items[k]->box;
        if (pb.IsBoxOverlap(q, tol)) want3.push_back(k);
        bool in2 = true, inO = true;
        for (int c : {vi, vj}) {
          if (pb.min[c] - tol > q.max[c] || q.min[c] - tol > pb.max[c]) in2 = false;
          if (pb.min[c] - tol > a[c] || a[c] - tol > pb.max[c]) inO = false;
        }
        if (in2) want2.push_back(k);
        if (inO) wantOrtho.push_back(k);
      }
      DynamicArray<int> o3, o2, oo;
      t.CalculateOverlapedBBox(o3, q, tol);
      t.CalculateOverlapedBBox2D(o2, q, vi, vj, tol);
      t.CalculateOrthoEvent(oo, BRay<double>(a, Vec3<double>(0, 0, 1)), axis, tol);
      EXPECT_EQ(Sorted(o3), want3);
      // Callers depend on the order too: the depth-first walk's, and a rebuild's the same.
      std::vector<int> walk3, o3List(o3.items, o3.items + o3.count);
      Walk(t, [&](const Tree& n) { return n.box.IsBoxOverlap(q, tol); }, walk3);
      EXPECT_EQ(o3List, walk3);
      DynamicArray<int> o3Again;
      again.CalculateOverlapedBBox(o3Again, q, tol);
      EXPECT_EQ(std::vector<int>(o3Again.items, o3Again.items + o3Again.count), o3List);
      EXPECT_EQ(Sorted(o2), want2);
      EXPECT_EQ(Sorted(oo), wantOrtho);

      // Sphere queries: the pruned walk exactly, and never a polygon whose own sphere misses.
      Vec3<double> eye = a - Vec3<double>(0, 0, 50), dir = b - eye;
      BRay<double> ray(a, dir);
      auto persp = [&](const BBubble<double>& s) {
        double a2 = std::atan(tol / (eye - ray.origin).Length());
        double a3 = std::atan(s.radius / (eye - s.centre).Length());
        return (s.centre - eye).Angle(ray.dir) < a3 + a2;
      };
      auto seg = [&](const BBubble<double>& s) { return DistPntEdg(s.centre, a, b) <= s.radius + tol; };
      std::vector<int> wantP, wantS;
      Walk(t, [&](const Tree& n) { return persp(n.bubble); }, wantP);
      Walk(t, [&](const Tree& n) { return seg(n.bubble); }, wantS);
      DynamicArray<int> op, os;
      t.CalculatePerspectiveEvent(op, ray, eye, tol);
      t.CalculateOverlapedAbscissa(os, a, b, tol);
      EXPECT_EQ(std::vector<int>(op.items, op.items + op.count), wantP);
      EXPECT_EQ(std::vector<int>(os.items, os.items + os.count), wantS);
      for (int k : wantP) {
        BBubble<double> s;
        s.SetBoxPersp(pols.items[k]->box);
        EXPECT_TRUE(persp(s));
      }
      for (int k : wantS) {
        BBubble<double> s;
        s.SetBoxPersp(pols.items[k]->box);
        EXPECT_TRUE(seg(s));
      }
    }
  }
}

}  // namespace

}  // namespace b_btree_test
