#pragma once
// Closed solids of faces over shared points for the measuring tests, each face wound so that its
// Newell normal points out: boxes, an n-sided prism and a UV sphere whose areas and volumes have
// closed forms; and their seeding into the stand-in host.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "memhost/Host.h"

namespace solids {

using V3 = std::array<double, 3>;

// Faces over indexed points; Orient turns each face so that its Newell normal points away from
// the centre (the solids here are convex around it, or unions of such).
struct Solid {
  std::vector<V3> points;
  std::vector<std::vector<int>> faces;

  void Orient(const V3& centre, const std::vector<int>& face) {
    double n[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    for (size_t k = 0; k < face.size(); ++k) {
      const V3& a = points[size_t(face[k])];
      const V3& b = points[size_t(face[(k + 1) % face.size()])];
      n[0] += (a[1] - b[1]) * (a[2] + b[2]);
      n[1] += (a[2] - b[2]) * (a[0] + b[0]);
      n[2] += (a[0] - b[0]) * (a[1] + b[1]);
      for (int i = 0; i < 3; ++i) c[i] += a[size_t(i)] / double(face.size());
    }
    std::vector<int> f = face;
    if (n[0] * (c[0] - centre[0]) + n[1] * (c[1] - centre[1]) + n[2] * (c[2] - centre[2]) < 0)
      std::reverse(f.begin(), f.end());
    faces.push_back(f);
  }
  int Add(const V3& p) {
    points.push_back(p);
    return int(points.size()) - 1;
  }
  void Box(const V3& o, const V3& size) {
    // A corner on an existing point shares it: cubes touching at a corner are one part.
    int corner[8];
    for (int i = 0; i < 8; ++i) {
      const V3 p = {o[0] + (i & 1 ? size[0] : 0), o[1] + (i & 2 ? size[1] : 0), o[2] + (i & 4 ? size[2] : 0)};
      const auto at = std::find(points.begin(), points.end(), p);
      corner[i] = at != points.end() ? int(at - points.begin()) : Add(p);
    }
    const V3 c = {o[0] + size[0] / 2, o[1] + size[1] / 2, o[2] + size[2] / 2};
    for (auto f : std::vector<std::vector<int>>{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
      for (int& i : f) i = corner[i];
      Orient(c, f);
    }
  }
  void Flip() {
    for (auto& f : faces) std::reverse(f.begin(), f.end());
  }
};

inline Solid Cube(double edge = 1, const V3& at = {0, 0, 0}) {
  Solid s;
  s.Box(at, {edge, edge, edge});
  return s;
}

inline Solid Prism(int n, double r, double h) {
  Solid s;
  for (int z = 0; z < 2; ++z)
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      s.Add({r * std::cos(a), r * std::sin(a), z * h});
    }
  const V3 c = {0, 0, h / 2};
  std::vector<int> bottom, top;
  for (int i = 0; i < n; ++i) bottom.push_back(i), top.push_back(n + i);
  s.Orient(c, bottom);
  s.Orient(c, top);
  for (int i = 0; i < n; ++i) s.Orient(c, {i, (i + 1) % n, n + (i + 1) % n, n + i});
  return s;
}

// Meridians n, bands m: rings at the polar angles pi j / m, the poles as triangle fans.
inline Solid Sphere(int n, int m) {
  Solid s;
  const int north = s.Add({0, 0, 1});
  for (int j = 1; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const double phi = std::numbers::pi * j / m, a = 2 * std::numbers::pi * i / n;
      s.Add({std::sin(phi) * std::cos(a), std::sin(phi) * std::sin(a), std::cos(phi)});
    }
  const int south = s.Add({0, 0, -1});
  auto ring = [&](int j, int i) { return 1 + (j - 1) * n + (i % n); };
  for (int i = 0; i < n; ++i) {
    s.Orient({0, 0, 0}, {north, ring(1, i), ring(1, i + 1)});
    s.Orient({0, 0, 0}, {south, ring(m - 1, i + 1), ring(m - 1, i)});
    for (int j = 1; j + 1 < m; ++j) s.Orient({0, 0, 0}, {ring(j, i), ring(j, i + 1), ring(j + 1, i + 1), ring(j + 1, i)});
  }
  return s;
}

// The solid's faces on the primary layer, each selected unless skipped; the faces' ids, in order.
inline std::vector<st_GCorePolygon*> Seed(memhost::Host& host, const Solid& s, int skip = -1, bool selected = true) {
  std::vector<st_GCoreVertex*> ids;
  for (const V3& p : s.points) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
  std::vector<st_GCorePolygon*> pols;
  for (size_t f = 0; f < s.faces.size(); ++f) {
    if (int(f) == skip) continue;
    std::vector<st_GCoreVertex*> corners;
    for (int i : s.faces[f]) corners.push_back(ids[size_t(i)]);
    pols.push_back(host.AddPolygon(HS_FACE, corners));
    host.SelectPolygon(pols.back(), selected);
  }
  return pols;
}

// One face over new points, selected unless told otherwise.
inline st_GCorePolygon* Face(memhost::Host& host, const std::vector<V3>& corners, bool selected = true) {
  std::vector<st_GCoreVertex*> ids;
  for (const V3& p : corners) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
  st_GCorePolygon* pol = host.AddPolygon(HS_FACE, ids);
  if (selected) host.SelectPolygon(pol, true);
  return pol;
}

}  // namespace solids
