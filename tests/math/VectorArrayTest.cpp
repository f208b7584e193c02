/*
 * Pins the results of the point array's geometric queries and edits on small hand-made inputs,
 * mostly at their limits: empty arrays, repeated points, ties and tolerances. The helpers build an
 * array from a literal list and turn index lists into vectors, so that a whole result can be
 * compared at once.
 */
#include "math/VectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vector_array_test {

using V3 = Vec3<double>;
using V2 = Vec2<double>;
using VA3 = VectorArray<V3, double>;
using VA2 = VectorArray<V2, double>;

namespace {
template <class A, class V>
A Make(std::initializer_list<V> l) {
  A a;
  for (const V& v : l) a.Add(v, 4);
  return a;
}
VA3 M3(std::initializer_list<V3> l) { return Make<VA3>(l); }
VA2 M2(std::initializer_list<V2> l) { return Make<VA2>(l); }
std::vector<int> Items(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }
}  // namespace

TEST(VectorArray, ClosedCollinearFlat) {
  EXPECT_TRUE(M3({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}).IsClosed());
  // Two equal points are too few to be closed. The next case shows that the ends are compared
  // exactly: 1e-300 squared underflows to 0, so a test on squared distance would wrongly see a
  // closed loop.
  EXPECT_FALSE(M3({{0, 0, 0}, {0, 0, 0}}).IsClosed());
  EXPECT_FALSE(M3({{0, 0, 0}, {1, 0, 0}, {0, 0, 1e-300}}).IsClosed());

  // Direction counts: the third point lies on the same line but on the other side of the first,
  // and the answer is false.
  EXPECT_FALSE(M3({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}).IsCollinear(0.01));
  EXPECT_TRUE(M3({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}).IsCollinear(0.01));
  EXPECT_TRUE(M3({{0, 0, 0}, {0, 0, 0}, {5, 3, 0}}).IsCollinear(0.01));
  EXPECT_FALSE(M3({{0, 0, 0}, {1, 0, 0}, {5, 0.1, 0}}).IsCollinear(0.01));
  VectorArray<Vec3<float>, float> f;
  f.Add(Vec3<float>(0, 0, 0), 3);
  f.Add(Vec3<float>(1, 0, 0), 3);
  f.Add(Vec3<float>(2, 0.001f, 0), 3);
  EXPECT_TRUE(f.IsCollinear(0.01f));

  VA3 sq = M3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // The result has three values: 0 for flat, 1 for not flat and -1 when the points span no plane,
  // as with points on a line, fewer than three points or points closer together than the
  // tolerance.
  EXPECT_EQ(sq.IsFlatness(0.001), 0);
  sq[2].z = 0.01;
  EXPECT_EQ(sq.IsFlatness(0.001), 1);
  EXPECT_EQ(M3({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}).IsFlatness(0.001), -1);
  EXPECT_EQ(M3({{0, 0, 0}, {0.0001, 0, 0}, {0, 0.0001, 0}}).IsFlatness(0.001), -1);
  EXPECT_EQ(M3({{0, 0, 0}, {1, 0, 0}}).IsFlatness(0.001), -1);
  // A tilted plane, as a brute-force oracle would see it.
  VA3 tilt = M3({{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {0.5, 0.25, 0.75}});
  // The points satisfy z = x + y. Raising one by 0.01 puts it 0.01 / sqrt(3), about 0.0058, off
  // that plane, which is above 0.001.
  EXPECT_EQ(tilt.IsFlatness(1e-9), 0);
  tilt[4].z += 0.01;
  EXPECT_EQ(tilt.IsFlatness(0.001), 1);
}

TEST(VectorArray, NearestAndCornerPoints) {
  EXPECT_EQ(VA2().FindNearestPnt(V2(0, 0)), -1);
  EXPECT_EQ(M2({{5, 5}}).FindNearestPnt(V2(0, 0)), 0);
  // On equal distances the lowest index wins.
  EXPECT_EQ(M2({{1, 0}, {-1, 0}}).FindNearestPnt(V2(0, 0)), 0);
  EXPECT_EQ(M3({{3, 0, 0}, {0, 0, 1}, {0, 0, -1}}).FindNearestPnt(V3(0, 0, 0)), 1);
  VA2 p = M2({{0, 0}, {4, 1}, {1, 3}});
  EXPECT_EQ(p.FindCornerPoint2D(e_Corn4(2)), 1);
  EXPECT_EQ(p.FindCornerPoint2D(e_Corn4(0)), 0);
  EXPECT_EQ(p.FindCornerPoint2D(e_Corn4(3)), 2);
  // A value outside 0 to 3 still gives index 0; only the empty array gives -1.
  EXPECT_EQ(p.FindCornerPoint2D(e_Corn4(7)), 0);
  EXPECT_EQ(VA2().FindCornerPoint2D(e_Corn4(1)), -1);

  DynamicArray<int> ids;
  ids.Add(1, 2);
  // Only listed indices turn, counterclockwise about the origin: (4, 1) becomes (-1, 4), and point
  // 2 stays exactly as it was.
  p.AritmeticRotAcw(M_PI / 2, ids);
  EXPECT_NEAR(p[1].x, -1, 1e-12);
  EXPECT_NEAR(p[1].y, 4, 1e-12);
  EXPECT_EQ(p[2], V2(1, 3));
}

TEST(VectorArray, FixScratchOnePass) {
  VA3 a = M3({{0, 0, 0}, {1, 0, 0}, {0.5, 0.01, 0}, {2, 0, 0}});
  // At point 1 the path doubles back: its two edges enclose about 0.01 / 0.5 = 0.02 radians, under
  // the limit of 0.1, so the point is dropped.
  a.FixScratch(0.1);
  ASSERT_EQ(a.count, 3);
  EXPECT_EQ(a[1], V3(0.5, 0.01, 0));
  // A repeated point has the corner angle pi and stays; two spikes in a row: only the first goes.
  VA3 b = M3({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  b.FixScratch(0.1);
  EXPECT_EQ(b.count, 4);
  VA3 c = M3({{0, 0, 0}, {5, 0, 0}, {1, 0.01, 0}, {4, 0.02, 0}, {6, 0, 0}});
  c.FixScratch(0.1);
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c[1], V3(1, 0.01, 0));
}

TEST(VectorArray, Find3DifferentNormals) {
  DynamicArray<int> out;
  EXPECT_EQ(M3({{0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}}).Find3DifferentNormals(out), 3);
  EXPECT_EQ(Items(out), (std::vector<int>{0, 2, 4}));
  // The zero vector is skipped, and an opposite direction counts as a different normal. The index
  // list is replaced on each call, not extended.
  EXPECT_EQ(M3({{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}}).Find3DifferentNormals(out), 3);
  EXPECT_EQ(Items(out), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(M3({{0, 0, 1}, {0, 1, 0}, {0, 0, 3}}).Find3DifferentNormals(out), 2);
  EXPECT_EQ(Items(out), (std::vector<int>{0, 1}));
  EXPECT_EQ(M3({{0, 0, 1}, {0, 0, 2}}).Find3DifferentNormals(out), 1);
  EXPECT_EQ(Items(out), (std::vector<int>{0}));
  // Empty input still reports one normal with index 0, so a caller has to check the array's count
  // before using that index.
  EXPECT_EQ(VA3().Find3DifferentNormals(out), 1);
  EXPECT_EQ(Items(out), (std::vector<int>{0}));
}

}  // namespace vector_array_test
