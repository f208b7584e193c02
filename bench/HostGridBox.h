#pragma once
// A box in the stand-in host's current layer with each face split into side x side quads over
// shared points, facing out: the layer volume the boolean benchmarks cut.

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "math/Vec.h"
#include "memhost/Host.h"

namespace benchgrid {

// The box lo..hi; every face selected when select is true.
inline void AddHostGridBox(memhost::Host& host, int side, const Vec3<double>& lo, const Vec3<double>& hi,
                           bool select) {
  std::map<std::tuple<int, int, int>, st_GCoreVertex*> points;
  auto at = [&](int i, int j, int k) {
    auto& p = points[{i, j, k}];
    if (!p)
      p = host.AddPoint(lo.x + (hi.x - lo.x) * i / side, lo.y + (hi.y - lo.y) * j / side,
                        lo.z + (hi.z - lo.z) * k / side);
    return p;
  };
  // Per axis a, the face at coordinate 0 and at side; u and v span the other two axes so that
  // u x v points along +a.
  for (int a = 0; a < 3; ++a) {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    for (int level : {0, side})
      for (int s = 0; s < side; ++s)
        for (int t = 0; t < side; ++t) {
          auto corner = [&](int ds, int dt) {
            int c[3];
            c[a] = level;
            c[u] = s + ds;
            c[v] = t + dt;
            return at(c[0], c[1], c[2]);
          };
          std::vector<st_GCoreVertex*> q{corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
          if (level == 0) std::swap(q[1], q[3]);
          st_GCorePolygon* f = host.AddPolygon(HS_FACE, q);
          if (select) host.SelectPolygon(f, true);
        }
  }
}

}  // namespace benchgrid
