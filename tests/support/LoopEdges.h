#pragma once
// The edges a loop of point indices keeps by position once edges it runs both ways cancel: where
// a face built on the loop meets walls built on the edges of its parted loops. Shared by the
// polygon tests and the triangulation fuzz harness.

#include <array>
#include <map>
#include <utility>

#include "foundation/containers/DynamicArray.h"
#include "geometry/Points.h"

namespace loopedges {

using Edges = std::map<std::pair<std::array<double, 3>, std::array<double, 3>>, int>;

// Adds a loop's edges to those of loops before it.
inline void AddEdgesLeft(Edges& left, const Points<double>& pts, const DynamicArray<int>& loop) {
  const auto at = [&](int k) {
    const Vec3<double>& q = pts.Pos(loop.items[k % loop.count]);
    return std::array<double, 3>{q.x, q.y, q.z};
  };
  for (int k = 0; k < loop.count; ++k) {
    const auto a = at(k), b = at(k + 1);
    if (a == b) continue;
    const auto back = left.find({b, a});
    if (back == left.end())
      ++left[{a, b}];
    else if (--back->second == 0)
      left.erase(back);
  }
}

inline Edges EdgesLeft(const Points<double>& pts, const DynamicArray<int>& loop) {
  Edges left;
  AddEdgesLeft(left, pts, loop);
  return left;
}

}  // namespace loopedges
