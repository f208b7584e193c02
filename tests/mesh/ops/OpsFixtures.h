#pragma once
// Meshes for the mesh operation tests: polygons given by point positions, a UV map whose value
// at every corner records that corner's point position (so any later list can be checked against
// its polygon), and the outward-facing unit cube.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "../MeshFixtures.h"
#include "geometry/AlignPolNorm.h"
#include "mesh/Polys.h"

namespace opsfix {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

inline int NewPnt(Polys& m, V3 p) { return m.pnts.AddNewPoint(p, 16); }

// A polygon over existing point indices; returns its slot.
inline int AddIds(Polys& m, std::initializer_list<int> ids) {
  DynamicArray<int> l = meshfix::Ids(ids);
  EXPECT_TRUE(m.AddPol(l, 8));
  return m.pols.count - 1;
}

// A polygon over new points at the positions.
inline int AddLoop(Polys& m, std::initializer_list<V3> pos) {
  DynamicArray<int> l;
  for (const V3& p : pos) l.Add(NewPnt(m, p), 8);
  EXPECT_TRUE(m.AddPol(l, 8));
  return m.pols.count - 1;
}

// Gives every polygon without a list in map "uv" one whose corner values are (x + 10 z, y) of the
// corner's point, plus tag times 100 in u, so that lists can be told apart when tagged.
inline void TagUv(Polys& m, double tag = 0) {
  int j = m.uvMaps.FindMap("uv");
  if (j < 0) j = m.uvMaps.AddEmptyMap("uv", 0);
  UVMapD& map = *m.uvMaps.items[j];
  map.PadTo(m.pols.count);
  for (int i = 0; i < m.pols.count; ++i) {
    const Pol* p = m.pols.items[i];
    DynamicArray<int>* l = map.pols.items[i];
    if (!p || !l || l->count > 0) continue;
    for (int k = 0; k < p->points.count; ++k) {
      const V3& q = m.pnts.Pos(p->points.items[k]);
      l->Add(map.AddValue(V2(q.x + 10 * q.z + 100 * tag, q.y), 8), 8);
    }
  }
}

// Every polygon's UV list in map 0 still matches its corners (within tol on the positions).
inline void ExpectUvAligned(const Polys& m, double tol = 1e-9, double tag = 0) {
  ASSERT_GT(m.uvMaps.count, 0);
  const UVMapD& map = *m.uvMaps.items[0];
  for (int i = 0; i < m.pols.count; ++i) {
    const Pol* p = m.pols.items[i];
    ASSERT_NE(p, nullptr) << "null slot " << i;
    const DynamicArray<int>* l = map.List(i);
    ASSERT_NE(l, nullptr) << "polygon " << i;
    ASSERT_EQ(l->count, p->points.count) << "polygon " << i;
    for (int k = 0; k < l->count; ++k) {
      const V3& q = m.pnts.Pos(p->points.items[k]);
      const V2 uv = map.values.items[l->items[k]];
      EXPECT_NEAR(uv.x - 100 * tag, q.x + 10 * q.z, tol) << "polygon " << i << " corner " << k;
      EXPECT_NEAR(uv.y, q.y, tol) << "polygon " << i << " corner " << k;
    }
  }
}

inline V3 Facing(const Polys& m, int pol) {
  V3 n;
  CalcFacingNormFnc(n, m.pnts, m.pols.items[pol]->points);
  return n;
}

// The unit cube [0, 1]^3 as six outward-facing quads over eight shared points.
inline void Cube(Polys& m) {
  for (int k = 0; k < 8; ++k) NewPnt(m, V3(k & 1, (k >> 1) & 1, (k >> 2) & 1));
  AddIds(m, {0, 2, 3, 1});  // z = 0, facing -z
  AddIds(m, {4, 5, 7, 6});  // z = 1
  AddIds(m, {0, 1, 5, 4});  // y = 0
  AddIds(m, {2, 6, 7, 3});  // y = 1
  AddIds(m, {0, 4, 6, 2});  // x = 0
  AddIds(m, {1, 3, 7, 5});  // x = 1
}

// Every edge of the live polygons used exactly twice, once each way, and the volume enclosed by
// them (divergence theorem over fan triangles; positive when the faces point out).
struct Closure {
  bool closed = true;
  double volume = 0;
};
inline Closure CheckClosed(const Polys& m) {
  Closure c;
  std::map<std::pair<int, int>, int> edges;
  for (int i = 0; i < m.pols.count; ++i) {
    const Pol* p = m.pols.items[i];
    if (!p) continue;
    const int n = p->points.count;
    for (int k = 0; k < n; ++k) ++edges[{p->points.items[k], p->points.items[(k + 1) % n]}];
    const V3& a = m.pnts.Pos(p->points.items[0]);
    for (int k = 1; k + 1 < n; ++k) {
      const V3& b = m.pnts.Pos(p->points.items[k]);
      const V3& d = m.pnts.Pos(p->points.items[k + 1]);
      c.volume += a.Dot(Vec3<double>::CrossRight(b, d)) / 6;
    }
  }
  for (const auto& [e, count] : edges) {
    auto back = edges.find({e.second, e.first});
    if (count != 1 || back == edges.end() || back->second != 1) c.closed = false;
  }
  return c;
}

inline std::vector<int> List(const Polys& m, int pol) { return meshfix::Vec(m.pols.items[pol]->points); }

}  // namespace opsfix
