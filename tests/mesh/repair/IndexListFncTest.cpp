/*
 * Checks the small helpers that clean index lists before a polygon is split, and the growing mesh
 * that collects the parts. Most of them edit the caller's list in place: crack repair shortens it
 * through the count, the degenerate-corner fix rotates it, and the merge rewrites indices but
 * keeps the length. Points count as the same by index or, where an id array is given, by host id.
 * The orientation and planarity tests only judge a list, and are tried on convex shapes and on an
 * L with a reflex corner.
 */
#include "mesh/repair/IndexListFnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mesh/PolyFixtures.h"

namespace index_list_fnc_test {

namespace {

// Puts a flat outline into the plane z = 0, so 2D fixtures can serve the 3D functions.
std::vector<Vec3<double>> Lift(const std::vector<polyfix::P2>& p) {
  std::vector<Vec3<double>> out;
  for (auto& q : p) out.push_back({q.x, q.y, 0});
  return out;
}

std::vector<int> Iota(int n) {
  std::vector<int> v(n);
  for (int k = 0; k < n; ++k) v[k] = k;
  return v;
}

}  // namespace

TEST(IndexListFnc, CrackRepairs) {
  // The name only labels a failure; repairs is the expected return value, which counts repairs and
  // not the entries removed.
  struct Case {
    const char* name;
    std::vector<int> in, out;
    int repairs;
  };
  // W=20 X=10|11 A=1 B=2 Y=12 Z=21.
  const Case cases[] = {
      {"W X A B A X Z", {20, 10, 11, 1, 2, 1, 11, 12, 21}, {20, 10, 11, 12, 21}, 1},
      {"X A B A Y", {20, 11, 1, 2, 1, 12, 21}, {20, 11, 1, 12, 21}, 1},
      {"repeated neighbour", {1, 2, 2, 3}, {1, 2, 3}, 1},
      {"closing repeat", {1, 2, 3, 1}, {1, 2, 3}, 1},
      {"two corners left", {1, 2, 1, 2}, {}, 1},
      {"one point", {5, 5, 5}, {}, 2},
      {"clean", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> l = c.in;
    int n = int(l.size());
    // In the first row the spike 1, 2, 1 and the return over 11 go together as one repair, though
    // four entries disappear. Three equal points take two repairs and leave nothing, since a list
    // reduced to two corners or fewer is emptied.
    EXPECT_EQ(fixPolygonCracks(nullptr, l.data(), &n), c.repairs) << c.name;
    EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + n), c.out) << c.name;
  }
  // With host ids, two indices of one host point are the same point.
  st_GCoreVertex* ids[4] = {reinterpret_cast<st_GCoreVertex*>(8), reinterpret_cast<st_GCoreVertex*>(16),
                            reinterpret_cast<st_GCoreVertex*>(16), reinterpret_cast<st_GCoreVertex*>(24)};
  std::vector<int> l = {0, 1, 2, 3};
  int n = 4;
  // Asked before the repair, which removes the repeat from the list.
  EXPECT_TRUE(checkRepeatedPntInPolygon(ids, l.data(), n));
  EXPECT_EQ(fixPolygonCracks(ids, l.data(), &n), 1);
  // Indices 1 and 2 share an id; the earlier one is dropped and 2 stays.
  EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + n), (std::vector<int>{0, 2, 3}));
}

TEST(IndexListFnc, DegenerateStartAndCollinear) {
  std::vector<Vec3<double>> p = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  std::vector<int> l = {0, 1, 2, 3, 4};  // the first corner (4, 0, 1) is straight
  // Corner 0 at (1, 0) lies on the line from (0, 0) to (2, 0), so the list is rotated by one to
  // begin at a real corner. The outline itself stays the same.
  ASSERT_TRUE(fixDegeneratePoly(l.data(), p.data(), 5));
  EXPECT_EQ(l, (std::vector<int>{1, 2, 3, 4, 0}));
  std::vector<Vec3<double>> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  std::vector<int> ll = {0, 1, 2, 3};
  // With all points on one line there is no corner to start from.
  EXPECT_FALSE(fixDegeneratePoly(ll.data(), line.data(), 4));
  Vec3<double> out;
  EXPECT_FALSE(checkPolygonNormal(line[0], line[1], line[2], out));
  // Here u = (-1, 0, 0) and v = (1, 1, 0), so z of v x u is 1 * 0 - 1 * (-1) = 1.
  ASSERT_TRUE(checkPolygonNormal(p[4], p[0], p[2], out));
  EXPECT_NEAR(out.z, 1, 1e-15);  // v x u, u = a - b, v = c - b
}

TEST(IndexListFnc, PlanarityCountsReflexCornersParallel) {
  auto L = Lift(polyfix::LHexagon());
  auto ids = Iota(6);
  // The reflex corner's normal points the opposite way, which must not count as a bend.
  EXPECT_TRUE(isplanar(L.data(), ids.data(), 6, 1e-6));
  L[4].z = 0.3;
  EXPECT_FALSE(isplanar(L.data(), ids.data(), 6, 0.01));
  // Two points span no plane and are refused.
  EXPECT_FALSE(isplanar(L.data(), ids.data(), 2, 0.01));
}

TEST(IndexListFnc, OrientationTestsHoldForConvexBothWays) {
  for (int n : {3, 4, 7}) {
    std::vector<Vec3<double>> p;
    for (int k = 0; k < n; ++k) p.push_back({std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n), 0.5 * k});
    for (auto& q : p) q.z = 0.1 * q.x + 0.2 * q.y;  // a tilted plane
    auto fw = Iota(n), bw = Iota(n);
    std::reverse(bw.begin(), bw.end());
    EXPECT_TRUE(check_ORIENTAION_POLY_in3D(p.data(), fw.data(), n)) << n;
    // The reversed list turns the other way throughout, and passes because a corner is compared
    // with the list's own turning.
    EXPECT_TRUE(check_ORIENTAION_POLY_in3D(p.data(), bw.data(), n)) << n;
  }
  // Listed from its reflex corner, the L turns overall against its first corner.
  auto L = Lift(polyfix::LHexagon());
  std::vector<int> fromReflex = {3, 4, 5, 0, 1, 2}, fromConvex = Iota(6);
  EXPECT_FALSE(check_ORIENTAION_POLY_in3D(L.data(), fromReflex.data(), 6));
  EXPECT_TRUE(check_ORIENTAION_POLY_in3D(L.data(), fromConvex.data(), 6));
  // The planar test holds for the loop that turns clockwise.
  std::vector<Vec2<double>> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<int> acw = Iota(4), cw = {0, 3, 2, 1};
  EXPECT_FALSE(check_ORIENTAION_POLY_in2D(sq.data(), acw.data(), 4));
  EXPECT_TRUE(check_ORIENTAION_POLY_in2D(sq.data(), cw.data(), 4));
}

TEST(IndexListFnc, MergeCoincidentCorners) {
  std::vector<Vec3<double>> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1 + 5e-11, 1, 0}, {0, 1, 0}};
  std::vector<int> l = Iota(5);
  mergePolyPoints(p.data(), l.data(), 5);
  // Corners 2 and 3 are 5e-11 apart, so index 3 is replaced by 2. The list keeps its five entries,
  // and the repeat is left for a later repair.
  EXPECT_EQ(l, (std::vector<int>{0, 1, 2, 2, 4}));
  st_GCoreVertex* same[5] = {};
  l = Iota(5);
  // All ids are equal here, so no two corners are different host points and no merge is reported.
  // With the distinct ids below, the same positions do give one.
  EXPECT_FALSE(mergePolyPointspntID(same, p.data(), l.data(), 5));
  st_GCoreVertex* ids[5];
  // Distinct values from 8 to 40, standing in for host points.
  for (int k = 0; k < 5; ++k) ids[k] = reinterpret_cast<st_GCoreVertex*>(uintptr_t(8 * (k + 1)));
  EXPECT_TRUE(mergePolyPointspntID(ids, p.data(), l.data(), 5));
  EXPECT_EQ(l[3], 2);
}

TEST(IndexListFnc, MeshGrowsByCallerStep) {
  st_MESH* m = allocmesh(1);
  int tri[3] = {1, 2, 3};
  addpolytomesh(m, tri, 3, 1, 4);
  addpolytomesh(m, tri, 2, 0, 4);
  // The mesh starts with one slot; the second polygon does not fit, and the step of 4 makes it 1 +
  // 4 = 5.
  EXPECT_EQ(m->capacity, 5);
  addpolytomesh(m, tri, 3, 0, 0);  // a caller that promised room still gets a slot
  ASSERT_EQ(m->count, 3);
  EXPECT_EQ(m->counts[1], 2);
  EXPECT_EQ(m->flags[0], 1);
  EXPECT_EQ(m->polygons[2][2], 3);
  // Releases the contents and resets the count but not the struct, which allocmesh took from the
  // heap and which is freed separately.
  freemesh(m);
  EXPECT_EQ(m->count, 0);
  std::free(m);
}

}  // namespace index_list_fnc_test
