/*
 * Sums the distances between neighbouring grid points in two independent passes, down the columns
 * into x and along the rows into y, and writes nothing if the result grid cannot be allocated.
 */
#include "mesh/ops/CalculateDistancesFromPntGrid.h"

template <class T>
void CalculateDistancesFromPntGrid(DynamicGrid<Vec2<double>>& distances, Points<T> const& points,
                                   DynamicGrid<int> const& grid) {
  const int R = grid.nU, C = grid.nV;
  if (!distances.Alloc(R, C)) return;
  auto dist = [&](int a, int b) { return double((points.Pos(a) - points.Pos(b)).Length()); };
  for (int c = 0; c < C; ++c) {
    double sum = 0;
    distances[0][c].x = 0;
    for (int r = 1; r < R; ++r) {
      sum += dist(grid[r][c], grid[r - 1][c]);
      distances[r][c].x = sum;
    }
  }
  // A grid without columns has no first column to start the rows in.
  for (int r = 0; r < R && C > 0; ++r) {
    // The sum restarts for each row: steps of 3 and 4 give y values of 0, 3 and 7.
    double sum = 0;
    distances[r][0].y = 0;
    for (int c = 1; c < C; ++c) {
      sum += dist(grid[r][c], grid[r][c - 1]);
      distances[r][c].y = sum;
    }
  }
}

template void CalculateDistancesFromPntGrid<double>(DynamicGrid<Vec2<double>>&, Points<double> const&,
                                                    DynamicGrid<int> const&);
