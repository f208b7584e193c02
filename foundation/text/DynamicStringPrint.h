#pragma once
// Diagnostic renderings of knot vectors, arrays of two-dimensional points, weighted control
// points and one column of a control-point grid. Each piece reserves room for its digits, so no
// piece is cut.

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
template <class K>
void DynamicString<T>::PrintfDAD(K const& knots) {
  using namespace dstrprint_detail;
  if (knots.count <= 0) return;
  Printf(IntRoom(knots.count) + 2, "[%d]", knots.count);
  for (int i = 0; i < knots.count; ++i) {
    double v = double(knots.items[i]);
    PrintfAdd(FixedRoom(v) + 1, " %.2f", v);
  }
}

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

template <class T>
template <class A>
void DynamicString<T>::PrintfPw(A const& points) {
  using namespace dstrprint_detail;
  if (points.count <= 0) return;
  Printf(IntRoom(points.count) + 2, "[%d]", points.count);
  for (int i = 0; i < points.count; ++i) {
    auto const& p = points.items[i];
    double x = double(p.pw.x), y = double(p.pw.y), z = double(p.pw.z), w = double(p.pw.w);
    PrintfAdd(IntRoom(p.pntId) + FixedRoom(x) + FixedRoom(y) + FixedRoom(z) + FixedRoom(w) + 8,
              "[%d:<%.2f,%.2f,%.2f,%.2f>]", p.pntId, x, y, z, w);
  }
}

template <class T>
template <class G>
void DynamicString<T>::PrintfGAP(G const& grid, int column) {
  using namespace dstrprint_detail;
  if (column < 0 || column >= grid.nV || grid.nU <= 0) return;
  for (int i = 0; i < grid.nU; ++i) {
    auto const& p = grid.rows[i][column];
    double x = double(p.pos.x), y = double(p.pos.y), z = double(p.pos.z);
    PrintfAdd(IntRoom(p.pntId) + FixedRoom(x) + FixedRoom(y) + FixedRoom(z) + 7, "[%d:<%.2f,%.2f,%.2f>]",
              p.pntId, x, y, z);
  }
}

template <class T>
template <class G>
void DynamicString<T>::PrintfGAPw(G const& grid, int column) {
  using namespace dstrprint_detail;
  if (column < 0 || column >= grid.nV || grid.nU <= 0) return;
  for (int i = 0; i < grid.nU; ++i) {
    auto const& p = grid.rows[i][column];
    double x = double(p.pw.x), y = double(p.pw.y), z = double(p.pw.z), w = double(p.Weight());
    PrintfAdd(IntRoom(p.pntId) + FixedRoom(x) + FixedRoom(y) + FixedRoom(z) + FixedRoom(w) + 8,
              "[%d:<%.2f,%.2f,%.2f,%.2f>]", p.pntId, x, y, z, w);
  }
}
