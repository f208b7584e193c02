/*
 * Brings the winding of a polygon, held as a list of point indices, into agreement with a
 * reference normal. Both entry points first rotate the list until its leading corner yields a
 * normal, then measure that normal against the reference and call FlipNorm when it deviates too
 * far. They differ in their threshold and in what they report, and the rotation stays in the list
 * either way.
 */
#include "mesh/AlignPolNorm.h"

#include <cmath>
#include <type_traits>

#include "geometry/surfaces/CalcSurfNormFnc.h"
#include "nurbs/Points.h"

namespace {

// Normal at the loop's first point, between its second and its last point.
template <class T, class P>
bool FirstCornerNormal(Vec3<T>& out, const P& points, const DynamicArray<int>& list) {
  int n = list.count;
  if (n < 3) return false;
  using S = std::remove_cvref_t<decltype(PolPntPos(points, 0).x)>;
  // Computed in the points' own scalar type and converted to T only at the end.
  Vec3<S> nrm;
  if (!CalcSurfNormFnc(nrm, PolPntPos(points, list.items[0]), PolPntPos(points, list.items[1]),
                       PolPntPos(points, list.items[n - 1])))
    return false;
  out = Vec3<T>(T(nrm.x), T(nrm.y), T(nrm.z));
  return true;
}

// Moves the first index to the end, so 4 7 9 becomes 7 9 4: the same loop and winding with another
// start.
void RotateByOne(DynamicArray<int>& list) {
  if (list.count < 2) return;
  int first = list.items[0];
  for (int k = 1; k < list.count; ++k) list.items[k - 1] = list.items[k];
  list.items[list.count - 1] = first;
}

// Rotates until a corner gives a normal; the number of rotations, or -1 when none does.
template <class T, class P>
int FindUsableStart(Vec3<T>& nrm, const P& points, DynamicArray<int>& list) {
  // After count failed attempts the list has gone full circle, so a result of -1 leaves it in its
  // original order.
  for (int shifts = 0; shifts < list.count; ++shifts) {
    if (FirstCornerNormal(nrm, points, list)) return shifts;
    RotateByOne(list);
  }
  return -1;
}

}  // namespace

// Returns whether the list was flipped. False also covers a loop without a usable corner, which
// shifts = -1 tells apart.
template <class T, class P>
bool _AlignPolNorm(int& shifts, const P& points, DynamicArray<int>& list, const Vec3<T>& n) {
  Vec3<T> nrm;
  shifts = FindUsableStart(nrm, points, list);
  if (shifts < 0) return false;
  if (nrm.Angle(n) > T(1.5707963267948966)) {
    list.FlipNorm();
    return true;
  }
  return false;
}

template <class T, class P>
void AlignPolNormFnc(const P& points, DynamicArray<int>& list, const Vec3<T>& n) {
  Vec3<T> nrm;
  if (FindUsableStart(nrm, points, list) < 0) return;
  // Flips from pi/4 upward, whereas _AlignPolNorm flips only above pi/2: normals 60 degrees apart
  // flip here but not there.
  if (std::acos(Vec3<T>::AngleCos(nrm, n)) >= T(0.7853981633974483)) list.FlipNorm();
}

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
