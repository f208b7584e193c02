#pragma once
// A NURBS object built like a read layer, for the snapping tests and benchmarks: a grid of unit
// quads over shared points in the plane y = 0 (seen from the top view, axis 1), and curves,
// polygon islands and bilinear patches of their own points in cells along the diagonals,
// slightly below the grid (in front of it for rays from the grid plane). Every element carries its box, as a reader leaves it.

#include <cmath>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Triangle.h"
#include "nurbs/Nurbs.h"

namespace nurbslayer {

using V3 = Vec3<double>;

inline void AddElem(Nurbs<double>& n, Element<double>* e, int step) {
  e->elemId = n.elems.count;
  e->RefreshBox();
  n.elems.AddOwned(e, step);
}

// total elements: side x side quads (side the largest with side^2 <= 0.99 total), the rest
// curves, islands and patches in turn, extra k in the cell (c, c + 3 * (k * 2 / side)) mod side
// with c = k * 2 mod side.
inline void Build(Nurbs<double>& n, int total) {
  const int side = int(std::sqrt(total * 0.99));
  const int g = side + 1;
  n.pnts.AllocMem(g * g + 8 * (total - side * side), 0);
  for (int r = 0; r < g; ++r)
    for (int c = 0; c < g; ++c) n.pnts.AddNewPoint(V3(c, 0, r), g * g);
  if (!n.elems.ReAllocMem(total)) return;  // no room: the layer stays points only
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int a = r * g + c;
      AddElem(n, new Quad<double>(n.pnts, nullptr, Vec4<int>(a, a + g, a + g + 1, a + 1)), total);
    }
  for (int k = 0; n.elems.count < total; ++k) {
    const int c = (k * 2) % side;
    const int r = (c + 3 * (k * 2 / side)) % side;
    const double x = c, z = r, y = -0.25;
    const int p = n.pnts.Count();
    switch (k % 3) {
      case 0: {
        n.pnts.AddNewPoint(V3(x + 0.1, y, z + 0.2), 64);
        n.pnts.AddNewPoint(V3(x + 0.5, y, z + 0.8), 64);
        n.pnts.AddNewPoint(V3(x + 0.9, y, z + 0.3), 64);
        DynamicArray<int> ids;
        for (int i = 0; i < 3; ++i) ids.Add(p + i, 4);
        AddElem(n, new NurbsCurve<double>(n.pnts, ids, false), total);
        break;
      }
      case 1: {
        auto* s = new PolygonIsland<double>(n.pnts);
        const double ring[5][2] = {{0.2, 0.1}, {0.9, 0.2}, {0.8, 0.8}, {0.4, 0.9}, {0.1, 0.5}};
        s->loops.Add(Interval1D(0, 5), 2);
        s->cps.Alloc(5);
        for (int i = 0; i < 5; ++i) {
          n.pnts.AddNewPoint(V3(x + ring[i][0], y, z + ring[i][1]), 64);
          s->cps[i].pntId = p + i;
          s->cps[i].pos = n.pnts.Pos(p + i);
        }
        AddElem(n, s, total);
        break;
      }
      default: {
        n.pnts.AddNewPoint(V3(x, y, z), 64);
        n.pnts.AddNewPoint(V3(x, y, z + 1), 64);
        n.pnts.AddNewPoint(V3(x + 1, y, z), 64);
        n.pnts.AddNewPoint(V3(x + 1, y, z + 1), 64);
        auto* s = new NurbsSurface<double>(n.pnts);
        DynamicGrid<int> ids;
        if (!ids.Alloc(2, 2)) {
          delete s;
          return;
        }
        ids[0][0] = p, ids[0][1] = p + 1, ids[1][0] = p + 2, ids[1][1] = p + 3;
        s->AllocGrid(ids, nullptr);
        AddElem(n, s, total);
      }
    }
  }
}

}  // namespace nurbslayer
