// In-place edits of a NURBS segment that change its weights, its start or its knot vector, and
// the repositioning of control points that makes the curve pass through targets.

#include <cfloat>
#include <cmath>

#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

// Weights are divided by everywhere; a dragged weight never reaches 0.
template <class T>
constexpr T kMinWeight = T(1e-10);

}  // namespace

// Moves the curve point F at t along the line to the control point P with the larger pull by
// changing P's weight. Only the part of target along that line counts. The result is P's index, or
// -1 with all weights unchanged.
template <class T>
int NurbsSegment<T>::DragFootPntWght(Vec3<T> target, T t, e_PAxis axis) {
  if (cp.count < 3 || !IsEvaluable()) return -1;
  Vec3<T> F;
  CalcPnt(F, t);
  SegBasis<T> b;
  b.Alloc(knot, t);
  Vec4<T> R4;
  b.CalcRk(R4, *this);
  const T R[4] = {R4.x, R4.y, R4.z, R4.w};
  int c = 1;
  if (b.count == 3) c = R[1] > R[2] ? 1 : 2;
  const int k = b.first + c;
  const Vec3<T> P = cp.items[k].CalcCp();
  const T L = (P - F).Length();
  // The chosen control point has no pull at t (a clamped end, a knot of a degree-1 curve), or
  // the curve already runs through it: no weight can move the curve point along that line.
  if (!(R[c] >= T(1e-12)) || !(L >= T(1e-10))) return -1;
  const Vec3<T> u = (P - F) / L;
  const T s = BRay<T>(F, u).ProjPntToRayNorm(target, axis);
  // Reaching P itself would take an infinite weight, so d stops just short of L and the divisor L
  // - d stays above zero. A negative d moves the curve point away from P.
  const T d = std::fmin(L - T(1e-10), s);
  // Raising P's weight moves F by the fraction d / L towards P. With L = 4, d = 1 and R = 0.5 the
  // factor is 1 + 1 / (3 * 0.5) = 1.667, which moves F a quarter of the way.
  T w = cp.items[k].pw.w * (T(1) + d / ((L - d) * R[c]));
  if (!(w > kMinWeight<T>)) w = kMinWeight<T>;
  // In float, L - 1e-10 can round back to L and the division then gives infinity. The test stands
  // before the loop so that a refused drag leaves every weight alone.
  if (!std::isfinite(w)) return -1;
  const int id = cp.items[k].pntId;
  for (int j = 0; j < cp.count; ++j)
    if (cp.items[j].pntId == id) cp.items[j].ChangeWeight(w);
  return k;
}

// Accepts a vector only if its length suits the present one after allowing for a change of degree:
// one knot per degree when open, two when closed. An open segment with 8 knots of degree 2 takes 9
// knots of degree 3. On a mismatch nothing changes.
template <class T>
bool NurbsSegment<T>::SetKnot(const BKnot<T>& k) {
  const int delta = closed ? -2 : -1;
  if (k.count + delta * (k.degree - knot.degree) != knot.count) return false;
  knot = k;
  return true;
}

template <class T>
void NurbsSegment<T>::NormalizeKnot() {
  knot.ScaleParamRange(T(0), T(1), closed);
}

// Tells how far a control point must move to shift the curve point by one unit, the inverse of the
// largest rational basis value at item.value. With weights 1 and basis values 1/8, 3/4, 1/8 it is
// 4/3. N has room for degree 3 at most.
template <class T>
T NurbsSegment<T>::CalcReposCpRatio(const IdxItem<T>& item) const {
  const int p = knot.degree;
  const int span = knot.FindSpan(item.value);
  T N[4];
  BasisFuns(N, span, item.value, knot);
  int b = 0;
  T S = T(0);
  for (int j = 0; j <= p; ++j) {
    if (N[j] > N[b]) b = j;
    S += N[j] * cp.items[span - p + j].pw.w;
  }
  return S / (N[b] * cp.items[span - p + b].pw.w);
}

// One correction step: control point item.index moves in the direction in which the curve point at
// item.value misses target. Returns the distance measured before the move, so a caller sees the
// error it started from.
template <class T>
T NurbsSegment<T>::ReposCP(const Vec3<T>& target, const IdxItem<T>& item, int n) {
  Vec3<T> C;
  CalcPnt(C, item.value);
  const int k = item.index;
  const Vec3<T> P = cp.items[k].CalcCp();
  const T e = (C - target).Length();
  const T r = CalcReposCpRatio(item) * e;
  const Vec3<T> u = UnitVec(target - C);
  const int m = k % n;
  cp.items[m].ChangeCp(P + u * r);
  // The wrapped copy must move along, or the closed control polygon would come apart at its seam.
  if (closed && m < knot.degree) cp.items[m + TpCount()].ChangeCp(P + u * r);
  return e;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneExtrude(const DynamicArray<BRay<T>>& rays, T d) const {
  auto* res = static_cast<NurbsSegment*>(CloneNewPnt());
  if (!IsEvaluable()) return res;
  DynamicArray<T> ts;
  knot.IterateIsoT(ts, 1, closed, closed);
  const int n = ts.count;
  VectorArray<Vec3<T>, T> targets;
  if (!targets.ReAllocMem(n)) return res;
  for (int j = 0; j < n; ++j) {
    const int id = j < cp.count ? cp.items[j].pntId : -1;
    Vec3<T> q;
    // A control point without a ray keeps its curve point.
    if (id >= 0 && id < rays.count)
      q = rays.items[id].origin + rays.items[id].dir * d;
    else
      CalcPnt(q, ts.items[j]);
    targets.Add(q, n);
  }
  auto item = [&](int k) {
    IdxItem<T> it;
    it.index = k;
    it.value = ts.items[k];
    return it;
  };
  // On a clamped open segment the end curve points are the end control points, so one step each
  // settles them. The passes below then leave them out; with n = 2 nothing remains to iterate.
  int from = 0, to = n - 1;
  if (!closed && n > 0) {
    res->ReposCP(targets.items[0], item(0), n);
    if (n > 1) res->ReposCP(targets.items[n - 1], item(n - 1), n);
    from = 1;
    to = n - 2;
  }
  T prev = std::numeric_limits<T>::max();
  // Moving one control point also shifts the curve near its neighbours, so the steps repeat until
  // the summed distance stops falling. A NaN sum ends the loop too, because the comparison is
  // negated.
  for (int pass = 0; pass < 64; ++pass) {
    T sum = T(0);
    for (int k = from; k <= to; ++k) sum += res->ReposCP(targets.items[k], item(k), n);
    if (!(sum < prev)) break;
    prev = sum;
  }
  res->RefreshClosed();
  res->RefreshBox();
  return res;
}

// The members are defined in this source file, so a new one needs its line here to be linked from
// elsewhere.
#define KELBO_NURBS_EDIT_INSTANCES(T)                                                             \
  template int NurbsSegment<T>::DragFootPntWght(Vec3<T>, T, e_PAxis);                             \
  template bool NurbsSegment<T>::SetKnot(const BKnot<T>&);                                        \
  template void NurbsSegment<T>::NormalizeKnot();                                                 \
  template T NurbsSegment<T>::CalcReposCpRatio(const IdxItem<T>&) const;                          \
  template T NurbsSegment<T>::ReposCP(const Vec3<T>&, const IdxItem<T>&, int);                    \
  template BaseSegment<T>* NurbsSegment<T>::CloneExtrude(const DynamicArray<BRay<T>>&, T) const;

KELBO_NURBS_EDIT_INSTANCES(double)
KELBO_NURBS_EDIT_INSTANCES(float)
