/*
 * Finds a corner that shows which way an index loop faces, rotates the loop to start there and
 * reverses it when it faces away from the wanted normal. The search only reads the loop and
 * returns a position in it. Both align functions search, rotate and then flip, and differ in the
 * angle that triggers the flip.
 */
#include "geometry/AlignPolNorm.h"

#include <cmath>
#include <type_traits>

#include "geometry/Points.h"
#include "math/CalcSurfNormFnc.h"

namespace {

template <class T, class P>
Vec3<T> PosT(const P& points, int i) {
  const auto& p = PolPntPos(points, i);
  return Vec3<T>(T(p.x), T(p.y), T(p.z));
}

void RotateBy(DynamicArray<int>& list, int k) {
  int n = list.count;
  if (n < 2 || k % n == 0) return;
  DynamicArray<int> tmp(list);
  // Reads from the copy, since the loop overwrites entries it still needs; k = 2 turns a b c d
  // into c d a b.
  for (int j = 0; j < n; ++j) list.items[j] = tmp.items[(j + k) % n];
}

}  // namespace

template <class T, class P>
int CalcFacingNormFnc(Vec3<T>& nrm, const P& points, const DynamicArray<int>& list) {
  int n = list.count;
  if (n < 3) return -1;
  using S = std::remove_cvref_t<decltype(PolPntPos(points, 0).x)>;
  // k is a position in the loop, not a point index; the search runs in the points' own scalar type
  // and only the result is cast to T.
  auto at = [&](int k) { return PosT<S>(points, list.items[k]); };
  FacingRef<S> ref;
  ref.Calc(n, at);
  for (int k = 0; k < n; ++k) {
    Vec3<S> c;
    if (!CalcSurfNormFnc(c, at(k), at((k + 1) % n), at((k + n - 1) % n))) continue;
    if (!ref.Faces(c)) continue;
    nrm = Vec3<T>(T(c.x), T(c.y), T(c.z));
    return k;
  }
  // Reached when no corner was accepted. Returning 0 below makes the caller's rotation do nothing,
  // yet its flip test still gets a normal.
  if (!ref.known) return -1;
  const Vec3<S> u = UnitVec(ref.newell);
  nrm = Vec3<T>(T(u.x), T(u.y), T(u.z));
  return 0;
}

template <class T, class P>
bool _AlignPolNorm(int& shifts, const P& points, DynamicArray<int>& list, const Vec3<T>& n) {
  Vec3<T> nrm;
  shifts = CalcFacingNormFnc(nrm, points, list);
  // Nothing has been rotated yet, so the list leaves here untouched.
  if (shifts < 0) return false;
  RotateBy(list, shifts);
  if (nrm.Angle(n) > T(1.5707963267948966)) {
    list.FlipNorm();
    return true;
  }
  return false;
}

template <class T, class P>
void AlignPolNormFnc(const P& points, DynamicArray<int>& list, const Vec3<T>& n) {
  Vec3<T> nrm;
  int k = CalcFacingNormFnc(nrm, points, list);
  if (k < 0) return;
  RotateBy(list, k);
  // The limit itself also flips. Normals 60 degrees apart reverse the loop here but not in
  // _AlignPolNorm, whose limit is 90.
  if (std::acos(Vec3<T>::AngleCos(nrm, n)) >= T(0.7853981633974483)) list.FlipNorm();
}

// The template bodies are visible only in this source file, so a new pair of scalar and point
// store needs its own line here to link.
template int CalcFacingNormFnc<double, Points<double>>(Vec3<double>&, const Points<double>&, const DynamicArray<int>&);
template int CalcFacingNormFnc<double, VectorArray<Vec3<double>, double>>(Vec3<double>&,
                                                                          const VectorArray<Vec3<double>, double>&,
                                                                          const DynamicArray<int>&);
template int CalcFacingNormFnc<float, VectorArray<Vec3<float>, float>>(Vec3<float>&,
                                                                       const VectorArray<Vec3<float>, float>&,
                                                                       const DynamicArray<int>&);
template bool _AlignPolNorm<double, Points<double>>(int&, const Points<double>&, DynamicArray<int>&,
                                                    const Vec3<double>&);
template bool _AlignPolNorm<double>(int&, const VectorArray<Vec3<double>, double>&, DynamicArray<int>&,
                                    const Vec3<double>&);
template bool _AlignPolNorm<float>(int&, const VectorArray<Vec3<float>, float>&, DynamicArray<int>&,
                                   const Vec3<float>&);
template void AlignPolNormFnc<double, Points<double>>(const Points<double>&, DynamicArray<int>&,
                                                      const Vec3<double>&);
template void AlignPolNormFnc<float, VectorArray<Vec3<float>, float>>(const VectorArray<Vec3<float>, float>&,
                                                                       DynamicArray<int>&, const Vec3<float>&);
