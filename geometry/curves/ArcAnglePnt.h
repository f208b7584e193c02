#pragma once
// Points on a circular arc about the origin in the XY plane, at equal angle steps.

#include <cmath>
#include <cstdlib>

#include "math/Vec.h"
#include "math/VectorArray.h"

// (cos, sin) * radius from angle 0 to angle, with max(n, |trunc(n * angle / (pi / 2))|) divisions
// (one more point). A division count an int cannot hold gives no points.
template <class T>
void ArcAnglePnt(VectorArray<Vec3<T>, T>& out, T angle, T radius, int n) {
  const T quarters = std::trunc(T(n) * angle / T(M_PI / 2));
  if (!std::isfinite(quarters) || std::fabs(quarters) > T(1 << 20)) return;
  int d = std::abs(int(quarters));
  if (d < n) d = n;
  if (d < 1) return;
  for (int i = 0; i <= d; ++i) {
    const T a = angle * T(i) / T(d);
    out.Add(Vec3<T>(std::cos(a) * radius, std::sin(a) * radius, T(0)), d + 1);
  }
}
