/*
 * Feeds lists of point ids to LwPolygon and checks the loops, the surface normal and the box built
 * from them. A test first adds its points to the fixture's store, so ids count from 0 in the order
 * of the Add calls, and then reads a list into an island over that store. LoopsOf brings the
 * result into a form that ignores where a loop starts but not which way it turns.
 */
#include "host/LwPolygon.h"

#include <gtest/gtest.h>

#include <vector>

namespace lw_polygon_test {

namespace {

using Loop = std::vector<int>;

// The loop rotated to start at its smallest id, so loops compare as cyclic lists.
Loop Cyclic(Loop l) {
  // Rotating keeps the direction, so a reversed loop still compares unequal: 2 0 1 becomes 0 1 2,
  // while 2 1 0 becomes 0 2 1.
  std::rotate(l.begin(), std::min_element(l.begin(), l.end()), l.end());
  return l;
}

std::vector<Loop> LoopsOf(const PolygonIsland<double>& island) {
  std::vector<Loop> out;
  for (int l = 0; l < island.loops.count; ++l) {
    Loop ids;
    // A loop is a run of count entries in the island's shared cps array, so k has to be offset by
    // the loop's start.
    for (int k = 0; k < island.loops.items[l].count; ++k)
      ids.push_back(island.cps.items[island.loops.items[l].start + k].pntId);
    out.push_back(Cyclic(ids));
  }
  return out;
}

struct FaceFixture : ::testing::Test {
  Points<double> store;
  void Add(double x, double y) { store.AddNewPoint(Vec3<double>(x, y, 0), 16); }
  bool Read(LwPolygon<double>& island, const Loop& list) {
    DynamicArray<int> ids;
    for (int i : list) ids.Add(i, 16);
    return island.AllocLwFace(ids);
  }
};

// An anticlockwise square 0..3 and a triangle 4..6 inside it.
struct Keyhole : FaceFixture {
  void SetUp() override {
    for (auto [x, y] : {std::pair{0., 0.}, {10., 0.}, {10., 10.}, {0., 10.}, {2., 2.}, {5., 2.}, {2., 5.}}) Add(x, y);
  }
};

TEST_F(Keyhole, BridgedHoleBecomesAHole) {
  // The host walks the hole against the outline, in and out along the bridge 0 - 4.
  for (const Loop& list : {Loop{0, 1, 2, 3, 0, 4, 6, 5, 4}, Loop{1, 2, 3, 0, 4, 6, 5, 4, 0}}) {
    LwPolygon<double> island(store);
    ASSERT_TRUE(Read(island, list));
    // The bridge puts ids 0 and 4 into the list twice, so nine entries shrink to 4 + 3. The second
    // list begins at 1, which leaves the end of its bridge as the last entry, and it must still
    // give the outline first and the hole second.
    EXPECT_EQ(LoopsOf(island), (std::vector<Loop>{{0, 1, 2, 3}, {4, 6, 5}}));
    Vec3<double> n;
    ASSERT_TRUE(island.CalcSurfNorm(n));
    EXPECT_GT(n.z, 0.99);
    EXPECT_EQ(island.box.min.x, 0);
    EXPECT_EQ(island.box.max.y, 10);
  }
}

TEST_F(Keyhole, ClockwiseFaceKeepsItsTurn) {
  LwPolygon<double> island(store);
  // Both turns are reversed against the bridged case above: the outline runs clockwise, the
  // triangle anticlockwise, and the normal has to follow the outline.
  ASSERT_TRUE(Read(island, {0, 3, 2, 1, 0, 4, 5, 6, 4}));
  EXPECT_EQ(LoopsOf(island), (std::vector<Loop>{{0, 3, 2, 1}, {4, 5, 6}}));
  Vec3<double> n;
  ASSERT_TRUE(island.CalcSurfNorm(n));
  EXPECT_LT(n.z, -0.99);
}

TEST_F(FaceFixture, OutlineStartsAtACornerFacingLikeTheFace) {
  // An L whose list starts at its reflex corner: that corner's normal points down.
  for (auto [x, y] : {std::pair{5., 5.}, {0., 5.}, {0., 0.}, {10., 0.}, {10., 10.}, {5., 10.}}) Add(x, y);
  LwPolygon<double> island(store);
  ASSERT_TRUE(Read(island, {0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(LoopsOf(island), (std::vector<Loop>{{0, 1, 2, 3, 4, 5}}));
  Vec3<double> n;
  ASSERT_TRUE(island.CalcSurfNorm(n));
  // At point 0 the edge coming in is (0, -5) and the edge going out is (-5, 0), so the cross
  // product has z = 0 * 0 - (-5) * (-5) = -25, although the L as a whole turns anticlockwise.
  // Cyclic hides the starting corner, which leaves this check to notice a wrong one.
  EXPECT_GT(n.z, 0.99);
}

TEST_F(FaceFixture, TouchingOutlinesJoinIntoOne) {
  for (auto [x, y] : {std::pair{0., 0.}, {4., 0.}, {4., 4.}, {8., 4.}, {8., 8.}, {4., 8.}, {0., 4.}}) Add(x, y);
  // Two squares sharing point 2: 0 1 2 6 and 2 3 4 5.
  LwPolygon<double> island(store);
  ASSERT_TRUE(Read(island, {0, 1, 2, 3, 4, 5, 2, 6}));
  ASSERT_EQ(island.loops.count, 1);
  // Seven points give eight entries because point 2 is visited twice; unlike a bridge, the
  // touching point is not taken out.
  EXPECT_EQ(island.loops.items[0].count, 8);
}

TEST_F(FaceFixture, RefusesWhatLeavesNoLoop) {
  for (auto [x, y] : {std::pair{0., 0.}, {1., 0.}, {2., 0.}, {0., 1.}}) Add(x, y);
  // Three points on one line, a list of two points, and a walk that goes out from 0 and straight
  // back again: none encloses an area.
  for (const Loop& list : {Loop{0, 1, 2}, Loop{0, 1}, Loop{0, 3, 0, 1, 0, 2}}) {
    LwPolygon<double> island(store);
    EXPECT_FALSE(Read(island, list)) << list.size() << " points";
    EXPECT_EQ(island.loops.count, 0);
  }
}

}  // namespace

}  // namespace lw_polygon_test
