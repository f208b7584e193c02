#pragma once
// A closed box of outward faces seeded into the stand-in host's current layer, every face
// selected: the boolean partner of the solid tools' sessions.

#include <vector>

#include "host/LwElements.h"
#include "math/Vec.h"
#include "memhost/Host.h"

namespace hostfix {

// The box lo..hi as six quads over eight shared points; the faces in the order -x, +x, -y, +y,
// -z, +z.
inline std::vector<st_GCorePolygon*> SeedSelectedBox(memhost::Host& host, const Vec3<double>& lo,
                                                     const Vec3<double>& hi) {
  st_GCoreVertex* p[2][2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        p[i][j][k] = host.AddPoint(i ? hi.x : lo.x, j ? hi.y : lo.y, k ? hi.z : lo.z);
  const int faces[6][4][3] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  std::vector<st_GCorePolygon*> out;
  for (const auto& f : faces) {
    std::vector<st_GCoreVertex*> ids;
    for (const auto& c : f) ids.push_back(p[c[0]][c[1]][c[2]]);
    out.push_back(host.AddPolygon(LW_FACE, ids));
    host.SelectPolygon(out.back(), true);
  }
  return out;
}

}  // namespace hostfix
