/*
 * Keeps, for each point id, the list of segment ends lying on it, and derives the point's class
 * from that list. Alloc fills the lists of all curves before it sets a class; AddCur leaves the
 * classes stale until they are refreshed, and CalculatePaths relies on them. Entries name a curve
 * by its slot, so take a curve out before its slot changes.
 */
#include "geometry/curves/CurTopo.h"

#include "geometry/curves/Cur.h"

template <class C, class S>
CurTopo<C, S>::CurTopo(Container<C>& c, int pointCount) : curs(&c) {
  Alloc(pointCount);
}

template <class C, class S>
void CurTopo<C, S>::Alloc(int n) {
  if (!incid.ReAlloc(n)) return;
  for (int i = 0; i < n; ++i) incid.items[i]->Reset();
  for (int c = 0; c < curs->count; ++c)
    if (curs->items[c]) AddCur(c);
  if (!flag.ReAlloc(n)) return;
  for (int i = 0; i < n; ++i) RefreshPntFlag(i);
}

template <class C, class S>
void CurTopo<C, S>::AddCur(int c) {
  const C& cur = *curs->items[c];
  for (int j = 0; j < cur.SegCount(); ++j) {
    const S& s = *cur.Seg().items[j];
    const int last = s.Count() - 1;
    if (last < 0) continue;
    if (IsIn(s.Pnt(0))) incid.items[s.Pnt(0)]->Add(CSP{c, j, 0}, 2);
    // A segment closed on itself enters the same list twice, once for each end.
    if (IsIn(s.Pnt(last))) incid.items[s.Pnt(last)]->Add(CSP{c, j, last}, 2);
  }
}

template <class C, class S>
void CurTopo<C, S>::RemoveCur(int c, bool refresh) {
  const C& cur = *curs->items[c];
  for (int j = 0; j < cur.SegCount(); ++j) {
    const S& s = *cur.Seg().items[j];
    if (s.Count() <= 0) continue;
    for (int id : {s.Pnt(0), s.Pnt(s.Count() - 1)}) {
      if (!IsIn(id)) continue;
      DynamicArray<CSP>& l = *incid.items[id];
      // The last entry fills the gap, so k stays put to test the entry just moved in.
      for (int k = 0; k < l.count;)
        if (l.items[k].cur == c)
          l.items[k] = l.items[--l.count];
        else
          ++k;
      if (refresh) RefreshPntFlag(id);
    }
  }
}

template <class C, class S>
void CurTopo<C, S>::RefreshCurPntsFlag(int c) {
  const C& cur = *curs->items[c];
  for (int j = 0; j < cur.SegCount(); ++j) {
    const S& s = *cur.Seg().items[j];
    for (int k = 0; k < s.Count(); ++k)
      if (IsIn(s.Pnt(k))) RefreshPntFlag(s.Pnt(k));
  }
}

template <class C, class S>
void CurTopo<C, S>::RefreshPntFlag(int id) {
  const DynamicArray<CSP>& l = *incid.items[id];
  int f = kTopoBranch;
  if (l.count == 0)
    f = kTopoNone;
  else if (l.count == 1)
    f = kTopoFree;
  else if (l.count == 2) {
    // With segments 5-8 and 8-5, both far ends seen from point 5 are 8, which gives kTopoSelf; in
    // a triangle 5-8-9 they are 8 and 9, which gives kTopoJoint.
    const CSP& a = l.items[0];
    const CSP& b = l.items[1];
    if (a.cur != b.cur)
      f = kTopoTwoCurs;
    else
      f = CalculateOppositeSegPnt(a) == CalculateOppositeSegPnt(b) ? kTopoSelf : kTopoJoint;
  }
  flag.items[id] = f;
}

template <class C, class S>
int CurTopo<C, S>::CalculateOppositeSegPnt(const CSP& p) const {
  const S& s = *curs->items[p.cur]->Seg().items[p.seg];
  return p.pnt != 0 ? s.Pnt(0) : s.Pnt(s.Count() - 1);
}

// Each run is a first segment and a count: a branch between segments 1 and 2 of five gives (0, 2)
// and (2, 3). Without a break the result is false and paths stays untouched. The joint from the
// last segment back to the first is not tested.
template <class C, class S>
bool CurTopo<C, S>::CalculatePaths(DynamicArray<Interval1D>& paths, int c) {
  const C& cur = *curs->items[c];
  const int n = cur.SegCount();
  int start = 0;
  for (int j = 0; j + 1 < n; ++j) {
    const S& a = *cur.Seg().items[j];
    const S& b = *cur.Seg().items[j + 1];
    const int at = a.Count() > 0 ? a.Pnt(a.Count() - 1) : -1;
    if (b.Count() > 0 && at == b.Pnt(0) && IsIn(at) && flag.items[at] != kTopoSelf && flag.items[at] != kTopoBranch) continue;
    paths.Add(Interval1D(start, j + 1 - start), 4);
    start = j + 1;
  }
  if (start == 0) return false;
  paths.Add(Interval1D(start, n - start), 4);
  return true;
}

template class CurTopo<Cur, BaseSegment<double>>;
