#pragma once
// The polygons of the primary layer read back as outlines in the work plane of the top view
// (x, z): each one's box and shoelace area, with its type and 'COLR' tag.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"

namespace layer_outlines {

struct Outline {
  double x0 = 1e300, x1 = -1e300, z0 = 1e300, z1 = -1e300, area = 0;
  uint32_t type = 0;
  std::string colour;
  bool finite = true;  // every corner
};

// The live polygons past the first skip (seeded ones), sorted by x0 then z0 (within eps).
inline std::vector<Outline> Outlines(memhost::Host& host, size_t skip = 0, double eps = 1e-6) {
  std::vector<Outline> out;
  const std::vector<const memhost::Polygon*> pols = host.LivePolygons(0);
  for (size_t i = skip; i < pols.size(); ++i) {
    const memhost::Polygon& p = *pols[i];
    Outline o;
    o.type = p.type;
    if (auto c = p.tags.find(LW_COLR); c != p.tags.end()) o.colour = c->second;
    const size_t n = p.points.size();
    for (size_t k = 0; k < n; ++k) {
      const double* a = host.PointOf(p.points[k])->pos;
      const double* b = host.PointOf(p.points[(k + 1) % n])->pos;
      o.finite = o.finite && std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
      o.x0 = std::min(o.x0, a[0]), o.x1 = std::max(o.x1, a[0]);
      o.z0 = std::min(o.z0, a[2]), o.z1 = std::max(o.z1, a[2]);
      o.area += a[0] * b[2] - b[0] * a[2];
    }
    o.area = std::fabs(o.area) / 2;
    out.push_back(o);
  }
  std::sort(out.begin(), out.end(), [eps](const Outline& a, const Outline& b) {
    return a.x0 < b.x0 - eps || (std::fabs(a.x0 - b.x0) <= eps && a.z0 < b.z0);
  });
  return out;
}

inline void ExpectBox(const Outline& o, double x0, double x1, double z0, double z1, double eps = 1e-6) {
  EXPECT_NEAR(o.x0, x0, eps);
  EXPECT_NEAR(o.x1, x1, eps);
  EXPECT_NEAR(o.z0, z0, eps);
  EXPECT_NEAR(o.z1, z1, eps);
}

}  // namespace layer_outlines
