#pragma once
// Curve set builders shared by the curve set tests.

#include <initializer_list>

#include "geometry/curves/Curs.h"
#include "tests/geometry/curves/CurFixtures.h"

namespace curfix {

// A polyline through the points, added to the set; its index.
inline int AddPoly(Curs& s, std::initializer_list<V> pts, bool closed) {
  VectorArray<Vec3<double>, double> p;
  for (V v : pts) p.Add(v, 8);
  return s.AddPolyLine(p, closed, -1, 4);
}

}  // namespace curfix
