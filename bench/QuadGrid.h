#pragma once
// The grid of side x side unit quads over shared points in the XY plane, anticlockwise about +Z,
// that several mesh benchmarks run on.

#include "mesh/Polys.h"

namespace benchgrid {

inline void AddQuadGrid(Polys& m, int side) {
  const int n = side + 1;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) m.pnts.AddNewPoint(Vec3<double>(x, y, 0), n * n);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int a = x + y * n;
      const int ids[4] = {a, a + 1, a + 1 + n, a + n};
      m.AddPol(ids, 4, side * side);
    }
}

}  // namespace benchgrid
