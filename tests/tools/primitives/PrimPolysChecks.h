#pragma once
// What the primitive objects' tests share: enumeration values made in place, a tagless object
// over a store of its own (as the tools use one), and the signed volume of a polygon set.

#include "document/LwGObj.h"
#include "host/LwElements.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"

namespace prim_polys_checks {

template <class E>
struct En : E {
  explicit En(int v) { this->value = v; }
};

struct Target {
  LwElements store;
  LwGObj obj{store};
};

// Fan triangles of every polygon, right-handed: positive when the faces point out.
inline double SignedVolume(const Polys& p) {
  using V3 = Vec3<double>;
  double v = 0;
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol& pol = *p.pols.items[k];
    const V3 a = p.pnts.Pos(pol.points.items[0]);
    for (int i = 1; i + 1 < pol.points.count; ++i)
      v += a.Dot(V3::CrossRight(p.pnts.Pos(pol.points.items[i]), p.pnts.Pos(pol.points.items[i + 1]))) / 6;
  }
  return v;
}

}  // namespace prim_polys_checks
