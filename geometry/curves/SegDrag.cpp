// Dragging the curve point at a parameter to a new position by moving one or two control points.
// Instantiated for double.

#include <cmath>

#include "geometry/DragEdg.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BasisFnc.h"

namespace {

template <class T>
T Comp(const Vec4<T>& v, int k) {
  return k == 0 ? v.x : (k == 1 ? v.y : (k == 2 ? v.z : v.w));
}

// Below this a basis value cannot carry the move: the control point would fly off.
constexpr double kMinBasis = 1e-12;

}  // namespace

template <class T>
void BaseSegment<T>::DragFootPnt(int32_t out[3], Vec3<T> target, T t, e_PAxis axis, bool dual) {
  out[0] = 0;
  out[1] = -1;
  out[2] = -1;
  const int n = Count();
  if (n == 2) {
    Vec3<T> A, B;
    PC(0)->CalcCp(A);
    PC(1)->CalcCp(B);
    if (dual) {
      DragEdgDualPnt(A, B, t, target, axis);
      PM(0)->ChangeCpLegacy(A);
      PM(1)->ChangeCpLegacy(B);
      out[0] = 2;
      out[1] = 0;
      out[2] = 1;
    } else {
      const int d = DragEdgSinglePnt(A, B, t, target, axis);
      PM(d)->ChangeCpLegacy(d == 1 ? B : A);
      out[0] = 1;
      out[1] = d;
    }
    return;
  }
  const BKnot<T>* knot = Knot();
  if (!knot || n < 2 || knot->degree < 1 || knot->count < 2 * knot->degree + 2) return;
  Vec3<T> P;
  CalcPnt(P, t);
  const T L = (target - P).Length();
  const Vec3<T> u = L > T(0) ? (target - P) / L : Vec3<T>();
  SegBasis<T> basis;
  basis.Alloc(*knot, t);
  Vec4<T> R;
  basis.CalcRk(R, *this);
  const int p = basis.degree, s = basis.span, f = basis.first;
  // The index of the largest rational basis value: at a clamped end the end control point,
  // which alone moves the curve point there.
  auto largest = [&]() {
    int k = 0;
    for (int j = 1; j < basis.count; ++j)
      if (Comp(R, j) > Comp(R, k)) k = j;
    return k;
  };
  if (dual && p > 2) {
    const T span = knot->items[s + 1] - knot->items[s];
    const T lam = span == T(0) ? T(0) : (t - knot->items[s]) / span;
    const T den = Comp(R, 1) * (T(1) - lam) + Comp(R, 2) * lam;
    if (std::fabs(den) >= T(kMinBasis) && span != T(0)) {
      const T a = L / den;
      PM(f + 1)->MoveCpLegacy(u * ((T(1) - lam) * a));
      PM(f + 2)->MoveCpLegacy(u * (lam * a));
      out[0] = 2;
      out[1] = f + 1;
      out[2] = f + 2;
      return;
    }
    const int k = largest();
    PM(f + k)->MoveCpLegacy(u * (L / Comp(R, k)));
    out[0] = 1;
    out[1] = f + k;
    return;
  }
  int k = 1;
  if (!dual && p == 3) k = Comp(R, 1) > Comp(R, 2) ? 1 : 2;
  if (k >= basis.count || std::fabs(Comp(R, k)) < T(kMinBasis)) k = largest();
  PM(f + k)->MoveCpLegacy(u * (L / Comp(R, k)));
  out[0] = 1;
  out[1] = f + k;
}

template void BaseSegment<double>::DragFootPnt(int32_t[3], Vec3<double>, double, e_PAxis, bool);
