// Edge drags of the modify tools and of the curve kernel's two-point segments.

#include "geometry/DragEdg.h"

#include <cmath>

template <class T>
void DragEdgDualPnt(Vec3<T>& a, Vec3<T>& b, T t, const Vec3<T>& target, e_PAxis axis) {
  const Vec3<T> d = target - (a + (b - a) * t);
  if (axis < 0 || axis > 5) {
    a += d;
    b += d;
    return;
  }
  const int X = xaxis[axis], Y = yaxis[axis];
  a[X] += d[X];
  a[Y] += d[Y];
  b[X] += d[X];
  b[Y] += d[Y];
}

namespace {

// m turns about f towards target, |m - f| kept.
template <class T>
void TurnEnd(Vec3<T>& m, const Vec3<T>& f, const Vec3<T>& target, e_PAxis axis) {
  const T L = (m - f).Length();
  Vec3<T> dir = target - f;
  if (axis >= 0 && axis <= 5) {
    const int z = axis % 3;
    dir[z] = (m - f)[z] / L;
  }
  const T l = dir.Length();
  // A zero or undefined length leaves no direction: the moved end collapses onto the fixed one.
  if (l > T(0) && std::isfinite(l))
    dir = dir / l;
  else
    dir = Vec3<T>();
  m = f + dir * L;
}

}  // namespace

template <class T>
int DragEdgSinglePnt(Vec3<T>& a, Vec3<T>& b, T t, const Vec3<T>& target, e_PAxis axis) {
  if (t > T(0.5)) {
    TurnEnd(b, a, target, axis);
    return 1;
  }
  TurnEnd(a, b, target, axis);
  return 0;
}

template void DragEdgDualPnt<double>(Vec3<double>&, Vec3<double>&, double, const Vec3<double>&, e_PAxis);
template void DragEdgDualPnt<float>(Vec3<float>&, Vec3<float>&, float, const Vec3<float>&, e_PAxis);
template int DragEdgSinglePnt<double>(Vec3<double>&, Vec3<double>&, double, const Vec3<double>&, e_PAxis);
template int DragEdgSinglePnt<float>(Vec3<float>&, Vec3<float>&, float, const Vec3<float>&, e_PAxis);
