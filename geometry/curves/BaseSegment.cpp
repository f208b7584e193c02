#include "geometry/curves/BaseSegment.h"

#include <cmath>

#include "geometry/curves/InterpolateBSpline.h"

template <class T>
T BaseSegment<T>::Arc3PntLength(const Vec3<T>& a, const Vec3<T>& m, const Vec3<T>& c) {
  const T h = (a - c).Length() * T(0.5);
  const T d = m.DistLine(a, c);
  if (h < T(1e-10) || d < T(1e-10)) return T(2) * h;
  const T q = d * d + h * h;
  T half = std::asin(std::fmin(T(1), T(2) * h * d / q));
  // Beyond a half circle the middle point lies farther from the chord than half the chord;
  // asin alone would fold the arc back onto its shorter twin.
  if (d > h) half = T(3.14159265358979323846) - half;
  return half * q / d;
}

template <class T>
typename BaseSegment<T>::KnotTBuff& BaseSegment<T>::KnotTBuffM() {
  static thread_local KnotTBuff buff;
  return buff;
}

template class BaseSegment<double>;
template class BaseSegment<float>;

// Interpolation writes straight into any segment through its knot vector and control points.
template bool InterpolateBSpline<double, BaseSegment<double>>(BaseSegment<double>&, const VectorArray<Vec3<double>, double>&,
                                                              const DynamicArray<double>&, int, bool);
template bool InterpolateBSpline<float, BaseSegment<float>>(BaseSegment<float>&, const VectorArray<Vec3<float>, float>&,
                                                            const DynamicArray<float>&, int, bool);
