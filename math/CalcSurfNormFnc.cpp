// Corner normal of a face.

#include "math/CalcSurfNormFnc.h"

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
  Vec3<T> u = UnitVec(b - a), w = UnitVec(c - a);
  T phi = u.Angle(w);
  // The float form bounds pi - 0.0005 as formed in single precision.
  double upper = sizeof(T) == sizeof(float) ? 3.1410926535660444 : 3.141092653589793;
  if (phi <= T(0.0005) || double(phi) >= upper) return false;
  n = Vec3<T>::CrossRight(u, w);
  n.Normalize();
  return n.Length() >= T(9.999999747378752e-06);
}

template bool CalcSurfNormFnc(Vec3<double>&, const Vec3<double>&, const Vec3<double>&, const Vec3<double>&);
template bool CalcSurfNormFnc(Vec3<float>&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);
