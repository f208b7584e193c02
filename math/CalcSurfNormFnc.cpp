// Corner normal of a face.

#include "math/CalcSurfNormFnc.h"

#include <cmath>

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, Vec3<T>& u, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
  u = UnitVec(b - a);
  Vec3<T> w = UnitVec(c - a);
  // The angle u.Angle(w) would give, its arccosine taken only near the bounds: a cosine within
  // +-0.9999995 keeps the angle near 0.001 (in float at least 0.00097) from 0 and from pi, about
  // twice the bound, beyond any rounding.
  // Both unit to within 1e-6 and a dot product of at most 0.999 bound the cosine below 0.999002:
  // the test below would pass without its roots and division.
  T uu = u.LengthSq(), ww = w.LengthSq(), dot = u.Dot(w);
  bool unitPair = std::fabs(uu - T(1)) <= T(1e-6) && std::fabs(ww - T(1)) <= T(1e-6) && std::fabs(dot) <= T(0.999);
  if (!unitPair) {
    T l = u.Length() * w.Length();
    if (l == T(0)) return false;
    T cosine = dot / l;
    if (!(std::fabs(cosine) <= T(0.9999995))) {
      T phi = std::acos(cosine > T(1) ? T(1) : cosine < T(-1) ? T(-1) : cosine);
      // The float form bounds pi - 0.0005 as formed in single precision.
      double upper = sizeof(T) == sizeof(float) ? 3.1410926535660444 : 3.141092653589793;
      if (phi <= T(0.0005) || double(phi) >= upper) return false;
    }
  }
  n = Vec3<T>::CrossRight(u, w);
  n.Normalize();
  // A normalised vector is near unit length or zero; the root decides only what is clearly short.
  T sq = n.LengthSq();
  return sq >= T(0.25) || std::sqrt(sq) >= T(9.999999747378752e-06);
}

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
  Vec3<T> u;
  return CalcSurfNormFnc(n, u, a, b, c);
}

template bool CalcSurfNormFnc(Vec3<double>&, const Vec3<double>&, const Vec3<double>&, const Vec3<double>&);
template bool CalcSurfNormFnc(Vec3<float>&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);
template bool CalcSurfNormFnc(Vec3<double>&, Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                              const Vec3<double>&);
template bool CalcSurfNormFnc(Vec3<float>&, Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                              const Vec3<float>&);
