#pragma once
// An axis-aligned box as six quads over eight new points of a polygon set, facing out.

#include "mesh/Polys.h"

namespace meshfix {

inline void AddCube(Polys& p, const Vec3<double>& lo, const Vec3<double>& hi) {
  int c[8];
  for (int k = 0; k < 8; ++k)
    c[k] = p.pnts.AddNewPoint(Vec3<double>(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z), 8);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (auto& f : faces) {
    const int q[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
    p.AddPol(q, 4, 6);
  }
}

}  // namespace meshfix
