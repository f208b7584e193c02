/*
 * Passes the rim to CGAL's hole triangulation and returns the cap as triples of indices into the
 * rim, in CGAL's order; the result is empty when CGAL yields no triangles. Coordinates stay plain
 * doubles.
 */
#include "CapHoleCgalRef.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <iterator>

namespace caphole_ref {

std::vector<std::array<int, 3>> CgalHoleCap(const std::vector<std::array<double, 3>>& rim) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  std::vector<K::Point_3> line;
  for (const auto& p : rim) line.emplace_back(p[0], p[1], p[2]);
  std::vector<CGAL::Triple<int, int, int>> tris;
  CGAL::Polygon_mesh_processing::triangulate_hole_polyline(line, std::back_inserter(tris));
  std::vector<std::array<int, 3>> out;
  for (const auto& t : tris) out.push_back({t.first, t.second, t.third});
  return out;
}

}  // namespace caphole_ref
