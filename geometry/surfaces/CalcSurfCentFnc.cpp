// Centre of a triangle's corners.

#include "geometry/surfaces/CalcSurfCentFnc.h"

template <class T>
void CalcSurfCentFnc(Vec3<T>& c, const StaticArray<PntP<T>, 3, 3>& cps) {
  if (cps.count <= 0) return;
  Vec3<T> sum;
  for (int i = 0; i < cps.count; ++i) sum += cps.items[i].pos;
  // Corners (0,0,0), (3,0,0) and (0,3,0) give (1,1,0); the guard above keeps the count from being
  // 0 here.
  c = sum / T(cps.count);
}

template void CalcSurfCentFnc(Vec3<double>&, const StaticArray<PntP<double>, 3, 3>&);
template void CalcSurfCentFnc(Vec3<float>&, const StaticArray<PntP<float>, 3, 3>&);
