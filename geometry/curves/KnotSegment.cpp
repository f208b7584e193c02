/*
 * Implements a spline segment held as control points plus a knot vector, shared by a plain-point
 * and a weighted-point class, with D as the concrete class that the clone methods create.
 * Evaluation builds the basis functions at a parameter and sums them over the control points,
 * while searches and arc lengths are passed to free functions and LenArc. The closed flag, the box
 * and lenArc are derived state: edits to points or knots do not update them here, so the matching
 * refresh or AllocLength call has to follow. In a periodic segment the last degree control points
 * repeat the first ones, and edits must keep that up.
 */
#include "geometry/curves/KnotSegment.h"

#include <type_traits>

#include "foundation/containers/ArrayFnc.h"
#include "geometry/Remap.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/CpVec.h"
#include "geometry/curves/KnotInsert.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RemoveCurvKnotFnc.h"
#include "geometry/curves/SegDistF.h"

// ---- allocation ----

template <class T, class P, class D>
void KnotSegment<T, P, D>::AllocP(int n) {
  cp.count = 0;
  if (!cp.ReAlloc(n)) return;
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::AllocIntrP(const BaseSegment<T>& src, const Interval1D& range) {
  // The cast is unchecked, so src must be the same kind of segment. Copies are appended to the
  // points already held, and a failed allocation leaves those added so far.
  const auto& s = static_cast<const KnotSegment&>(src);
  for (int k = 0; k < range.count; ++k) {
    const int i = AddEmptyItemToArray(cp.items, cp.count, cp.capacity, range.count);
    if (i < 0) return;
    new (&cp.items[i]) P(s.cp.items[range.start + k]);
  }
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::AllocLength(T tol) {
  // Hands over the lenArc that CalcLength and CalcLengthT read later; CalcLengthRaw does without
  // it.
  LenArc<T>::AllocLen(lenArc, *this, knot, tol);
}

// ---- copies ----

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::Clone() const {
  // The caller owns the new segment.
  auto* s = new D();
  s->Copy(*this, false);
  return s;
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::CloneNewPnt() const {
  auto* s = new D();
  s->Copy(*this, true);
  return s;
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::CloneSingular(const Points<T>& pts, int id) const {
  return new D(pts, id, knot, segId);
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::CopyCpKnot(const KnotSegment& src) {
  // Without this test a self-copy would empty its own source on the next line.
  if (&src == this) return;
  cp.count = 0;
  cp.AddArray(src.cp);
  knot = src.knot;
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::CloneInsertKnot(const DynamicArray<T>& ts) const {
  using V = decltype(cpvec::Get(cp.items[0]));
  auto* s = static_cast<D*>(Clone());
  // The insertion reads one control point per basis function; a mismatched segment has not that many.
  if (!IsEvaluable()) return s;
  // Each insertion finds its span afresh, so ts may be in any order, and a repeated value raises
  // the multiplicity. A parameter outside the domain is skipped, as the result is not checked.
  for (int j = 0; j < ts.count; ++j) InsertCurKnotFnc<T, P, V>(s->cp, s->knot, ts.items[j], ts.count);
  return s;
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::CloneRemoveKnot(const DynamicArray<int>& ks) const {
  using V = decltype(cpvec::Get(cp.items[0]));
  auto* s = static_cast<D*>(Clone());
  // Goes from the last index to the first, so removals do not move the knots still to be removed;
  // ks must therefore ascend. For 4 and 6, removing 4 first would turn 6 into 5.
  for (int j = ks.count - 1; j >= 0; --j)
    RemoveCurvKnotFnc<T, ObjectArray<P>, V>(s->cp, s->knot, ks.items[j], 1, 1, f_RemKnotWriteP | f_RemKnotKnots);
  return s;
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::CloneWorldToCs(const CSys<T>& cs) const {
  return CloneMapped(
      [&](const Vec3<T>& p) {
        Vec3<T> q;
        cs.CalcPntWorldToCs(q, p);
        return q;
      },
      true);
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::CloneCsToWorld(const CSys<T>& cs) const {
  return CloneMapped(
      [&](const Vec3<T>& p) {
        Vec3<T> q;
        cs.CalcPntCsToWorld(q, p);
        return q;
      },
      true);
}

// ---- refresh ----

template <class T, class P, class D>
void KnotSegment<T, P, D>::RefreshClosed() {
  // Tells a periodic knot vector from a clamped one, not whether the ends meet: at degree 2, 0 0 0
  // 1 1 1 is open and -2 -1 0 1 2 3 is closed.
  closed = knot.count > knot.degree && knot.items[0] != knot.items[knot.degree];
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::RefreshNewPnt(Points<T>& pts) {
  // Passes the number of repeated points at the end, so RefreshClosed has to run first.
  pts.RefreshNewPnt(cp, closed ? knot.degree : 0);
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::RefreshBox(const Points<T>& pts) {
  bubble.axis = -1;
  // The box encloses the control points as stored in pts, which also bounds the curve as long as
  // the weights are positive. Points without a valid id, such as after ClearPnt, are left out.
  box.SetAccumStart();
  for (int i = 0; i < cp.count; ++i) {
    const int id = cp.items[i].pntId;
    if (id >= 0 && id < pts.Count()) box.AddPnt(pts.Pos(id));
  }
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::RemapPLegacy(Remap<T>& remap) {
  remap.target.RemapP(cp, remap.map, remap.source);
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::ClearPnt() {
  // With all ids equal afterwards, IsLocked and IsSingularPnt() answer true for a segment that has
  // points.
  for (int i = 0; i < cp.count; ++i) {
    cp.items[i].state = -1;
    cp.items[i].pntId = -1;
  }
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::ShiftClosed(int n) {
  // q counts the independent points. Only these rotate, and the p repeats are then copied again
  // from the front: with 8 points, p = 3 and n = 7, q is 5, the rotation is by 2 places, and
  // points 5 to 7 repeat 0 to 2.
  const int p = knot.degree, q = cp.count - p;
  // The knot vector refuses a negative shift; the control points must not move without it.
  if (n < 0 || q <= 0) return;
  knot.ShiftClosed(n);
  ShiftArrayFnc(cp.items, q, -(n % q));
  // Ascending order matters when q < p, because later repeats then read earlier ones.
  for (int j = 0; j < p; ++j) cp.items[q + j] = cp.items[j];
}

template <class T, class P, class D>
BaseSegment<T>* KnotSegment<T, P, D>::Reverse() {
  // Reverses this segment itself, not a copy. Points and knots must turn together, or the points
  // would pair with the wrong basis functions.
  for (int i = 0, j = cp.count - 1; i < j; ++i, --j) {
    P t = cp.items[i];
    cp.items[i] = cp.items[j];
    cp.items[j] = t;
  }
  knot.Reverse();
  return this;
}

// ---- evaluation ----

template <class T, class P, class D>
void KnotSegment<T, P, D>::CalcPnt(Vec3<T>& p, T t) const {
  if (!IsEvaluable()) {
    p = Vec3<T>();
    return;
  }
  SegBasis<T> b;
  b.Alloc(knot, t);
  b.CalcPnt(p, cp);
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::CalcPntNext(Vec3<T>& p, T t, int& span) const {
  if (!IsEvaluable()) {
    p = Vec3<T>();
    return;
  }
  SegBasis<T> b;
  // span is the caller's hint and receives the span found, so a sweep over t can pass the same
  // variable each time. It stays unchanged when the segment cannot be evaluated.
  b.AllocFrom(knot, t, span);
  span = b.span;
  b.CalcPnt(p, cp);
}

template <class T, class P, class D>
void KnotSegment<T, P, D>::CalcIsoPnt(Vec3<T>& p, const PntTopo& tp) const {
  if (!IsEvaluable()) {
    p = Vec3<T>();
    return;
  }
  this->CalcPnt(p, knot.IterateIsoT(tp.pnt, closed));
}

template <class T, class P, class D>
template <int N>
void KnotSegment<T, P, D>::CalcDerRay(BRay<T>& r, T t) const {
  if (!IsEvaluable()) {
    r.origin = r.dir = Vec3<T>();
    return;
  }
  // out[0] is the point and out[N - 1] the highest derivative: the first for N = 2, the second for
  // N = 3. The direction is not normalised here.
  StaticArray<Vec3<T>, N, N> out;
  CalcDerivAt(out, knot, t, cp);
  r.origin = out[0];
  r.dir = out[N - 1];
}

template <class T, class P, class D>
template <int N>
void KnotSegment<T, P, D>::CalcDerRay(BRay<T>& r, T t, int& span) const {
  if (!IsEvaluable()) {
    r.origin = r.dir = Vec3<T>();
    return;
  }
  StaticArray<Vec3<T>, N, N> out;
  CalcDerivAt(out, knot, t, cp, span);
  r.origin = out[0];
  r.dir = out[N - 1];
}

// ---- searches ----

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IteratePnt(SegCut<T>& cut, const Vec3<T>& p, T maxDist, T tol) const {
  // No interval is passed here, whereas the overload with t0 and t1 restricts the search to that
  // one.
  return IterateSegPntFnc(cut, p, Self(), maxDist, tol);
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IteratePnt(SegCut<T>& cut, const Vec3<T>& p, T t0, T t1, T maxDist) const {
  return IterateSegPntFnc(cut, p, Self(), t0, t1, maxDist);
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IterateRay(SegCut<T>& cut, const BRay<T>& ray, T maxDist, T tol) const {
  return IterateSegRayFnc(cut, ray, Self(), maxDist, tol);
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IteratePntAxis(SegCut<T>& cut, const Vec3<T>& p, e_PAxis axis, T maxDist, T tol) const {
  return IterateSegPntAxisFnc(cut, p, Self(), axis, maxDist, tol);
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IteratePntAxis(SegCut<T>& cut, const Vec3<T>& p, e_PAxis axis, T t0, T t1,
                                          T maxDist) const {
  return IterateSegPntAxisFnc(cut, p, Self(), axis, t0, t1, maxDist);
}

// ---- lengths ----

template <class T, class P, class D>
T KnotSegment<T, P, D>::CalcLengthRaw() const {
  return IsEvaluable() ? LenArc<T>::CalcLengthRaw(*this, knot) : T(0);
}

template <class T, class P, class D>
T KnotSegment<T, P, D>::CalcLength() const {
  return IsEvaluable() ? LenArc<T>::CalcLength(lenArc, *this) : T(0);
}

template <class T, class P, class D>
T KnotSegment<T, P, D>::CalcLength(T t) const {
  return IsEvaluable() ? LenArc<T>::CalcLength(lenArc, *this, t) : T(0);
}

template <class T, class P, class D>
T KnotSegment<T, P, D>::CalcLengthT(T len) const {
  // Failure gives -1, not 0, because 0 is an ordinary start parameter.
  return IsEvaluable() ? LenArc<T>::CalcLengthT(lenArc, *this, len) : T(-1);
}

// ---- tests ----

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IsLocked() const {
  // Compares point ids and states, not positions. A periodic segment is not locked merely by being
  // closed: with p = 3 and 8 points, the last one repeats point 2, not point 0.
  if (cp.count == 0) return false;
  const P &a = cp.items[0], &b = cp.items[cp.count - 1];
  return a.pntId == b.pntId && a.state == b.state;
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IsNormalizedKnot() const {
  // The count test makes sure the end index is not below the start index. Only the domain ends are
  // compared, exactly, so the outer knots of a periodic vector do not matter.
  return knot.count > 2 * knot.degree && StartT() == T(0) && EndT() == T(1);
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IsSingularPnt() const {
  // An empty segment or a single point counts as singular.
  for (int i = 1; i < cp.count; ++i)
    if (cp.items[i].pntId != cp.items[0].pntId) return false;
  return true;
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IsSingularPnt(int id) const {
  for (int i = 0; i < cp.count; ++i)
    if (cp.items[i].pntId != id) return false;
  return true;
}

template <class T, class P, class D>
bool KnotSegment<T, P, D>::IsEqual(const BaseSegment<T>& o) const {
  // The type test has to come before the cast below.
  if (o.SegType() != this->SegType() || o.closed != closed) return false;
  const auto& s = static_cast<const KnotSegment&>(o);
  if (s.cp.count != cp.count) return false;
  for (int i = 0; i < cp.count; ++i)
    if (!cp.items[i].IsEqual(s.cp.items[i])) return false;
  return knot.IsEqualKnot(s.knot);
}

// ---- accessors ----

template <class T, class P, class D>
T KnotSegment<T, P, D>::StartT() const {
  // The domain runs from knot p to knot count - p - 1: for degree 2 and knots -2 -1 0 1 2 3 4,
  // from 0 to 2. StartT and EndT both give 0 when there are not more than p knots.
  return knot.count > knot.degree ? knot.items[knot.degree] : T(0);
}

template <class T, class P, class D>
T KnotSegment<T, P, D>::EndT() const {
  const int i = knot.count - knot.degree - 1;
  return i >= 0 ? knot.items[i] : T(0);
}

// Instantiating the class does not instantiate its member templates, so CalcDerRay is listed
// separately for N = 2 and 3; another N needs its own lines.
#define KELBO_KNOT_SEGMENT(T, P, D)                                          \
  template class KnotSegment<T, P, D>;                                       \
  template void KnotSegment<T, P, D>::CalcDerRay<2>(BRay<T> & r, T t) const; \
  template void KnotSegment<T, P, D>::CalcDerRay<3>(BRay<T> & r, T t) const; \
  template void KnotSegment<T, P, D>::CalcDerRay<2>(BRay<T> & r, T t, int& span) const; \
  template void KnotSegment<T, P, D>::CalcDerRay<3>(BRay<T> & r, T t, int& span) const;
KELBO_KNOT_SEGMENT(double, PntP<double>, BezierSegment<double>)
KELBO_KNOT_SEGMENT(float, PntP<float>, BezierSegment<float>)
KELBO_KNOT_SEGMENT(double, PntPw<double>, NurbsSegment<double>)
KELBO_KNOT_SEGMENT(float, PntPw<float>, NurbsSegment<float>)
#undef KELBO_KNOT_SEGMENT
