/*
 * Keeps the cuts of one segment as owned records in ascending parameter order. Construction
 * computes the iso ranges; AllocBubbles later adds one empty circle list and one radius per range.
 * AddCutThresh keeps the order and merges repeated cuts, while AddCutRaw appends without looking,
 * so its caller answers for the order. Dropping duplicates at the joints relies on end cuts
 * carrying exactly the segment's own StartT or EndT.
 */
#include "geometry/curves/CutSegment.h"

#include <cmath>
#include <limits>

namespace {

// Compares axis by axis, so the tolerance region is a box: an offset of tol along all three axes
// still counts as near.
template <class T>
bool IsNear(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

}  // namespace

// The cut list only reads the segment; the axis form writes its bubble.
template <class T>
CutSegment<T>::CutSegment(const BaseSegment<T>& s) : seg(const_cast<BaseSegment<T>*>(&s)) {
  Alloc();
}

template <class T>
CutSegment<T>::CutSegment(BaseSegment<T>& s, e_PAxis axis) : seg(&s) {
  Alloc();
  if (s.bubble.axis != axis) s.bubble.SetBox(s.box, axis);
}

template <class T>
void CutSegment<T>::Alloc() { seg->CalcIsoRangesT(ranges, false); }

template <class T>
bool CutSegment<T>::AllocBubbles() {
  const int n = ranges.count;
  if (bubbles.count > 0 || n == 0) return bubbles.count >= n && minRad.count >= n;
  if (!bubbles.ReAllocMem(n)) return false;
  for (int i = 0; i < n; ++i) bubbles.AddOwned(new Container<Bubble2Pnt<T>>(), n);
  if (!minRad.ReAlloc(n)) return false;
  // Starting at the largest value lets the first real radius replace it.
  for (int i = 0; i < n; ++i) minRad.items[i] = std::numeric_limits<T>::max();
  return bubbles.count == n;
}

template <class T>
void CutSegment<T>::InsertCut(SegCut<T>* c, int at) {
  cuts.AddOwned(c, 16);
  // AddOwned only lengthens the list; the shift then overwrites its last slot. With [a, b] and at
  // = 0 the list goes [a, b, c], [a, a, b], [c, a, b].
  for (int j = cuts.count - 1; j > at; --j) cuts.items[j] = cuts.items[j - 1];
  cuts.items[at] = c;
}

template <class T>
void CutSegment<T>::DeleteCut(int at) {
  delete cuts.items[at];
  for (int j = at; j + 1 < cuts.count; ++j) cuts.items[j] = cuts.items[j + 1];
  --cuts.count;
}

template <class T>
void CutSegment<T>::AddCutRaw(const SegCut<T>& c, int growth) {
  cuts.AddOwned(new SegCut<T>(c), growth);
}

template <class T>
int CutSegment<T>::AddCutThresh(const SegCut<T>& c, T tol) {
  const T st = seg->StartT(), et = seg->EndT();
  Vec3<T> ps, pe;
  seg->CalcPnt(ps, st);
  seg->CalcPnt(pe, et);
  const Vec3<T>& p = c.Pnt();
  if (IsNear(p, ps, tol)) {
    if (cuts.count > 0 && cuts.items[0]->t == st) return 0;
    InsertCut(new SegCut<T>(ps, st), 0);
    return 0;
  }
  if (IsNear(p, pe, tol)) {
    if (cuts.count > 0 && cuts.items[cuts.count - 1]->t == et) return cuts.count - 1;
    InsertCut(new SegCut<T>(pe, et), cuts.count);
    return cuts.count - 1;
  }
  int at = 0;
  for (int j = 0; j < cuts.count; ++j) {
    const SegCut<T>& o = *cuts.items[j];
    // Point and parameter must both agree, since a segment that crosses itself passes one point at
    // two parameters and needs both cuts.
    if (IsNear(o.Pnt(), p, tol) && std::fabs(o.t - c.t) < T(1e-4)) return j;
    // With cuts at 0, 0.4 and 0.9, a new t of 0.5 ends with at = 2.
    if (o.t < c.t) at = j + 1;
  }
  InsertCut(new SegCut<T>(c), at);
  return at;
}

template <class T>
int CutSegment<T>::AddCutThresh(T t, T tol) {
  Vec3<T> p;
  seg->CalcPnt(p, t);
  return AddCutThresh(SegCut<T>(p, t), tol);
}

template <class T>
void CutSegment<T>::RemoveNotSharedCuts() {
  int kept = 0;
  for (int j = 0; j < cuts.count; ++j) {
    // kept never runs ahead of j, so no unread pointer is overwritten.
    if (IsShared(*cuts.items[j]))
      cuts.items[kept++] = cuts.items[j];
    else
      delete cuts.items[j];
  }
  cuts.count = kept;
}

template <class T>
void CutSegment<T>::ReduceDupliciteStartEndCuts(const CutSegment* prev, const CutSegment* next) {
  if (cuts.count == 0 || seg->IsLocked() || seg->closed) return;
  if (cuts.items[0]->t == seg->StartT()) {
    // Without a neighbour the cut goes as well. Of two cuts at one joint, the segment handled
    // first drops its own and the other then finds no twin, so one stays.
    const bool drop = !prev || (prev->cuts.count > 0 && prev->cuts.items[prev->cuts.count - 1]->t == prev->seg->EndT());
    if (drop) DeleteCut(0);
  }
  if (cuts.count > 0 && cuts.items[cuts.count - 1]->t == seg->EndT()) {
    const bool drop = !next || (next->cuts.count > 0 && next->cuts.items[0]->t == next->seg->StartT());
    if (drop) DeleteCut(cuts.count - 1);
  }
}

template <class T>
void CutSegment<T>::Reverse() {
  ranges.Reset();
  seg->CalcIsoRangesT(ranges, false);
  cuts.Reverse();
  const T st = seg->StartT(), et = seg->EndT();
  // Mirrors t within the range: from 2 to 5, a cut at 3 moves to 4. The list was turned round
  // first, so t ascends again.
  for (int j = 0; j < cuts.count; ++j) cuts.items[j]->t = st - cuts.items[j]->t + et;
}

template <class T>
void CutSegment<T>::CalcUk(DynamicArray<T>& uk) const {
  if (!uk.ReAlloc(cuts.count)) return;
  uk.count = cuts.count;
  for (int j = 0; j < cuts.count; ++j) uk.items[j] = cuts.items[j]->t;
}

template class CutSegment<double>;
template class CutSegment<float>;
