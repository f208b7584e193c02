/*
 * Measures a polygon mesh from its points and corner lists alone, changing nothing. The
 * closed-shell test counts directed edges, while the tilt and facing tests both rest on the area
 * normal, so a change to its sign reaches them. Polygon indices are used unchecked.
 */
#include "RoofMeshCheck.h"

#include <cmath>
#include <map>
#include <utility>

#include "mesh/Pol.h"
#include "mesh/Polys.h"

namespace rooftest {

using V3 = Vec3<double>;

std::string ClosedShellFault(Polys const& mesh) {
  std::map<std::pair<int, int>, int> used;
  for (int k = 0; k < mesh.pols.count; ++k) {
    const Pol& pol = *mesh.pols.items[k];
    const int n = pol.points.count;
    for (int i = 0; i < n; ++i) {
      const int a = pol.points.items[i], b = pol.points.items[(i + 1) % n];
      // Corners that repeat a point give no edge: 3, 3, 5 counts 3-5 but not 3-3.
      if (a != b) ++used[{a, b}];
    }
  }
  for (const auto& [edge, count] : used) {
    const auto back = used.find({edge.second, edge.first});
    if (count != 1 || back == used.end() || back->second != 1)
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
             std::to_string(count) + " times, back " + std::to_string(back == used.end() ? 0 : back->second);
  }
  return "";
}

V3 AreaNormal(Polys const& mesh, int k) {
  const Pol& pol = *mesh.pols.items[k];
  V3 n(0, 0, 0);
  for (int i = 0; i < pol.points.count; ++i) {
    const V3 a = mesh.pnts.Pos(pol.points.items[i]);
    const V3 b = mesh.pnts.Pos(pol.points.items[(i + 1) % pol.points.count]);
    n = n + V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

double Tilt(Polys const& mesh, int k, V3 const& up) {
  const V3 n = AreaNormal(mesh, k);
  const double c = n.Dot(up) / (n.Length() * up.Length());
  // Rounding can push the cosine just past 1 or -1, where acos gives NaN.
  return std::acos(c > 1 ? 1 : c < -1 ? -1 : c);
}

int PolygonsFacingDown(Polys const& mesh, int first) {
  int down = 0;
  // Vertical and zero-area polygons count as well, since a y of 0 is not up.
  for (int k = first; k < mesh.pols.count; ++k) down += AreaNormal(mesh, k).y <= 0;
  return down;
}

bool AllFinite(Polys const& mesh) {
  for (int i = 0; i < mesh.pnts.Count(); ++i) {
    const V3 p = mesh.pnts.Pos(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

}  // namespace rooftest
