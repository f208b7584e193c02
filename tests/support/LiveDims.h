#pragma once
// The dimension polygons the stand-in host holds, for the measuring tools' tests.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "math/Vec.h"
#include "memhost/Host.h"

// One live 'WDIM' polygon: its point ids and their positions, its surface and its tags.
struct LiveDim {
  std::vector<st_GCoreVertex*> ids;
  std::vector<Vec3<double>> pts;
  const char* surface = nullptr;
  std::map<uint32_t, std::string> tags;
};

// Every live 'WDIM' polygon of the host, in id order.
inline std::vector<LiveDim> LiveDims(memhost::Host& host) {
  std::vector<LiveDim> out;
  for (const memhost::Polygon* p : host.LivePolygons()) {
    if (p->type != HS_WDIM) continue;
    LiveDim d{p->points, {}, p->surface, p->tags};
    for (st_GCoreVertex* id : p->points) {
      const double* q = host.PointOf(id)->pos;
      d.pts.emplace_back(q[0], q[1], q[2]);
    }
    out.push_back(d);
  }
  return out;
}
