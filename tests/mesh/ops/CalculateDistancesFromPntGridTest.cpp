// Running lengths over point grids, against sums worked out by hand.

#include <gtest/gtest.h>

#include <vector>

#include "mesh/ops/CalculateDistancesFromPntGrid.h"

namespace calculate_distances_from_pnt_grid_test {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// Each row must hold at least cols entries, since rows[r][c] is read unchecked. The allocation is
// checked with EXPECT because gtest's ASSERT macros need a void function.
DynamicGrid<int> Grid(const std::vector<std::vector<int>>& rows, int cols) {
  DynamicGrid<int> g;
  EXPECT_TRUE(g.Alloc(int(rows.size()), cols));
  for (int r = 0; r < g.nU; ++r)
    for (int c = 0; c < cols; ++c) g[r][c] = rows[r][c];
  return g;
}

// Sizes are asserted before any element is read, so a wrong shape ends the helper instead of
// indexing out of range.
void ExpectDistances(const DynamicGrid<V2>& d, const std::vector<std::vector<V2>>& want) {
  ASSERT_EQ(d.nU, int(want.size()));
  for (int r = 0; r < d.nU; ++r) {
    ASSERT_EQ(d.nV, int(want[r].size()));
    for (int c = 0; c < d.nV; ++c) {
      EXPECT_DOUBLE_EQ(d[r][c].x, want[r][c].x) << r << ", " << c;
      EXPECT_DOUBLE_EQ(d[r][c].y, want[r][c].y) << r << ", " << c;
    }
  }
}

}  // namespace

TEST(CalculateDistancesFromPntGrid, RunningSumsDownColumnsAndAlongRows) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(3, 4, 0), V3(0, 0, 12), V3(3, 4, 12), V3(3, 0, 12)}) pts.AddNewPoint(p, 8);
  // Three rows of two; the last row names one point twice.
  DynamicGrid<V2> d;
  CalculateDistancesFromPntGrid(d, pts, Grid({{0, 1}, {2, 3}, {4, 4}}, 2));
  // x sums down a column and y along a row. The last row repeats (3, 0, 12), so its y stays 0,
  // while x grows by 3 to 15 in the first column and by 4 to 16 in the second.
  ExpectDistances(d, {{V2(0, 0), V2(0, 5)}, {V2(12, 0), V2(12, 5)}, {V2(15, 0), V2(16, 0)}});
}

TEST(CalculateDistancesFromPntGrid, DegenerateShapes) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(3, 4, 0)}) pts.AddNewPoint(p, 8);
  DynamicGrid<V2> d;
  // A row that doubles back still grows.
  CalculateDistancesFromPntGrid(d, pts, Grid({{0, 1, 0}}, 3));
  ExpectDistances(d, {{V2(0, 0), V2(0, 5), V2(0, 10)}});
  CalculateDistancesFromPntGrid(d, pts, Grid({{0}, {1}, {1}}, 1));
  ExpectDistances(d, {{V2(0, 0)}, {V2(5, 0)}, {V2(5, 0)}});
  // d still holds the 3 by 1 result here, so the call must reshape it even with no cells to fill.
  CalculateDistancesFromPntGrid(d, pts, Grid({{}, {}}, 0));
  EXPECT_EQ(d.nU, 2);
  EXPECT_EQ(d.nV, 0);
}

}  // namespace calculate_distances_from_pnt_grid_test
