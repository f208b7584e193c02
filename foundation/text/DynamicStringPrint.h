#pragma once
// Diagnostic rendering of arrays of two-dimensional points. Each piece reserves room for its
// digits, so no piece is cut.

#include <cmath>

#include "foundation/text/DynamicString.h"

namespace dstrprint_detail {

// Room for "%d" of v.
inline int IntRoom(long long v) {
  int d = v < 0 ? 2 : 1;
  for (unsigned long long u = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v; u >= 10; u /= 10)
    ++d;
  return d;
}

// Room for "%.2f" of v: sign, the integer digits (one more for a carry when rounding), point
// and two decimals.
inline int FixedRoom(double v) {
  if (!std::isfinite(v)) return 4;
  double a = std::fabs(v);
  int d = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
  return d + 5;
}

}  // namespace dstrprint_detail

template <class T>
template <class A>
void DynamicString<T>::PrintfDAV2(A const& points) {
  using namespace dstrprint_detail;
  if (points.count <= 0) return;
  Printf(IntRoom(points.count) + 2, "[%d]", points.count);
  for (int i = 0; i < points.count; ++i) {
    double x = double(points.items[i].x), y = double(points.items[i].y);
    PrintfAdd(FixedRoom(x) + FixedRoom(y) + 4, " <%.2f,%.2f>", x, y);
  }
}
