#pragma once
// Small records of the mesh topology: a polygon with a vertex position in it.

#include <cstdint>

struct PPI {
  int32_t pol = -1;
  int32_t pos = -1;
};
