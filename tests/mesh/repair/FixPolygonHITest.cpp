/*
 * Feeds index lists that visit a point more than once to fixPolygonH_I and checks the parts it
 * puts into a mesh. The function returns false when there is nothing to split; otherwise a part's
 * flag tells whether it came out simple. Signed areas about the reference normal +z show that
 * parts keep their facing and cover the right region. A seeded random run adds many lists whose
 * exact result is not known, checking indices and flags instead.
 */
#include "mesh/repair/FixPolygonHI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace fix_polygon_h_i_test {

namespace {

using V3 = Vec3<double>;

// Owns the part lists and frees them when the test ends. The normal must be set before the split,
// as parts are oriented against it.
struct Parts {
  st_MESH mesh;
  Parts() { mesh.normal = V3(0, 0, 1); }
  ~Parts() { freemesh(&mesh); }
  std::vector<int> List(int k) const { return std::vector<int>(mesh.polygons[k], mesh.polygons[k] + mesh.counts[k]); }
};

bool Fix(Parts& out, std::vector<V3>& pts, std::vector<int> list) {
  return fixPolygonH_I(nullptr, list.data(), pts.data(), int(list.size()), int(pts.size()), &out.mesh);
}

bool ListsTwice(const std::vector<int>& l) { return std::set<int>(l.begin(), l.end()).size() != l.size(); }

// Signed area about +z (Newell).
double Area(const std::vector<V3>& pts, const std::vector<int>& l) {
  double a = 0;
  for (size_t k = 0; k < l.size(); ++k) {
    const V3& p = pts[l[k]];
    const V3& q = pts[l[(k + 1) % l.size()]];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

}  // namespace

TEST(FixPolygonHI, SimplePolygonIsLeftAlone) {
  std::vector<V3> pts = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  Parts out;
  // A marker polygon with one point; a count still at 1 shows that nothing was added.
  addpolytomesh(&out.mesh, std::vector<int>{9}.data(), 1, 0, 1);  // untouched on false
  EXPECT_FALSE(Fix(out, pts, {0, 1, 2, 3}));
  EXPECT_EQ(out.mesh.count, 1);
}

TEST(FixPolygonHI, FigureEightBecomesTwoTriangles) {
  std::vector<V3> pts = {V3(0, 0, 0), V3(1, -0.5, 0), V3(1, 0.5, 0), V3(-1, 0.5, 0), V3(-1, -0.5, 0)};
  Parts out;
  ASSERT_TRUE(Fix(out, pts, {0, 1, 2, 0, 3, 4}));
  ASSERT_EQ(out.mesh.count, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(out.mesh.counts[k], 3);
    EXPECT_EQ(out.mesh.flags[k], 1);
    EXPECT_NEAR(Area(pts, out.List(k)), 0.5, 1e-12) << "faces the reference normal";
  }
}

TEST(FixPolygonHI, BridgedHoleGivesSimplePartsCoveringTheRing) {
  // A 4 x 4 square entered at corner 0 over a bridge to a 2 x 2 hole at point 4 and back.
  std::vector<V3> pts = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0),
                         V3(1, 1, 0), V3(3, 1, 0), V3(3, 3, 0), V3(1, 3, 0)};
  Parts out;
  // The hole is walked clockwise as 4, 7, 6, 5, against the outer square, so the parts must add up
  // to 16 - 4 = 12.
  ASSERT_TRUE(Fix(out, pts, {0, 1, 2, 3, 0, 4, 7, 6, 5, 4}));
  double area = 0;
  ASSERT_GE(out.mesh.count, 2);
  for (int k = 0; k < out.mesh.count; ++k) {
    EXPECT_FALSE(ListsTwice(out.List(k))) << "part " << k;
    EXPECT_EQ(out.mesh.flags[k], 1);
    area += Area(pts, out.List(k));
  }
  EXPECT_NEAR(area, 12, 1e-9);
}

TEST(FixPolygonHI, IslandsTouchingAtTwoPointsSeparate) {
  enum { P, X, Q, Y, R, L };
  std::vector<V3> pts = {V3(1, 0, 0), V3(0.8, 1, 0), V3(1, 2, 0), V3(1.2, 1, 0), V3(2, 1, 0), V3(0, 1, 0)};
  Parts out;
  // P and Q both occur twice. The loop P X Q Y runs clockwise inside the counter-clockwise diamond
  // P R Q L, so cutting at P alone would leave one part facing the wrong way. The proper parts are
  // the strips left and right of that loop.
  ASSERT_TRUE(Fix(out, pts, {P, X, Q, Y, P, R, Q, L}));
  ASSERT_EQ(out.mesh.count, 2);
  std::set<std::set<int>> got;
  for (int k = 0; k < 2; ++k) {
    std::vector<int> l = out.List(k);
    got.insert(std::set<int>(l.begin(), l.end()));
    EXPECT_GT(Area(pts, l), 0);
  }
  EXPECT_EQ(got, (std::set<std::set<int>>{{P, X, Q, L}, {P, R, Q, Y}}));
}

// The list runs out along the top edge to a point above it and back twice: no step can split it.
TEST(FixPolygonHI, UnsplittablePartEndsAsItStands) {
  std::vector<V3> pts = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.5, 1.5, 0)};
  Parts out;
  ASSERT_TRUE(Fix(out, pts, {0, 1, 2, 4, 2, 4, 3}));
  // A part that could not be made simple may stay in the mesh, but then its flag must be 0.
  for (int k = 0; k < out.mesh.count; ++k)
    if (out.mesh.flags[k]) { EXPECT_FALSE(ListsTwice(out.List(k))); }
}

TEST(FixPolygonHI, RandomSelfTouchingListsEnd) {
  std::vector<V3> pts;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) pts.push_back(V3(i, j, 0));
  // The fixed seed repeats the same lists on each run, so a reported case number can be
  // reproduced.
  std::mt19937 rng(20261212);
  int split = 0;
  for (int t = 0; t < 1256; ++t) {
    const int n = 4 + int(rng() % 9);
    std::vector<int> l;
    for (int k = 0; k < n; ++k) l.push_back(int(rng() % 16));
    // Copies one entry over another, which makes repeated points more frequent.
    l[rng() % n] = l[rng() % n];
    Parts out;
    if (!Fix(out, pts, l)) continue;
    ++split;
    for (int k = 0; k < out.mesh.count; ++k) {
      std::vector<int> part = out.List(k);
      for (int p : part) ASSERT_TRUE(p >= 0 && p < 16);
      if (out.mesh.flags[k]) { EXPECT_FALSE(ListsTwice(part)) << "case " << t << " part " << k; }
    }
  }
  // Refused lists are skipped above, so this makes sure that enough were really split.
  EXPECT_GT(split, 1000);
}

}  // namespace fix_polygon_h_i_test
