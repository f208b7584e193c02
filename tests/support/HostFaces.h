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
// Taken about a point near the faces where they lie far from the origin (map coordinates), whose
// products would lose the volume in their rounding.
inline double Volume(memhost::Host& host, const std::vector<const memhost::Polygon*>& faces,
                     const Vec3<double>& about = Vec3<double>()) {
  double v = 0;
  for (const memhost::Polygon* f : faces) {
    std::vector<Vec3<double>> p = Corners(host, *f);
    for (Vec3<double>& q : p) q = q - about;
    for (size_t i = 1; i + 1 < p.size(); ++i) v += p[0].Dot(Vec3<double>::CrossRight(p[i], p[i + 1])) / 6;
  }
  return v;
}

// A face over the positions, selected. A position met again is listed as the point it had with
// samePoint, as a second point at the same place without.
inline st_GCorePolygon* AddFace(memhost::Host& host, const std::vector<Vec3<double>>& pts, bool samePoint) {
  std::vector<st_GCoreVertex*> ids;
  for (size_t k = 0; k < pts.size(); ++k) {
    st_GCoreVertex* id = nullptr;
    for (size_t j = 0; samePoint && !id && j < k; ++j)
      if (pts[j] == pts[k]) id = ids[j];
    ids.push_back(id ? id : host.AddPoint(pts[k].x, pts[k].y, pts[k].z));
  }
  st_GCorePolygon* f = host.AddPolygon(HS_FACE, ids);
  host.SelectPolygon(f, true);
  return f;
}

// Every edge used by two polygons, once each way; with a host, points that lie within join of
// each other count as one.
inline bool Closed(const std::vector<const memhost::Polygon*>& faces, memhost::Host* host = nullptr,
                   double join = 1e-9) {
  std::vector<std::pair<st_GCoreVertex*, Vec3<double>>> seen;
  const auto one = [&](st_GCoreVertex* id) {
    if (!host) return id;
    const memhost::Point* q = host->PointOf(id);
    const Vec3<double> at(q->pos[0], q->pos[1], q->pos[2]);
    for (const auto& [first, pos] : seen)
      if ((pos - at).Length() <= join) return first;
    seen.emplace_back(id, at);
    return id;
  };
  std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> edges;
  for (const memhost::Polygon* f : faces)
    for (size_t i = 0; i < f->points.size(); ++i)
      ++edges[{one(f->points[i]), one(f->points[(i + 1) % f->points.size()])}];
  for (const auto& [e, n] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1) return false;
  }
  return !edges.empty();
}

}  // namespace hostfix
