#pragma once
// Knot insertion without change of shape: one knot at a time (InsertCurKnotFnc), many at once
// (RefineKnotCurvSegLegacy), and the list of knots to insert (KnotInsert: full multiplicity at
// kinks, or the union with another knot vector). Periodic vectors stay periodic: the repeated
// control points follow the points they repeat and the outer knots follow the domain.
// Instantiated for double and float in KnotInsert.cpp.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

namespace knotfnc {

// The p knots before and after the domain of a periodic vector, rebuilt from the domain.
template <class T>
inline void RebuildClosedEnds(BKnot<T>& U) {
  const int p = U.degree, K = U.count;
  const T start = U.items[p], end = U.items[K - 1 - p];
  for (int t = 0; t < p; ++t) U.items[K - p + t] = U.items[p + 1 + t] + (end - start);
  for (int t = 0; t < p; ++t) U.items[t] = start - (end - U.items[K - 1 - 2 * p + t]);
}

}  // namespace knotfnc

// Inserts u once; g is the arrays' growth step. P = PntP<T> with V = Vec3<T>, or PntPw<T> with
// V = Vec4<T>. u must lie in the domain [U[p], U[K-1-p]); on a periodic vector the domain end
// is the seam and is taken as the domain start. Returns false, changing nothing, for a u
// outside the domain (or the end of a clamped one).
template <class T, class P, class V>
bool InsertCurKnotFnc(ObjectArray<P>& Pts, BKnot<T>& U, T u, int g);

template <class T>
class KnotInsert : public DynamicArray<T> {
 public:
  bool startKinkAdded = false;
  bool endKinkAdded = false;

  ~KnotInsert() override = default;
  void Reset() override {
    this->count = 0;
    startKinkAdded = endKinkAdded = false;
  }

  // Knots that raise each parameter, and the ends of a periodic domain (once until Reset), to
  // multiplicity p + 1. Parameters outside the domain are dropped.
  void AddKinks(const BKnot<T>& U, const DynamicArray<T>& ts);
  // Inserts, in order, the interior knots of V that U and the list lack; returns how many.
  int AddKnot(const BKnot<T>& U, const BKnot<T>& V);
  // Appends the knots of V's span starts that U lacks; returns how many.
  int AddKnotLegacy(const BKnot<T>& U, const BKnot<T>& V);
};

// All of X (ascending, inside the domain) inserted at once into U and Pw, giving Ubar and Qw.
template <class T>
void RefineKnotCurvSegLegacy(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, const DynamicArray<T>& X,
                             BKnot<T>& Ubar, ObjectArray<PntPw<T>>& Qw);

// Keeps the n points from first, moved to the front (the items keep their own class).
template <class A>
void CropIntervalArray(A& Pts, int first, int n) {
  if (Pts.count <= 0) return;
  for (int i = 0; i < n; ++i) Pts.items[i] = Pts.items[first + i];
  Pts.count = n;
}
