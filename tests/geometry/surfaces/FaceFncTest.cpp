/*
 * Checks the free functions that flat faces rest on: the normal of a corner or polygon, the inside
 * test for a clockwise 2D triangle, and the mean of a face's points. Inputs are literal
 * coordinates whose results can be worked out by hand. Outputs hold sentinel values before some
 * refused calls, which also fixes what a failing call leaves in its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/containers/DynamicArray.h"

#include "geometry/Points.h"
#include "geometry/surfaces/CalcSurfCentFnc.h"
#include "geometry/surfaces/Triangle.h"
#include "math/CalcSurfNormFnc.h"

namespace face_fnc_test {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

namespace {
DynamicArray<int> Ids(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int v : l) a.Add(v, 8);
  return a;
}
struct Store {
  std::vector<V3> p;
  const V3& Pos(int i) const { return p[i]; }
};
}  // namespace

TEST(CalcSurfNormFnc, CornerNormal) {
  V3 n(9, 9, 9);
  EXPECT_TRUE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(2, 0, 0), V3(0, 3, 0)));
  EXPECT_EQ(n, V3(0, 0, 1));  // the right-handed product of the two legs
  // Legs within 0.0004 rad of parallel or opposite are refused and n keeps its 9s; 0.0006 rad is
  // accepted below, so the cutoff lies between.
  for (double ang : {0.0, 0.0004, M_PI, M_PI - 0.0004}) {
    n = V3(9, 9, 9);
    EXPECT_FALSE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(1, 0, 0), V3(std::cos(ang), std::sin(ang), 0))) << ang;
    EXPECT_EQ(n, V3(9, 9, 9));
  }
  for (double ang : {0.0006, M_PI - 0.0006})
    EXPECT_TRUE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(1, 0, 0), V3(std::cos(ang), std::sin(ang), 0))) << ang;
  EXPECT_FALSE(CalcSurfNormFnc(n, V3(1, 1, 1), V3(1, 1, 1), V3(0, 3, 0)));
  Vec3<float> nf;
  EXPECT_TRUE(CalcSurfNormFnc(nf, Vec3<float>(0, 0, 0), Vec3<float>(0, 0, 1), Vec3<float>(1, 0, 0)));
  EXPECT_EQ(nf, Vec3<float>(0, 1, 0));
  EXPECT_FALSE(CalcSurfNormFnc(nf, Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(-1, 0.0004f, 0)));
}

TEST(CalcSurfNormFnc, PolygonUsesFirstCorner) {
  // L-shaped hexagon: from a convex corner, and from its reflex corner (opposite normal).
  Store s{{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}};
  V3 n;
  EXPECT_TRUE(CalcSurfNormFnc(s, Ids({0, 1, 2, 3, 4, 5}), n));
  EXPECT_EQ(n, V3(0, 0, 1));
  // At point 3 the legs run to point 4 and back to point 2, (0, 1) and (1, 0), so z is 0 * 0 - 1 *
  // 1 = -1.
  EXPECT_TRUE(CalcSurfNormFnc(s, Ids({3, 4, 5, 0, 1, 2}), n));
  EXPECT_EQ(n, V3(0, 0, -1));
  n = V3(5, 5, 5);
  // Too few points zeroes n, whereas the three-point form leaves it untouched on failure.
  EXPECT_FALSE(CalcSurfNormFnc(s, Ids({0, 1}), n));
  EXPECT_EQ(n, V3(0, 0, 0));
}

TEST(IsPntInTriangleFncCw, BandAndWinding) {
  V2 a(0, 0), b(0, 1), c(1, 0);  // clockwise
  struct Case { V2 p; bool want; };
  // A corner and the long side count as inside, with a band outside the edge that takes in 1e-11
  // but not 1e-9.
  for (auto k : {Case{{0.2, 0.2}, true}, Case{{0, 0}, true}, Case{{0.5, 0.5}, true}, Case{{0.5, -1e-11}, true},
                 Case{{0.5, -1e-9}, false}, Case{{1.0 + 1e-9, 0}, false}, Case{{2, 2}, false}})
    EXPECT_EQ(IsPntInTriangleFncCw(k.p, a, b, c), k.want) << k.p.x << "," << k.p.y;
  EXPECT_FALSE(IsPntInTriangleFncCw(V2(0.2, 0.2), a, c, b));  // counter-clockwise
  EXPECT_TRUE(IsPntInTriangleFncCw(Vec2<float>(0.2f, 0.2f), Vec2<float>(0, 0), Vec2<float>(0, 1), Vec2<float>(1, 0)));
}

TEST(CalcSurfCentFnc, MeanOfTheReferencesOwnPositions) {
  // The references name store points 0..2 elsewhere; their own positions count.
  Points<float> store;
  for (int i = 0; i < 3; ++i) store.AddNewPoint(Vec3<float>(100, 100, 100), 3);
  StaticArray<PntP<float>, 3, 3> cps;
  const Vec3<float> own[3] = {{0, 0, 0}, {3, 0, 0}, {0, 6, 3}};
  for (int i = 0; i < 3; ++i) cps.items[i].ChangeCpPnt(own[i], i);
  Vec3<float> c;
  CalcSurfCentFnc(c, cps);
  EXPECT_EQ(c, Vec3<float>(1, 2, 1));
  StaticArray<PntP<double>, 3, 3> two;
  // The mean divides by count, not by the three slots: x is (1 + 3) / 2 = 2, where including the
  // third would give 1004 / 3.
  two.count = 2;
  two.items[0].pos = V3(1, 1, 1);
  two.items[1].pos = V3(3, 5, 7);
  two.items[2].pos = V3(1000, 0, 0);  // beyond the count
  V3 cd;
  CalcSurfCentFnc(cd, two);
  EXPECT_EQ(cd, V3(2, 3, 4));
}

}  // namespace face_fnc_test
