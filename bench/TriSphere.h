#pragma once
// Triangle meshes of spheres for the boolean benchmarks: the kernel's own and the tool's click
// cut the same arrays.

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "math/Vec.h"

namespace benchsphere {

struct TriMesh {
  std::vector<Vec3<double>> v;
  std::vector<std::array<int, 3>> t;
};

// An octahedron with each face cut into n^2 triangles, pushed onto the sphere: 8 n^2 triangles,
// anticlockwise seen from outside.
inline TriMesh Sphere(int n, Vec3<double> centre, double r) {
  TriMesh m;
  std::map<std::tuple<long, long, long>, int> index;
  auto vert = [&](Vec3<double> p) {
    p = UnitVec(p);
    auto key = std::make_tuple(std::lround(p.x * 1e9), std::lround(p.y * 1e9), std::lround(p.z * 1e9));
    auto it = index.find(key);
    if (it != index.end()) return it->second;
    m.v.push_back(centre + p * r);
    index[key] = int(m.v.size()) - 1;
    return int(m.v.size()) - 1;
  };
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) {
        Vec3<double> a(sx, 0, 0), b(0, sy, 0), c(0, 0, sz);
        // Anticlockwise from outside when the octant's handedness is even.
        if (sx * sy * sz < 0) std::swap(a, b);
        auto at = [&](int i, int j) {
          double u = double(i) / n, w = double(j) / n;
          return a * (1 - u - w) + b * u + c * w;
        };
        for (int i = 0; i < n; ++i)
          for (int j = 0; i + j < n; ++j) {
            m.t.push_back({vert(at(i, j)), vert(at(i + 1, j)), vert(at(i, j + 1))});
            if (i + j + 1 < n) m.t.push_back({vert(at(i + 1, j)), vert(at(i + 1, j + 1)), vert(at(i, j + 1))});
          }
      }
  return m;
}

}  // namespace benchsphere
