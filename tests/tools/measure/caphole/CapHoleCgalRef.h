#pragma once
// The reference cap of a hole polyline: CGAL's triangulate_hole_polyline, in a source of its own
// so that only it pays for CGAL's templates.
#include <array>
#include <vector>

namespace caphole_ref {

// Triangles as indices into the rim; empty when CGAL finds none.
std::vector<std::array<int, 3>> CgalHoleCap(const std::vector<std::array<double, 3>>& rim);

}  // namespace caphole_ref
