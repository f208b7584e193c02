#pragma once
// Small records of the mesh topology: a polygon with a vertex position in it, a polygon edge, an
// incidence of an item's edge at a point, and a surface edge with its direction.

#include <cstdint>

struct PPI {
  int32_t pol = -1;
  int32_t pos = -1;
};

// Edge k of a polygon runs from position k to k + 1 (mod n).
struct PE {
  int32_t pol = -1;
  int32_t edg = -1;
};

// Polygons: polygon, 0, edge, 1 when the edge runs from the second point to the first.
// Surfaces: surface, loop, edge, the point's position within the edge segment.
struct SIEP {
  int32_t elem = -1;
  int32_t ih = -1;
  int32_t edg = -1;
  int32_t pnt = -1;

  bool operator==(const SIEP&) const = default;
};

// A surface edge and its order against a reference edge: 0 same direction, 1 reversed.
struct SIEO {
  int32_t surf = -1;
  int32_t ih = -1;
  int32_t edg = -1;
  int32_t order = -1;

  bool operator==(const SIEO&) const = default;
};
