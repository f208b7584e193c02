// Iso parameters, tessellation points, edge spots and plain exports of segments and chains.

#include "geometry/curves/SegSample.h"

#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/EdgSpot.h"
#include "math/VectorArray.h"

namespace {

template <class T>
void Put(Vec3<T>& out, int, T, const Vec3<T>& p) {
  out = p;
}

template <class T>
void Put(SegIsoDivFootPos<T>& out, int seg, T t, const Vec3<T>& p) {
  out.seg = seg;
  out.t = t;
  out.pos = p;
}

// Adds one record to the array and lets the matching Put fill it, so the same sampling code serves
// bare points and points with segment and parameter. The new slot is constructed in place before
// it is assigned. A negative index means no slot was gained, and the point is dropped.
template <class U, class T>
void Append(DynamicArray<U>& out, int seg, T t, const Vec3<T>& p, int step) {
  const int i = AddEmptyItemToArray(out.items, out.count, out.capacity, step > 0 ? step : 1);
  if (i < 0) return;
  new (&out.items[i]) U();
  Put(out.items[i], seg, t, p);
}

// A knot vector needs at least 2 * degree + 2 entries, which is 8 for degree 3. Callers sample
// nothing when this fails, a null knot pointer included.
template <class T>
bool IsSplineUsable(const BKnot<T>* k) {
  return k && k->degree >= 1 && k->count >= 2 * k->degree + 2;
}

}  // namespace

// Replaces the contents of out, unlike the point samplers below, which append. A line has just the
// parameters 0 and 1 whatever div is, and a spline without usable knots leaves out empty.
template <class T>
void BaseSegment<T>::IterateIsoT(DynamicArray<T>& out, int div, bool noEnd) const {
  if (SegType() == kSegLine) {
    out.Reset();
    out.Add(T(0), 2);
    if (!noEnd) out.Add(T(1), 2);
    return;
  }
  if (IsSplineUsable(Knot()))
    Knot()->IterateIsoT(out, div, closed, noEnd);
  else
    out.Reset();
}

// On a line the index is the parameter itself, 0 or 1, in step with IterateIsoT. Other segments
// need a knot vector, since it is used here without a check.
template <class T>
T BaseSegment<T>::FastIsoT(int i) const {
  if (SegType() == kSegLine) return T(i);
  return Knot()->IsoT(i, closed);
}

// Appends the sample points to out, each tagged with seg where the record type has room for it.
// growth is the least step by which the array is enlarged; a chain passes its estimate for the
// whole so that the array is not regrown for each segment.
template <class T>
template <class U>
void BaseSegment<T>::IterateIsoDivPoints(DynamicArray<U>& out, int seg, int div, bool noEnd, int growth) const {
  if (Count() == 2) {
    const int step = growth > 2 ? growth : 2;
    Append(out, seg, T(0), StartCP(), step);
    if (!noEnd) Append(out, seg, T(1), EndCP(), step);
    return;
  }
  DynamicArray<T> params;
  if (IsSplineUsable(Knot())) Knot()->IterateIsoT(params, div, closed, noEnd);
  const int step = params.count > growth ? params.count : growth;
  Vec3<T> p;
  int span = -1;
  for (int j = 0; j < params.count; ++j) {
    CalcPntNext(p, params.items[j], span);
    Append(out, seg, params.items[j], p, step);
  }
}

template <class T>
template <class U>
void BaseSegment<T>::IterateIsoDivPoints(DynamicArray<U>& out, const Container<BaseSegment>& chain, int div,
                                         bool closedChain, bool joined) {
  int sum = 0;
  for (int k = 0; k < chain.count; ++k)
    if (chain.items[k]) sum += chain.items[k]->TpCount();
  const int growth = div * sum;
  for (int k = 0; k < chain.count; ++k) {
    if (!chain.items[k]) continue;
    // In a joined chain a segment's end is the next one's start, so it is left out to avoid a
    // double point; an open chain keeps the end of its last segment. Three two-point segments give
    // 4 points when joined and open, 3 when joined and closed, and 6 when not joined.
    const bool noEnd = joined && (closedChain || k != chain.count - 1);
    chain.items[k]->IterateIsoDivPoints(out, k, div, noEnd, growth);
  }
}

template <class T>
void BaseSegment<T>::CalcSpanDivPoints(VectorArray<Vec3<T>, T>& out, int div, bool noEnd) const {
  if (SegType() == kSegLine) {
    out.Add(StartCP(), 2);
    if (!noEnd) out.Add(EndCP(), 2);
    return;
  }
  if (!IsSplineUsable(Knot())) return;
  DynamicArray<T> ts;
  Knot()->CalcSpanDivT(ts, div, noEnd);
  // Room for all the points is made before the first is added, so a failed allocation leaves the
  // earlier contents of out without a partial run.
  if (!out.ReAllocMem(out.count + ts.count)) return;
  Vec3<T> p;
  int span = -1;
  for (int j = 0; j < ts.count; ++j) {
    CalcPntNext(p, ts.items[j], span);
    out.Add(p, ts.count);
  }
}

template <class T>
void BaseSegment<T>::CalcSpanDivPoints(VectorArray<Vec3<T>, T>& out, T t0, T t1, int div) const {
  Vec3<T> p;
  if (SegType() == kSegLine) {
    CalcPnt(p, t0);
    out.Add(p, 2);
    CalcPnt(p, t1);
    out.Add(p, 2);
    return;
  }
  if (!IsSplineUsable(Knot())) return;
  DynamicArray<T> ts;
  Knot()->CalcSpanDivT(ts, t0, t1, div);
  if (!out.ReAllocMem(out.count + ts.count)) return;
  int span = -1;
  for (int j = 0; j < ts.count; ++j) {
    CalcPntNext(p, ts.items[j], span);
    out.Add(p, ts.count);
  }
}

template <class T>
void BaseSegment<T>::CalcSpanDivPoints(VectorArray<Vec3<T>, T>& out, const Container<BaseSegment>& chain, int div,
                                       bool closedChain, bool joined) {
  for (int k = 0; k < chain.count; ++k) {
    if (!chain.items[k]) continue;
    const bool noEnd = joined && (closedChain || k != chain.count - 1);
    chain.items[k]->CalcSpanDivPoints(out, div, noEnd);
  }
}

// Puts a frame at each iso parameter: X along the curve, Z the given up vector and Y their cross
// product. X = (1, 0, 0) with up = (0, 0, 1) gives Y = (0, 1, 0). up is stored as passed and must
// not be parallel to the tangent, or Y has no direction.
template <class T>
void BaseSegment<T>::CalcEdgSpots(Container<EdgSpot<T>>& out, const Vec3<T>& up) const {
  DynamicArray<T> params;
  IterateIsoT(params, 1, false);
  for (int j = 0; j < params.count; ++j) {
    EdgSpot<T>& s = out.AddEmptyM(params.count);
    s.t = params.items[j];
    CalcPnt(s.pnt, s.t);
    CalcTan(s.X, s.t);
    s.X.Normalize();  // a Bezier segment's tangent is its derivative
    s.Z = up;
    s.Y = UnitVec(CrossVec(up, s.X));
  }
}

template <class T>
void BaseSegment<T>::Calc5Pnt(Vec3<T>* out, const T* ts) const {
  for (int k = 0; k < 5; ++k) CalcPnt(out[k], ts[k]);
}

// Gives the control point before the chain's start, the start itself and point i of the first
// segment, treating the chain as a loop. With several segments the point before the start is the
// last segment's second to last one. The outputs are left alone when the result is false.
template <class T>
bool BaseSegment<T>::Calc3pnt(Vec3<T>& prev, Vec3<T>& start, Vec3<T>& pi, int i, const Container<BaseSegment>& chain) {
  if (chain.count == 0 || !chain.items[0]) return false;
  const BaseSegment& first = *chain.items[0];
  if (chain.count == 1) {
    // An open segment steps back over its last point, which in a loop lies on the start: 5 points
    // give k = 3, while a closed segment gives k = 4. i must stay below k so that the two points
    // differ.
    const int k = first.closed ? first.TpCount() - 1 : first.TpCount() - 2;
    if (i >= k || k < 0) return false;
    first.CalcCP(prev, k);
    first.CalcCP(start, 0);
    first.CalcCP(pi, i);
    return true;
  }
  const BaseSegment* last = chain.items[chain.count - 1];
  if (!last || i >= first.TpCount() || last->TpCount() < 2) return false;
  last->CalcCP(prev, last->TpCount() - 2);
  first.CalcCP(start, 0);
  first.CalcCP(pi, i);
  return true;
}

// Only the last segment may count its end, since the other ends are the starts of their
// successors.
template <class T>
int BaseSegment<T>::LoopCount(const Container<BaseSegment>& chain, bool withEnd) {
  int n = 0;
  for (int k = 0; k < chain.count; ++k)
    if (chain.items[k]) n += chain.items[k]->LoopCount(withEnd && k == chain.count - 1);
  return n;
}

// Appends the control points and returns the index of the first one added. A closed segment leaves
// out Degree() - 1 points: 7 points of degree 3 export 5, or 4 with noEnd. If nothing is added,
// the returned index equals the unchanged count.
template <class T>
int BaseSegment<T>::ExportCP(VectorArray<Vec3<T>, T>& out, bool noEnd) const {
  int c = Count() == 2 ? 2 : Count() - (closed ? Degree() - 1 : 0);
  if (noEnd) --c;
  const int first = out.count;
  if (c <= 0) return first;
  if (!out.ReAllocMem(out.count + c)) return first;
  Vec3<T> p;
  for (int j = 0; j < c; ++j) {
    CalcCP(p, j);
    out.Add(p, c);
  }
  return first;
}

template <class T>
int BaseSegment<T>::ExportCP(VectorArray<Vec3<T>, T>& out, const Container<BaseSegment>& chain, bool noEnd) {
  int sum = 0;
  for (int k = 0; k < chain.count; ++k)
    if (chain.items[k]) sum += chain.items[k]->TpCount();
  if (!out.ReAllocMem(out.count + sum)) return out.count;
  const int first = out.count;
  // A chain of one segment exports its end point whatever noEnd says.
  if (chain.count == 1) {
    if (chain.items[0]) chain.items[0]->ExportCP(out, false);
    return first;
  }
  // Every segment before the last drops its end point, which the next one supplies as its start;
  // noEnd decides for the last alone.
  for (int k = 0; k < chain.count; ++k)
    if (chain.items[k]) chain.items[k]->ExportCP(out, k == chain.count - 1 ? noEnd : true);
  return first;
}

template <class T>
void BaseSegment<T>::ExportPw(ObjectArray<PntPw<T>>& out) const {
  out.count = 0;
  if (!out.ReAlloc(Count())) return;
  for (int j = 0; j < Count(); ++j) {
    PntPw<T>& r = out.items[j];
    // State and uv get neutral starting values; the segment itself supplies only the point id and
    // the weighted point.
    r.state = -1;
    r.pntId = Pnt(j);
    r.uv = Interval1D();
    CalcPw4(r.pw, j);
  }
}

template <class T>
void BaseSegment<T>::ExportPnt(DynamicArray<int>& out) const {
  if (!out.ReAlloc(Count())) return;
  out.count = Count();
  for (int j = 0; j < Count(); ++j) out.items[j] = Pnt(j);
}

// Null entries are written as -1 instead of being skipped, so index k in out still matches segment
// k of the chain.
template <class T>
void BaseSegment<T>::ExportId(DynamicArray<int>& out, const Container<BaseSegment>& chain) {
  out.count = 0;
  if (!out.ReAlloc(chain.count)) return;
  out.count = chain.count;
  for (int k = 0; k < chain.count; ++k) out.items[k] = chain.items[k] ? chain.items[k]->segId : -1;
}

// The overloads of IterateIsoDivPoints are templates on the record type too, so a new record type
// needs its own Put above and its own entries here.
#define KELBO_SEGSAMPLE_INSTANCES(T)                                                                                \
  template void BaseSegment<T>::IterateIsoT(DynamicArray<T>&, int, bool) const;                                     \
  template T BaseSegment<T>::FastIsoT(int) const;                                                                   \
  template void BaseSegment<T>::IterateIsoDivPoints(DynamicArray<Vec3<T>>&, int, int, bool, int) const;             \
  template void BaseSegment<T>::IterateIsoDivPoints(DynamicArray<SegIsoDivFootPos<T>>&, int, int, bool, int) const; \
  template void BaseSegment<T>::IterateIsoDivPoints(DynamicArray<Vec3<T>>&, const Container<BaseSegment<T>>&, int,  \
                                                    bool, bool);                                                    \
  template void BaseSegment<T>::IterateIsoDivPoints(DynamicArray<SegIsoDivFootPos<T>>&,                             \
                                                    const Container<BaseSegment<T>>&, int, bool, bool);             \
  template void BaseSegment<T>::CalcSpanDivPoints(VectorArray<Vec3<T>, T>&, int, bool) const;                       \
  template void BaseSegment<T>::CalcSpanDivPoints(VectorArray<Vec3<T>, T>&, T, T, int) const;                       \
  template void BaseSegment<T>::CalcSpanDivPoints(VectorArray<Vec3<T>, T>&, const Container<BaseSegment<T>>&, int,  \
                                                  bool, bool);                                                      \
  template void BaseSegment<T>::CalcEdgSpots(Container<EdgSpot<T>>&, const Vec3<T>&) const;                         \
  template void BaseSegment<T>::Calc5Pnt(Vec3<T>*, const T*) const;                                                 \
  template bool BaseSegment<T>::Calc3pnt(Vec3<T>&, Vec3<T>&, Vec3<T>&, int, const Container<BaseSegment<T>>&);      \
  template int BaseSegment<T>::LoopCount(const Container<BaseSegment<T>>&, bool);                                   \
  template int BaseSegment<T>::ExportCP(VectorArray<Vec3<T>, T>&, bool) const;                                      \
  template int BaseSegment<T>::ExportCP(VectorArray<Vec3<T>, T>&, const Container<BaseSegment<T>>&, bool);          \
  template void BaseSegment<T>::ExportPw(ObjectArray<PntPw<T>>&) const;                                             \
  template void BaseSegment<T>::ExportPnt(DynamicArray<int>&) const;                                                \
  template void BaseSegment<T>::ExportId(DynamicArray<int>&, const Container<BaseSegment<T>>&);

KELBO_SEGSAMPLE_INSTANCES(double)
KELBO_SEGSAMPLE_INSTANCES(float)
