#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "OpsFixtures.h"
#include "mesh/ops/MeshRepair.h"

namespace polys_repair_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;

namespace {

// Letters name points; each letter gets its own position.
DynamicArray<int> Letters(const std::string& s) {
  DynamicArray<int> l;
  for (char c : s) l.Add(c - 'A', 8);
  return l;
}

struct CrackCase {
  const char* in;
  const char* out;
  int result;
  std::vector<int> kept;  // positions of the input that survive, in order
};

}  // namespace

TEST(MeshRepair, CracksAreRemovedWithTheirUvPositions) {
  const CrackCase cases[] = {
      {"ABCBD", "ABD", 1, {0, 3, 4}},
      {"ABCDCBE", "ABE", 1, {0, 5, 6}},
      {"XABCBAY", "XAY", 1, {0, 5, 6}},
      {"BAXYZA", "AXYZ", 1, {1, 2, 3, 4}},  // the tip at the wrap
      {"ABCDDCBE", "ABE", 2, {0, 6, 7}},    // the repeat, then the crack
      {"ABAC", "", 2, {}},                  // two tips
      {"AABCD", "ABCD", 1, {1, 2, 3, 4}},
      {"ABCDE", "ABCDE", 0, {0, 1, 2, 3, 4}},
  };
  for (const CrackCase& c : cases) {
    FaceStore s;
    Polys m(s);
    for (int k = 0; k < 26; ++k) NewPnt(m, V3(std::cos(k), std::sin(k), 0));
    DynamicArray<int> list = Letters(c.in);
    ASSERT_TRUE(m.AddPol(list, 4));
    m.pols.items[0]->points = list;  // as given, repeats included
    // UV value k at corner k, so the surviving values are the surviving input positions.
    UVMapD& map = *m.uvMaps.Map(m.uvMaps.AddEmptyMap("uv", 0));
    map.AddEmptyUVPol(list.count, 4);
    for (int k = 0; k < list.count; ++k) map.pols.items[0]->items[k] = map.AddValue(V2(k, 0), 8);
    m.topoPol.AllocPntPolI();
    m.pols.items[0]->Alloc2d();

    DynamicArray<int> bare = Letters(c.in);
    EXPECT_EQ(FixPolygonCrack<int>(nullptr, bare), c.result) << c.in;
    EXPECT_EQ(meshfix::Vec(bare), meshfix::Vec(Letters(c.out))) << c.in;

    EXPECT_EQ(m.FixPolygonCracksUV(0), c.result) << c.in;
    EXPECT_EQ(List(m, 0), meshfix::Vec(Letters(c.out))) << c.in;
    const DynamicArray<int>& uv = *map.pols.items[0];
    std::vector<int> got;
    for (int k = 0; k < uv.count; ++k) got.push_back(int(map.values.items[uv.items[k]].x));
    EXPECT_EQ(got, c.kept) << c.in;
    if (c.result != 0) {
      EXPECT_FALSE(m.topoPol.IsAlloc()) << c.in << ": the table no longer matches";
      EXPECT_EQ(m.pols.items[0]->pol2d.object, nullptr) << c.in;
    }
  }
  DynamicArray<int> lead = Letters("AABCD"), removed;
  FixPolygonCrack<int>(&removed, lead);
  EXPECT_EQ(meshfix::Vec(removed), std::vector<int>{0});
}

TEST(MeshRepair, GeometricCrackTurningBackIsRemoved) {
  FaceStore s;
  Polys m(s);
  // A square with a spike out to (3, 0.5) and back along the same line: the tip and the point
  // before it go.
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.5, 0), V3(3, 0.5, 0), V3(1.5, 0.5, 0), V3(1, 1, 0), V3(0, 1, 0)});
  TagUv(m);
  EXPECT_EQ(m.FixPolygonCracksUV_angle(0, 1e-6), 2);
  EXPECT_EQ(List(m, 0), (std::vector<int>{0, 1, 4, 5, 6}));
  ExpectUvAligned(m);
}

TEST(MeshRepair, MergePolyPointsKeepsUvInStep) {
  const double tol = 0.01;
  {  // an adjacent near point goes, a far near point takes the first index without being counted
    FaceStore s;
    Polys m(s);
    AddLoop(m, {V3(0, 0, 0), V3(0.01, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0.005, -0.005, 0.01), V3(0, 1, 0)});
    TagUv(m);
    EXPECT_EQ(m.MergePolyPointsUV(0, tol), 1);
    EXPECT_EQ(List(m, 0), (std::vector<int>{0, 2, 3, 0, 5}));
    const UVMapD& map = *m.uvMaps.items[0];
    EXPECT_EQ(map.pols.items[0]->count, 5);
    EXPECT_DOUBLE_EQ(map.values.items[map.pols.items[0]->items[3]].x, 0.105) << "the UV of the re-pointed corner stays";
  }
  {  // a last point within tol of the first is removed
    FaceStore s;
    Polys m(s);
    AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.01, 0.01, -0.01)});
    TagUv(m);
    EXPECT_EQ(m.MergePolyPointsUV(0, tol), 1);
    EXPECT_EQ(List(m, 0), (std::vector<int>{0, 1, 2, 3}));
    ExpectUvAligned(m);
  }
  // A long outline is searched by a sweep, not pair by pair: near entries far apart in the list,
  // near neighbours, or none at all.
  struct LongCase {
    int near, to;  // entry near is moved within tol of entry to; -1: none
    int result;
  };
  for (const LongCase c : {LongCase{35, 3, 0}, LongCase{18, 17, 1}, LongCase{-1, -1, 0}}) {
    FaceStore s;
    Polys m(s);
    std::vector<V3> ring;
    for (int k = 0; k < 40; ++k) ring.push_back(V3(10 * std::cos(0.157 * k), 10 * std::sin(0.157 * k), 0));
    if (c.near >= 0) ring[size_t(c.near)] = ring[size_t(c.to)] + V3(0.004, -0.006, 0.002);
    DynamicArray<int> l;
    for (const V3& p : ring) l.Add(NewPnt(m, p), 8);
    ASSERT_TRUE(m.AddPol(l, 8));
    std::vector<int> want;
    for (int k = 0; k < 40; ++k)
      if (k != c.near || c.result == 0) want.push_back(k == c.near ? c.to : k);
    EXPECT_EQ(m.MergePolyPointsUV(0, tol), c.result) << c.near;
    EXPECT_EQ(List(m, 0), want) << c.near;
  }
}

TEST(MeshRepair, DegenerateStartRotatesOrIsReported) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0.5, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)});  // straight first corner
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});                              // all in a line
  TagUv(m);
  bool degenerate = true;
  EXPECT_TRUE(m.FixDegeneratePolyUV(0, degenerate));
  EXPECT_FALSE(degenerate);
  EXPECT_EQ(List(m, 0), (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_FALSE(m.FixDegeneratePolyUV(1, degenerate));
  EXPECT_TRUE(degenerate);
  EXPECT_EQ(List(m, 1), (std::vector<int>{5, 6, 7}));
  ExpectUvAligned(m);
}

TEST(MeshRepair, FixPolysTalliesAndListsWithoutRemoving) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});                      // fine
  AddLoop(m, {V3(0, 0, 1), V3(0.001, 0, 1), V3(1, 0, 1)});                  // merged to 2 points
  const int a = NewPnt(m, V3(0, 0, 2)), b = NewPnt(m, V3(2, 0, 2)), c = NewPnt(m, V3(2, 2, 2)), d = NewPnt(m, V3(0, 2, 2));
  AddIds(m, {a, b, c, d, c});                                                // a crack at the end
  AddLoop(m, {V3(0, 0, 3), V3(1, 0, 3), V3(2, 0, 3)});                      // no usable corner
  TagUv(m);
  DynamicArray<int> invalid = Ids({9}), fixed = Ids({9});
  st_FIXPOLYS t;
  t.pnt0 = 5;
  m.FixPolysUV(invalid, fixed, t, 0.01);
  EXPECT_EQ(m.pols.count, 4);
  EXPECT_EQ(t.pnt0, 0);
  EXPECT_EQ(t.pnt1, 0);
  EXPECT_EQ(t.pnt2, 1);
  EXPECT_EQ(t.redundant, 1);
  EXPECT_EQ(t.scratch, 1);
  EXPECT_EQ(t.degenerate, 0);
  EXPECT_EQ(t.invalid, 1);
  EXPECT_EQ(meshfix::Vec(invalid), (std::vector<int>{1, 3}));
  EXPECT_EQ(meshfix::Vec(fixed), (std::vector<int>{2}));
  EXPECT_EQ(List(m, 2), (std::vector<int>{a, b, c}));
  ExpectUvAligned(m);
  EXPECT_STREQ(kFixPolysLabels[2], "Remove 2 point polygon:");
}

// ---------------------------------------------------------------- join

TEST(MeshJoin, WeldsNearPointsAndKeepsTheFirstOfEqualPolygons) {
  FaceStore s;
  Polys m(s);
  const double e = 1e-4;
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddLoop(m, {V3(1 + e, -e, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1 - e, 1 + e, 0)});
  AddLoop(m, {V3(e, e, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});  // the first one again
  for (int i = 0; i < 3; ++i) m.pols.items[i]->elem = 10 * i;
  TagUv(m);
  EXPECT_GT(m.Join(1e-3), 0);
  ASSERT_EQ(m.pols.count, 2);
  EXPECT_EQ(m.pols.items[0]->elem, 0) << "the first of equal polygons stays";
  EXPECT_EQ(m.pols.items[1]->elem, 10);
  EXPECT_EQ(List(m, 1), (std::vector<int>{1, 5, 6, 2}));
  ExpectUvAligned(m, 2e-4);
  EXPECT_TRUE(m.topoPol.IsAlloc());
  DynamicArray<PPI> at;
  m.topoPol.PntIncidPolys(1, at);
  EXPECT_EQ(at.count, 2) << "the table describes the joined mesh";
  EXPECT_EQ(m.Join(1e-3), 0) << "a joined mesh has nothing left to change";
}

TEST(MeshJoin, PolygonListedTwiceAsRedundantIsRemovedOnce) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddIds(m, {2, 3, 0, 1});
  AddIds(m, {0, 1, 2, 3});
  TagUv(m);
  m.topoPol.AllocPntPolI();
  DynamicArray<int> same;
  m.CalculateRedundantPol(same, 0);
  EXPECT_EQ(same.count, 8) << "each copy is met at each of its four points";
  EXPECT_EQ(m.Join(1e-6), 2);
  EXPECT_EQ(m.pols.count, 1);
  ExpectUvAligned(m);
}

namespace {

// A jittered grid of quads with copies listed from another corner, collapsing triangles and
// cracked triangles, all within tol of each other where they should weld.
void RandomJoinMesh(Polys& m, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> jit(-4e-4, 4e-4);
  std::uniform_int_distribution<int> pick(0, 9);
  const int n = 4 + seed % 3;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      auto p = [&](double px, double py) { return V3(px + jit(g), py + jit(g), 0); };
      const int kind = pick(g);
      if (kind == 0) {
        const int a = NewPnt(m, p(x, y)), b = NewPnt(m, p(x + 1, y)), c = NewPnt(m, p(x + 1, y + 1)),
                  d = NewPnt(m, p(x + 1.5, y + 1.5));
        AddIds(m, {a, b, c, d, c});
      } else {
        AddLoop(m, {p(x, y), p(x + 1, y), p(x + 1, y + 1), p(x, y + 1)});
        if (kind == 1) AddLoop(m, {p(x + 1, y + 1), p(x, y + 1), p(x, y), p(x + 1, y)});
        if (kind == 2) AddLoop(m, {p(x, y), p(x, y), p(x, y)});
      }
    }
  TagUv(m);
}

}  // namespace

TEST(MeshJoin, RandomMeshesWithDuplicatesKeepUvListsAligned) {
  for (unsigned run = 0; run < 20; ++run) {
    FaceStore s;
    Polys m(s), ref(s);
    RandomJoinMesh(m, run);
    RandomJoinMesh(ref, run);
    const int changed = m.Join(1e-3);
    EXPECT_EQ(ref.Join(1e-3, false), changed) << "run " << run;
    ASSERT_EQ(m.pols.count, ref.pols.count) << "run " << run << ": the box tree leaves the mesh all pairs leave";
    for (int i = 0; i < m.pols.count; ++i) EXPECT_EQ(List(m, i), List(ref, i)) << "run " << run;
    ExpectUvAligned(m, 1e-3);
    for (int i = 0; i < m.pols.count; ++i) EXPECT_GE(m.pols.items[i]->points.count, 3);
    for (int i = 0; i < m.pols.count; ++i)
      for (int j = i + 1; j < m.pols.count; ++j) {
        std::vector<int> a = List(m, i), b = List(m, j);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_NE(a, b) << "run " << run << ": polygons " << i << " and " << j << " are equal";
      }
  }
}

TEST(BTopoUnify, OutlineOfAFanWithAnInnerPoint) {
  FaceStore s;
  Polys m(s);
  // Four quads round the centre point 4 of a 3 x 3 grid: the outline has no centre.
  for (int k = 0; k < 9; ++k) NewPnt(m, V3(k % 3, k / 3, 0));
  AddIds(m, {0, 1, 4, 3});
  AddIds(m, {1, 2, 5, 4});
  AddIds(m, {4, 5, 8, 7});
  AddIds(m, {3, 4, 7, 6});
  m.topoPol.AllocPntPolI();
  DynamicArray<int> outline, polys = Ids({0, 1, 2, 3});
  m.topoPol.UnifyPolys(outline, polys, nullptr);
  EXPECT_EQ(meshfix::Vec(outline), (std::vector<int>{0, 1, 2, 5, 8, 7, 6, 3}));
  polys = Ids({0, 2});  // not edge-connected: only the first
  m.topoPol.UnifyPolys(outline, polys, nullptr);
  EXPECT_EQ(meshfix::Vec(outline), (std::vector<int>{0, 1, 4, 3}));
}

}  // namespace polys_repair_test
