/*
 * Exercises axis-aligned boxes in 3D and 2D and the bounding spheres and circles derived from
 * them. Boxes are filled from point arrays, stores, id lists or two corners, then queried for
 * overlap, cage points and the enclosing box of a list. Expected values are small enough to be
 * exact in floating point, so most checks use plain equality.
 */
#include "math/BBox.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"

namespace b_box_test {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

namespace {
// A store with the one query the boxes read.
struct PosList {
  std::vector<V3> p;
  int Count() const { return int(p.size()); }
  const V3& Pos(int i) const { return p[i]; }
};
DynamicArray<int> IdList(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int v : l) a.Add(v, 4);
  return a;
}
DynamicArray<BBox2D<double>> BoxList(std::initializer_list<BBox2D<double>> l) {
  DynamicArray<BBox2D<double>> a;
  for (const auto& b : l) a.Add(b, 4);
  return a;
}
}  // namespace

TEST(BBox, AccumulationAndEmptySets) {
  BBox<double> b;
  EXPECT_FALSE(b.valid);
  // The inverted extremes let the first added point replace both min and max. The box already
  // counts as valid here, before it holds a point.
  b.SetAccumStart();
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.min.x, DBL_MAX);
  EXPECT_EQ(b.max.z, -DBL_MAX);
  b.AddPnt(V3(1, -2, 3));
  EXPECT_EQ(b.min, V3(1, -2, 3));
  EXPECT_EQ(b.max, V3(1, -2, 3));

  V3 pts[3] = {{0, 5, 1}, {2, -1, 1}, {1, 1, 7}};
  b.Set(pts, 3);
  EXPECT_EQ(b.min, V3(0, -1, 1));
  EXPECT_EQ(b.max, V3(2, 5, 7));
  // Empty input, by array or by store, must leave the earlier box and its valid flag untouched.
  BBox<double> keep = b;
  b.Set(pts, 0);
  EXPECT_TRUE(b.IsBoxEqual(keep));
  EXPECT_TRUE(b.valid);
  b.Set(PosList{});
  EXPECT_TRUE(b.IsBoxEqual(keep));
  b.Set(PosList{{V3(9, 9, 9), V3(8, 10, 9)}});
  EXPECT_EQ(b.min, V3(8, 9, 9));
  // Ids 2 and 0 skip the point (8, 10, 9), so max.y is 9 rather than 10.
  b.Set(PosList{{V3(9, 9, 9), V3(8, 10, 9), V3(0, 0, 0)}}, IdList({2, 0}));
  EXPECT_EQ(b.min, V3(0, 0, 0));
  EXPECT_EQ(b.max, V3(9, 9, 9));

  BBox<float> f;
  f.SetAccumStart();
  EXPECT_EQ(f.min.x, FLT_MAX);
  f.Set2Pnt(Vec3<float>(3, 0, -1), Vec3<float>(1, 2, 5));
  EXPECT_EQ(f.min, Vec3<float>(1, 0, -1));
  EXPECT_EQ(f.max, Vec3<float>(3, 2, 5));

  // NaN compares unequal to itself, so such a box does not even equal itself.
  BBox<double> nan;
  nan.Set2Pnt(V3(NAN, 0, 0), V3(1, 1, 1));
  EXPECT_FALSE(nan.IsBoxEqual(nan));
}

TEST(BBox, OverlapWithTolerance) {
  BBox<double> a, b;
  a.Set2Pnt(V3(0, 0, 0), V3(1, 1, 1));
  b.Set2Pnt(V3(1, 0, 0), V3(2, 1, 1));
  EXPECT_TRUE(a.IsBoxOverlap(b, 0));  // shared face
  // The gap is now 0.5. The tolerance counts once for the pair: widening both boxes by 0.49 would
  // wrongly close it.
  b.Move(V3(0.5, 0, 0));
  EXPECT_TRUE(a.IsBoxOverlap(b, 0.5));
  EXPECT_FALSE(a.IsBoxOverlap(b, 0.49));
  EXPECT_FALSE(b.IsBoxOverlap(a, 0.49));
  EXPECT_TRUE(a.IsPntInside(V3(1.1, 0.5, 0.5), 0.1));
  EXPECT_FALSE(a.IsPntInside(V3(1.2, 0.5, 0.5), 0.1));
  BBox<double> c = a;
  c.AddBox(b);
  EXPECT_EQ(c.max, V3(2.5, 1, 1));
  EXPECT_EQ(c.min, V3(0, 0, 0));

  BBox2D<double> p, q;
  p.Set2Pnt(V2(0, 0), V2(1, 1));
  q.Set2Pnt(V2(1.5, 0), V2(2, 1));
  EXPECT_TRUE(p.IsBoxOverlap(q, 0.5));
  EXPECT_FALSE(p.IsBoxOverlap(q, 0.49));
}

TEST(BBox2D, CageAndExpandPivot) {
  BBox2D<double> b;
  b.SetPntArray(nullptr, 0);
  EXPECT_TRUE(b.valid);
  V2 pts[3] = {{0, 0}, {4, 1}, {1, 2}};
  b.SetPntArray(pts, 3);
  EXPECT_EQ(b.min, V2(0, 0));
  EXPECT_EQ(b.max, V2(4, 2));
  // Indices 0 to 3 are the corners from min round through (4, 0), 4 to 7 the side midpoints in the
  // same order, and 8 the centre.
  std::vector<V2> want = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {2, 0}, {4, 1}, {2, 2}, {0, 1}, {2, 1}};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(b.CalcCagePnt(c), want[c]) << "cage " << c;

  // Growing keeps the cage point fixed, and the size grows by v (2v at the centre).
  for (int c = 0; c < 9; ++c) {
    BBox2D<double> g = b;
    g.ExpandPivot(V2(1, 2), c);
    EXPECT_EQ(g.CalcCagePnt(c), b.CalcCagePnt(c)) << "cage " << c;
    // The 4 x 2 box becomes 5 x 4 for a corner or side pivot and 6 x 6 for the centre.
    double k = c == 8 ? 2 : 1;
    EXPECT_EQ(g.max.x - g.min.x, 4 + k * 1) << "cage " << c;
    EXPECT_EQ(g.max.y - g.min.y, 2 + k * 2) << "cage " << c;
  }
  BBox2D<double> g = b;
  // An index past the nine cage points changes nothing.
  g.ExpandPivot(V2(1, 2), 9);
  EXPECT_EQ(g.min, b.min);
  EXPECT_EQ(g.max, b.max);
}

TEST(BBox2D, FindIsland) {
  auto box = [](double x0, double y0, double x1, double y1) {
    BBox2D<double> b;
    b.Set2Pnt(V2(x0, y0), V2(x1, y1));
    return b;
  };
  EXPECT_EQ(BBox2D<double>::FindIsland(BoxList({box(0, 0, 1, 1)})), 0);
  // An empty list also answers 0, so the result alone does not prove that a box exists.
  EXPECT_EQ(BBox2D<double>::FindIsland(BoxList({})), 0);
  EXPECT_EQ(BBox2D<double>::FindIsland(BoxList({box(1, 1, 2, 2), box(0, 0, 5, 5), box(3, 3, 4, 4)})), 1);
  // Of two equal boxes the later one wins.
  EXPECT_EQ(BBox2D<double>::FindIsland(BoxList({box(0, 0, 5, 5), box(0, 0, 5, 5)})), 1);
  // Larger in one direction only: does not replace.
  EXPECT_EQ(BBox2D<double>::FindIsland(BoxList({box(0, 0, 5, 5), box(1, -1, 4, 9)})), 0);
}

TEST(BBubble, OrthoPerspAndDistances) {
  BBox<double> b;
  b.Set2Pnt(V3(0, 0, 0), V3(2, 4, 6));
  BBubble<double> u;
  EXPECT_EQ(u.axis, -1);
  // Axis 2 leaves out z: half extents 1 and 2 give 1 + 4 = 5. Axis 0 leaves out x: 4 + 9 = 13.
  // Axis 7 is stored as 6 and uses all three: 1 + 4 + 9 = 14.
  u.SetBox(b, 2);
  EXPECT_EQ(u.centre, V3(1, 2, 3));
  EXPECT_EQ(u.radiusSq, 5);
  u.SetBox(b, 0);
  EXPECT_EQ(u.radiusSq, 13);
  u.SetBox(b, 7);
  EXPECT_EQ(u.axis, 6);
  EXPECT_EQ(u.radiusSq, 14);

  // Axis 5 also ignores z, so the length of 100 does not matter: half extents 3 and 4 give radius
  // 5.
  u.Set2Pnt(V3(0, 0, 0), V3(6, 8, 100), 5);
  EXPECT_EQ(u.axis, 5);
  EXPECT_EQ(u.radius, 5);
  EXPECT_EQ(u.radiusSq, 25);
  auto [nearD, farD] = u.CalcDistMinMaxXY(u.centre);
  EXPECT_EQ(nearD, -5);
  EXPECT_EQ(farD, 5);
  // The point is 10 from the centre in x, giving 10 - 5 and 10 + 5; its z plays no part. Inside
  // the circle the near distance is negative, as above.
  auto d = u.CalcDistMinMaxXY(V3(3 + 10, 4, -50));
  EXPECT_EQ(d.first, 5);
  EXPECT_EQ(d.second, 15);
  u.Set2Pnt(V3(0, 0, 0), V3(2, 3, 6), 6);
  EXPECT_EQ(u.axis, 6);
  EXPECT_DOUBLE_EQ(u.radius, 3.5);
}

TEST(BBox2D, FromFixedCornerArray) {
  StaticArray<V2, 5, 5> g;
  // The last point repeats the first, as in a closed outline, and does not affect the extremes.
  V2 pts[5] = {{1, 1}, {-2, 3}, {0, 0}, {4, -1}, {1, 1}};
  for (int i = 0; i < 5; ++i) g[i] = pts[i];
  BBox2D<double> b(g);
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.min, V2(-2, -1));
  EXPECT_EQ(b.max, V2(4, 3));
}

}  // namespace b_box_test
