// Chains of segments: joins that share one stored point, merging coincident control points,
// turning neighbours to follow each other, smooth joins, blends and the reduction of collinear
// straight pieces. Members of BaseSegment, instantiated here for double and float.

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegTol.h"

namespace {

using segtol::IsNearIncl;
using segtol::IsNearStrict;

// Both tangents point along the direction of travel, so a straight continuation gives 0 and a
// reversal the largest angle.
template <class T>
T JoinAngle(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  Vec3<T> ta, tb;
  a.CalcTan(ta, a.EndT());
  b.CalcTan(tb, b.StartT());
  return ta.Angle(tb);
}

// Closes null slots in place and keeps the order. Nothing is freed: slots past the new count hold
// null or a pointer that has already moved forward.
template <class T>
void Compact(Container<BaseSegment<T>>& chain) {
  int kept = 0;
  for (int i = 0; i < chain.count; ++i)
    if (chain.items[i]) chain.items[kept++] = chain.items[i];
  chain.count = kept;
}

}  // namespace

// Works on point ids, not on distance. The end of a wins when it is registered: ids 7 and 9 leave
// both at 7, with a's position; ids -1 and 9 leave both at 9. False means that nothing changed,
// either because the ids already agree or because neither end is registered.
template <class T>
bool BaseSegment<T>::Lock(BaseSegment& a, BaseSegment& b) {
  if (&a == &b && a.closed) {
    a.LockClosed();
    return true;
  }
  const PRef<T>* e = a.PC(a.Count() - 1);
  const PRef<T>* s = b.PC(0);
  if (e->pntId == s->pntId) return false;
  if (e->pntId >= 0) {
    b.PM(0)->ChangeP(*e);
    return true;
  }
  if (s->pntId >= 0) {
    a.PM(a.Count() - 1)->ChangeP(*s);
    return true;
  }
  return false;
}

// A closed segment repeats its first p control points at the end: with p = 3 and 10 points, 7, 8
// and 9 take over 0, 1 and 2.
template <class T>
void BaseSegment<T>::LockClosed() {
  const int p = Degree();
  for (int j = 0; j < p; ++j) PM(Count() - p + j)->ChangeP(*PC(j));
}

// Returns the number of joins that changed, not the number that are locked. A closed chain of one
// segment is locked to itself.
template <class T>
int BaseSegment<T>::Lock(Container<BaseSegment>& chain, bool closedChain) {
  int changes = 0;
  if (chain.count == 0) return 0;
  if (closedChain) changes = Lock(*chain.items[chain.count - 1], *chain.items[0]) ? 1 : 0;
  for (int k = 1; k < chain.count; ++k)
    if (Lock(*chain.items[k - 1], *chain.items[k])) ++changes;
  return changes;
}

// Compares positions and ignores ids, so ends that Lock has not joined can pass as well.
template <class T>
bool BaseSegment<T>::IsLock(const BaseSegment& a, const BaseSegment& b, T tol) {
  return IsNearStrict(a.EndCP(), b.StartCP(), tol);
}

// Tests only the join from the last segment back to the first; gaps inside the chain go unnoticed.
template <class T>
bool BaseSegment<T>::IsClosedLocked(const Container<BaseSegment>& chain, T tol) {
  if (chain.count == 0) return false;
  if (chain.count == 1) {
    const BaseSegment& s = *chain.items[0];
    return s.closed || IsLock(s, s, tol);
  }
  return IsLock(*chain.items[chain.count - 1], *chain.items[0], tol);
}

// Gives the chain's new points their ids without registering a joint twice. Each segment first
// takes over the ids its neighbours already have, and only then registers what is left; in a
// closed chain the last segment thus picks up the start point of the first.
template <class T>
void BaseSegment<T>::RefreshNewPnt(Points<T>& pts, Container<BaseSegment>& chain, bool closedChain) {
  const int n = chain.count;
  if (n == 1) {
    BaseSegment& s = *chain.items[0];
    // Lock refuses two unregistered ends, so here the points are registered before the start takes
    // over the end point.
    s.RefreshNewPnt(pts);
    if (closedChain && !s.closed) Lock(s, s);
    return;
  }
  for (int k = 0; k < n; ++k) {
    if (k > 0 || closedChain) Lock(*chain.items[(k - 1 + n) % n], *chain.items[k]);
    if (k < n - 1 || closedChain) Lock(*chain.items[k], *chain.items[(k + 1) % n]);
    chain.items[k]->RefreshNewPnt(pts);
  }
}

// Stored positions are compared, not the cached ones, and a point that has moved to one id is
// tested again against the next. With tol 1 and ids at 0, 0.8 and 1.6, a point at 0 under another
// id ends at 1.6 after three changes. The result counts changes, not points, and the order of ids
// matters.
template <class T>
int BaseSegment<T>::Merge(const Points<T>& pts, BaseSegment& seg, const DynamicArray<int>& ids, T tol) {
  int count = 0;
  for (int j = 0; j < ids.count; ++j) {
    const Vec3<T>& P = pts.Pos(ids.items[j]);
    for (int k = 0; k < seg.Count(); ++k) {
      // An unregistered control point has no stored position to compare.
      if (seg.Pnt(k) == ids.items[j] || seg.Pnt(k) < 0) continue;
      if (!IsNearStrict(P, pts.Pos(seg.Pnt(k)), tol)) continue;
      seg.PM(k)->ChangeCpPnt(P, ids.items[j]);
      ++count;
    }
  }
  return count;
}

// Here ChangeP takes over the other segment's cached point; for weighted points this includes the
// weight, which the variant above leaves alone.
template <class T>
int BaseSegment<T>::Merge(const Points<T>& pts, BaseSegment& seg, const BaseSegment& other, T tol) {
  int count = 0;
  for (int i = 0; i < other.Count(); ++i)
    for (int j = 0; j < seg.Count(); ++j) {
      if (seg.Pnt(j) == other.Pnt(i) || seg.Pnt(j) < 0 || other.Pnt(i) < 0) continue;
      if (!IsNearStrict(pts.Pos(seg.Pnt(j)), pts.Pos(other.Pnt(i)), tol)) continue;
      seg.PM(j)->ChangeP(*other.PC(i));
      ++count;
    }
  return count;
}

// Pairs the points by index without testing distances, so both segments must run the same way.
// Differing counts change nothing.
template <class T>
bool BaseSegment<T>::MergeP(const Points<T>&, const BaseSegment& other) {
  if (Count() != other.Count()) return false;
  for (int j = 0; j < Count(); ++j) PM(j)->ChangeP(*other.PC(j));
  return true;
}

template <class T>
int BaseSegment<T>::MergeSelfP(const Points<T>& pts, T tol) {
  if (Count() <= 1) return 0;
  int count = 0;
  for (int j = 0; j < Count(); ++j)
    for (int l = j + 1; l < Count(); ++l) {
      if (Pnt(l) == Pnt(j) || Pnt(l) < 0 || Pnt(j) < 0) continue;
      if (!IsNearStrict(pts.Pos(Pnt(l)), pts.Pos(Pnt(j)), tol)) continue;
      PM(l)->ChangeP(*PC(j));
      ++count;
    }
  if (count > 0 && box.valid) RefreshBox(pts);
  return count;
}

// Reverses as little as possible so that the end of a meets the start of b: nothing, then b alone,
// then a alone, then both. Unregistered ends never match. Reversing a also swaps its other end,
// which matters when a is already joined to a preceding segment.
template <class T>
bool BaseSegment<T>::Align(BaseSegment& a, BaseSegment& b) {
  const int a0 = a.Pnt(0), aN = a.Pnt(a.Count() - 1), b0 = b.Pnt(0), bN = b.Pnt(b.Count() - 1);
  if (aN != -1 && aN == b0) return true;
  if (aN != -1 && aN == bN) {
    b.Reverse();
    return true;
  }
  if (a0 != -1 && a0 == b0) {
    a.Reverse();
    return true;
  }
  if (a0 != -1 && a0 == bN) {
    a.Reverse();
    b.Reverse();
    return true;
  }
  return false;
}

// Same order of cases as the id variant, but with points evaluated on the curves, because the end
// control points need not lie on them. The first match wins, even if another pair of ends is
// closer.
template <class T>
bool BaseSegment<T>::Align(BaseSegment& a, BaseSegment& b, T tol) {
  Vec3<T> a0, aN, b0, bN;
  a.CalcPnt(a0, a.StartT());
  a.CalcPnt(aN, a.EndT());
  b.CalcPnt(b0, b.StartT());
  b.CalcPnt(bN, b.EndT());
  if (IsNearIncl(aN, b0, tol)) return true;
  if (IsNearIncl(aN, bN, tol)) {
    b.Reverse();
    return true;
  }
  if (IsNearIncl(a0, b0, tol)) {
    a.Reverse();
    return true;
  }
  if (IsNearIncl(a0, bN, tol)) {
    a.Reverse();
    b.Reverse();
    return true;
  }
  return false;
}

// Joins both segments at the mean of their end points with one common tangent. The neighbouring
// control points are projected onto the line through M along D: with M = (0, 0) and D = (1, 0), a
// point (-2, 1) becomes (-2, 0). Four points are required so that the two changed at one end are
// not those that shape the other end.
template <class T>
bool BaseSegment<T>::ConnectPosTan(BaseSegment& a, BaseSegment& b) {
  if (a.Count() < 4 || b.Count() < 4) return false;
  BRay<T> ra, rb;
  a.CalcTan(ra, a.EndT());
  b.CalcTan(rb, b.StartT());
  const Vec3<T> M = (ra.origin + rb.origin) * T(0.5);
  const Vec3<T> D = UnitVec(ra.dir + rb.dir);
  a.PM(a.Count() - 1)->ChangeCp(M);
  b.PM(0)->ChangeCp(M);
  // Opposite tangents can cancel to a zero D; skipping the division then puts both neighbours on
  // M.
  const T dd = D.Dot(D);
  Vec3<T> Q, R;
  a.CalcCP(Q, a.Count() - 2);
  a.PM(a.Count() - 2)->ChangeCp(M + D * (dd == T(0) ? T(0) : (Q - M).Dot(D) / dd));
  b.CalcCP(R, 1);
  b.PM(1)->ChangeCp(M + D * (dd == T(0) ? T(0) : (R - M).Dot(D) / dd));
  return true;
}

// In radians, from 0 for a smooth join to pi where b runs back along a.
template <class T>
T BaseSegment<T>::CalcConnectAngle(const BaseSegment& a, const BaseSegment& b) {
  Vec3<T> ta, tb;
  a.CalcTan(ta, a.EndT());
  b.CalcTan(tb, b.StartT());
  return std::acos(Vec3<T>::AngleCos(ta, tb));
}

// The factors are used as given, so wa + wb must be 1 for a true average: 0.25 and 0.75 turn 0 and
// 4 into 3.
template <class T>
bool BaseSegment<T>::AverageCP(BaseSegment& a, const BaseSegment& b, T wa, T wb) {
  a.ClearPnt();
  if (a.Count() != b.Count()) return false;
  Vec3<T> pa, pb;
  for (int j = 0; j < a.Count(); ++j) {
    a.CalcCP(pa, j);
    b.CalcCP(pb, j);
    a.PM(j)->ChangeCp(pa * wa + pb * wb);
  }
  a.RefreshBox();
  return true;
}

// Merges runs of two-point segments whose joins turn by less than angTol. Of each pair the later
// segment survives and is extended back to the start of the earlier one, which is deleted, so
// callers must not hold on to pointers into the chain. Singular segments are deleted as well but
// not counted in the result.
template <class T>
int BaseSegment<T>::ReduceLines(Container<BaseSegment>& chain, const DynamicArray<bool>* keep, bool closedChain,
                                T angTol) {
  Compact(chain);
  bool deleted = false;
  for (int i = chain.count - 1; i >= 0; --i)
    if (chain.items[i]->IsSingularP(T(1e-10))) {
      delete chain.items[i];
      chain.items[i] = nullptr;
      deleted = true;
    }
  if (deleted) Compact(chain);
  const int n = chain.count;
  if (n == 0) return 0;
  // keep is indexed by point id; unregistered ids and ids beyond its end count as not kept.
  auto isKept = [&](int id) { return keep && id >= 0 && id < keep->count && keep->items[id]; };
  int f = 0;
  // A closed chain may have its first item in the middle of a straight run. Starting at a kept
  // point or just after a corner keeps that run whole: if items 4 and 0 of five are collinear and
  // item 0 ends in a corner, f becomes 1 and the pair is met near the end of the loop.
  if (closedChain) {
    for (f = 0; f < n; ++f) {
      if (keep && isKept(chain.items[f]->Pnt(0))) break;
      if (JoinAngle(*chain.items[f], *chain.items[(f + 1) % n]) > angTol) {
        f = (f + 1) % n;
        break;
      }
    }
    if (f >= n) f = 0;
  }
  const int joins = closedChain ? n : n - 1;
  int merged = 0;
  for (int j = 0; j < joins; ++j) {
    const int i = (f + j) % n, k = (f + j + 1) % n;
    BaseSegment* si = chain.items[i];
    BaseSegment* sk = chain.items[k];
    // Merged items are null until the final Compact. In a closed chain the last join leads back to
    // item f, which may be gone by then.
    if (!si || !sk || si == sk) continue;
    if (si->Count() != 2 || sk->Count() != 2) continue;
    if (isKept(si->Pnt(si->Count() - 1))) continue;
    // sk already includes what was merged before, so the next angle is measured from the direction
    // of the whole merged line, and slow turns add up.
    if (!(JoinAngle(*si, *sk) < angTol)) continue;
    PRef<T>* s = sk->PM(0);
    // The start takes both position and id, so the longer line still shares its point with the
    // segment before si.
    s->ChangeCp(si->StartCP());
    s->pntId = si->Pnt(0);
    sk->bubble.axis = -1;
    sk->box.AddBox(si->box);
    delete si;
    chain.items[i] = nullptr;
    ++merged;
  }
  if (merged > 0) Compact(chain);
  return merged;
}

// Applies the join tests of ReduceLines without changing anything and stops at the first pair that
// would merge. It judges the chain as it stands: null slots are skipped, not closed up.
template <class T>
bool BaseSegment<T>::CheckReduceLines(const Container<BaseSegment>& chain, const DynamicArray<bool>* keep,
                                      bool closedChain, T angTol) {
  const int n = chain.count;
  // The join from the last item to the first exists only in a closed chain; an open one would
  // announce a merge that ReduceLines never makes.
  const int joins = closedChain ? n : n - 1;
  for (int j = 0; j < joins; ++j) {
    const BaseSegment* a = chain.items[j];
    const BaseSegment* b = chain.items[(j + 1) % n];
    if (!a || !b) continue;
    const int id = a->Pnt(a->Count() - 1);
    if (keep && id >= 0 && id < keep->count && keep->items[id]) continue;
    if (a->Count() != 2 || b->Count() != 2) continue;
    if (JoinAngle(*a, *b) < angTol) return true;
  }
  return false;
}

// Unregistered points keep their state, since they have no stored point that could be out of date.
template <class T>
void BaseSegment<T>::DirtyOldPnt() {
  for (int j = 0; j < Count(); ++j)
    if (PM(j)->pntId >= 0) PM(j)->state = 0;
}

// Order 0 copies the segment and 1 copies it reversed; other values give null. The caller owns the
// copy, and only its points are marked, not those of the source.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneDirtyPnt(e_Order order) const {
  BaseSegment* s = nullptr;
  if (order == 0)
    s = Clone();
  else if (order == 1) {
    s = Clone();
    if (s) s->Reverse();
  }
  if (s) s->DirtyOldPnt();
  return s;
}

// Members are instantiated one by one, so a new one defined here needs its own entry or its
// callers elsewhere will not link.
#define KELBO_SEG_CHAIN(T)                                                                                      \
  template bool BaseSegment<T>::Lock(BaseSegment<T>&, BaseSegment<T>&);                                         \
  template void BaseSegment<T>::LockClosed();                                                                   \
  template int BaseSegment<T>::Lock(Container<BaseSegment<T>>&, bool);                                         \
  template bool BaseSegment<T>::IsLock(const BaseSegment<T>&, const BaseSegment<T>&, T);                       \
  template bool BaseSegment<T>::IsClosedLocked(const Container<BaseSegment<T>>&, T);                           \
  template void BaseSegment<T>::RefreshNewPnt(Points<T>&, Container<BaseSegment<T>>&, bool);                   \
  template int BaseSegment<T>::Merge(const Points<T>&, BaseSegment<T>&, const DynamicArray<int>&, T);          \
  template int BaseSegment<T>::Merge(const Points<T>&, BaseSegment<T>&, const BaseSegment<T>&, T);             \
  template bool BaseSegment<T>::MergeP(const Points<T>&, const BaseSegment<T>&);                               \
  template int BaseSegment<T>::MergeSelfP(const Points<T>&, T);                                                \
  template bool BaseSegment<T>::Align(BaseSegment<T>&, BaseSegment<T>&);                                        \
  template bool BaseSegment<T>::Align(BaseSegment<T>&, BaseSegment<T>&, T);                                     \
  template bool BaseSegment<T>::ConnectPosTan(BaseSegment<T>&, BaseSegment<T>&);                                \
  template T BaseSegment<T>::CalcConnectAngle(const BaseSegment<T>&, const BaseSegment<T>&);                    \
  template bool BaseSegment<T>::AverageCP(BaseSegment<T>&, const BaseSegment<T>&, T, T);                        \
  template int BaseSegment<T>::ReduceLines(Container<BaseSegment<T>>&, const DynamicArray<bool>*, bool, T);     \
  template bool BaseSegment<T>::CheckReduceLines(const Container<BaseSegment<T>>&, const DynamicArray<bool>*, \
                                                 bool, T);                                                      \
  template void BaseSegment<T>::DirtyOldPnt();                                                                  \
  template BaseSegment<T>* BaseSegment<T>::CloneDirtyPnt(e_Order) const;

KELBO_SEG_CHAIN(double)
KELBO_SEG_CHAIN(float)
