// Corner normal of a face.

#include "geometry/surfaces/CalcSurfNormFnc.h"

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
  // Unit edges make the angle test independent of the face's size.
  Vec3<T> u = UnitVec(b - a), w = UnitVec(c - a);
  T phi = u.Angle(w);
  // The float form bounds pi - 0.0005 as formed in single precision.
  double upper = sizeof(T) == sizeof(float) ? 3.1410926535660444 : 3.141092653589793;
  // Refuses edges that nearly coincide or point nearly opposite ways, where the cross product has
  // no reliable direction. Edges 0.0001 radians apart fail the lower bound, and n is then left as
  // it was.
  if (phi <= T(0.0005) || double(phi) >= upper) return false;
  n = Vec3<T>::CrossRight(u, w);
  n.Normalize();
  // A NaN length fails this comparison too, but n has already been overwritten by then.
  return n.Length() >= T(9.999999747378752e-06);
}

template bool CalcSurfNormFnc(Vec3<double>&, const Vec3<double>&, const Vec3<double>&, const Vec3<double>&);
template bool CalcSurfNormFnc(Vec3<float>&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);

template <class T>
void CalcSurfCentFnc(Vec3<T>& c, const StaticArray<PntP<T>, 3, 3>& cps) {
  if (cps.count <= 0) return;
  Vec3<T> sum;
  for (int i = 0; i < cps.count; ++i) sum += cps.items[i].pos;
  c = sum / T(cps.count);
}

template void CalcSurfCentFnc(Vec3<double>&, const StaticArray<PntP<double>, 3, 3>&);
template void CalcSurfCentFnc(Vec3<float>&, const StaticArray<PntP<float>, 3, 3>&);
