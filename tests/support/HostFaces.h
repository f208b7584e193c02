#pragma once
// Measures of the faces a tool wrote into the stand-in host: their corners, the volume they
// enclose and whether they close.

#include <map>
#include <utility>
#include <vector>

#include "math/Vec.h"
#include "memhost/Host.h"

namespace hostfix {

inline std::vector<Vec3<double>> Corners(memhost::Host& host, const memhost::Polygon& f) {
  std::vector<Vec3<double>> p;
  for (st_GCoreVertex* id : f.points) {
    const memhost::Point* q = host.PointOf(id);
    p.emplace_back(q->pos[0], q->pos[1], q->pos[2]);
  }
  return p;
}

// The divergence theorem over fan triangles, right-handed: positive when the faces point out.
inline double Volume(memhost::Host& host, const std::vector<const memhost::Polygon*>& faces) {
  double v = 0;
  for (const memhost::Polygon* f : faces) {
    const std::vector<Vec3<double>> p = Corners(host, *f);
    for (size_t i = 1; i + 1 < p.size(); ++i) v += p[0].Dot(Vec3<double>::CrossRight(p[i], p[i + 1])) / 6;
  }
  return v;
}

// Every edge used by two polygons, once each way.
inline bool Closed(const std::vector<const memhost::Polygon*>& faces) {
  std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> edges;
  for (const memhost::Polygon* f : faces)
    for (size_t i = 0; i < f->points.size(); ++i) ++edges[{f->points[i], f->points[(i + 1) % f->points.size()]}];
  for (const auto& [e, n] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1) return false;
  }
  return !edges.empty();
}

}  // namespace hostfix
