/*
 * Keeps, for each store point, a list of the polygon corners that use it, and answers incidence
 * questions by crossing those lists with the polygons' own index loops. The table must be built
 * before it is asked, since a point without a list simply yields nothing. Loop edits are not
 * noticed: a polygon has to be removed before its loop or slot changes and added again afterwards.
 * Edge questions all run through EdgeRecs, which finds the polygons two points have in common and
 * tests whether the corners are neighbours in the loop.
 */
#include "mesh/PolTopo.h"

#include <algorithm>

#include "foundation/containers/SmallArray.h"
#include "foundation/system/BuildLimits.h"
#include "mesh/Pol.h"

// ---------------------------------------------------------------- building

namespace {

// Fills the point table from the polygons `each` visits (each(f) calls f(index, polygon) in
// order): counted first, then placed, then added in the same order.
template <class P, class Each>
void BulkFill(PntListTable<PPI>& table, const Each& each) {
  // The visitor runs twice, so it must reach the same unchanged polygons both times; otherwise the
  // lists placed from the counts would not fit what is added.
  table.BulkBegin();
  each([&](int, const P& p) {
    for (int k = 0; k < p.points.count; ++k) table.BulkCount(p.points.items[k]);
  });
  table.BulkPlace();
  each([&](int i, const P& p) {
    for (int k = 0; k < p.points.count; ++k) table.BulkAdd(p.points.items[k], PPI{i, k});
  });
}

}  // namespace

// An empty store returns early and leaves the table as it is. Empty polygon slots are passed over,
// but the others keep their slot number in the records.
template <class T, class P>
void PolTopo<T, P>::AllocPntPolI() {
  if (pnts->Count() == 0) return;
  const unsigned long refusals = BuildRefusalCount();
  SizePntTable(pntPols, pnts->Count());
  BulkFill<P>(pntPols, [&](const auto& f) {
    for (int i = 0; i < pols->count; ++i)
      if (const P* p = pols->items[i]) f(i, *p);
  });
  // A table that memory was refused for misses polygons: it is not kept as built.
  if (BuildRefusalCount() != refusals) pntPols.Reset();
}

// Polygons left out of the list are unknown to the queries, so an edge shared with one of them
// looks open. A polygon listed twice is entered twice.
template <class T, class P>
void PolTopo<T, P>::AllocPntPolI(DynamicArray<int> const& list) {
  if (pnts->Count() == 0) return;
  const unsigned long refusals = BuildRefusalCount();
  SizePntTable(pntPols, pnts->Count());
  BulkFill<P>(pntPols, [&](const auto& f) {
    for (int j = 0; j < list.count; ++j)
      if (const P* p = Pol_(list.items[j])) f(list.items[j], *p);
  });
  if (BuildRefusalCount() != refusals) pntPols.Reset();
}

// Does not size the table: corners at points beyond it are skipped. Adding the same polygon twice
// doubles its entries, and the unique mode of EdgeRecs would then cancel its records in pairs.
template <class T, class P>
void PolTopo<T, P>::AddPolPntPolI(int pol) {
  const P* p = Pol_(pol);
  if (!p) return;
  for (int k = 0; k < p->points.count; ++k) {
    int pnt = p->points.items[k];
    if (pnt >= 0 && pnt < pntPols.count) pntPols.Add(pnt, PPI{pol, k});
  }
}

// Finds the lists to clean through the polygon's present loop, so it must run while the slot is
// still filled and the loop unchanged; entries under former points would stay behind.
template <class T, class P>
void PolTopo<T, P>::RemovePol(int pol) {
  const P* p = Pol_(pol);
  if (!p) return;
  for (int k = 0; k < p->points.count; ++k) {
    int pnt = p->points.items[k];
    pntPols.RemoveIf(pnt, [pol](const PPI& r) { return r.pol == pol; });
  }
}

template <class T, class P>
int PolTopo<T, P>::PolPntCount(int pol) const {
  const P* p = Pol_(pol);
  return p ? p->points.count : 0;
}

// Points into the polygon's own list, so it lasts only until that list changes. An empty slot
// gives null, matching the count of 0.
template <class T, class P>
int const* PolTopo<T, P>::PolPntArray(int pol) const {
  const P* p = Pol_(pol);
  return p ? p->points.items : nullptr;
}

template <class T, class P>
void PolTopo<T, P>::TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const {
  EdgeRecs(a, b, out, unique);
}

// A bridge that pol runs in both directions cancels itself in the unique records, so it does not
// count as open.
template <class T, class P>
bool PolTopo<T, P>::IsEdgeOnlyOf(int pol, int a, int b) const {
  SmallArray<SIEP, 8> recs;
  EdgeRecs(a, b, recs, true);
  return recs.count == 1 && recs.items[0].elem == pol;
}

// Pairs the entries of a and b that name the same polygon and keeps pairs at neighbouring
// positions, the last corner wrapping to the first. For the loop 5, 7, 9, a=9 and b=5 sit at
// positions 2 and 0, and (2+1)%3 is 0, so edge 2 is recorded with direction 0; a=5 and b=9 give
// edge 2 with direction 1.
template <class T, class P>
template <class Out>
void PolTopo<T, P>::EdgeRecs(int a, int b, Out& out, bool unique) const {
  const DynamicArray<PPI>* la = List(a);
  const DynamicArray<PPI>* lb = List(b);
  if (!la || !lb) return;
  for (int i = 0; i < la->count; ++i) {
    const PPI& ea = la->items[i];
    // The polygon is read only once b shares it: most entries of a never meet b.
    const P* p = nullptr;
    int n = -1;
    for (int j = 0; j < lb->count; ++j) {
      const PPI& eb = lb->items[j];
      if (eb.pol != ea.pol) continue;
      // A negative n means the polygon is not looked up yet. An empty slot sets it to 0 with p
      // null, which ends the search for this entry of a.
      if (n < 0) {
        p = Pol_(ea.pol);
        n = p ? p->points.count : 0;
      }
      if (!p) break;
      SIEP rec;
      if (eb.pos == (ea.pos + 1) % n)
        rec = SIEP{ea.pol, 0, ea.pos, 0};
      else if (ea.pos == (eb.pos + 1) % n)
        rec = SIEP{ea.pol, 0, eb.pos, 1};
      else
        continue;
      // The check also sees records that out held on entry, so a unique query needs an empty out.
      // The last record fills the gap of a cancelled one, so the order is not kept.
      if (unique) {
        int held = -1;
        for (int k = 0; k < out.count && held < 0; ++k)
          if (out.items[k].elem == rec.elem) held = k;
        if (held >= 0) {
          out.items[held] = out.items[--out.count];
          continue;
        }
      }
      out.Add(rec, 4);
    }
  }
}

// Adds to what out holds, so calls for several points collect the union of their polygons.
template <class T, class P>
void PolTopo<T, P>::PntIncidPolys(int pnt, DynamicArray<int>& out) const {
  const DynamicArray<PPI>* l = List(pnt);
  if (!l) return;
  for (int i = 0; i < l->count; ++i) out.AddUnique(l->items[i].pol, l->count);
}

// Keeps the first listed corner per polygon; further passes of the same loop through the point are
// left out.
template <class T, class P>
void PolTopo<T, P>::PntIncidPolys(int pnt, DynamicArray<PPI>& out) const {
  const DynamicArray<PPI>* l = List(pnt);
  if (!l) return;
  for (int i = 0; i < l->count; ++i) {
    bool held = false;
    for (int k = 0; k < out.count && !held; ++k) held = out.items[k].pol == l->items[i].pol;
    if (!held) out.Add(l->items[i], l->count);
  }
}

// Starts with the polygons of the first point and strikes out those missing at each later one.
// With lists {3, 8} and {8, 9}, 3 is struck and 8 returned. When several remain, which one comes
// back is not specified.
template <class T, class P>
int PolTopo<T, P>::FindNPntSharedPol(DynamicArray<int> const& list) const {
  if (list.count == 0) return -1;
  const DynamicArray<PPI>* l0 = List(list.items[0]);
  if (!l0) return -1;
  DynamicArray<int> cand;
  if (!cand.ReAllocMem(l0->count)) return -1;
  for (int i = 0; i < l0->count; ++i) cand.Add(l0->items[i].pol, l0->count);
  for (int k = 1; k < list.count && cand.count > 0; ++k) {
    const DynamicArray<PPI>* l = List(list.items[k]);
    // Runs backwards because the last candidate, already checked, moves into the gap of a struck
    // one.
    for (int c = cand.count - 1; c >= 0; --c) {
      bool has = false;
      for (int i = 0; l && i < l->count && !has; ++i) has = l->items[i].pol == cand.items[c];
      if (!has) cand.items[c] = cand.items[--cand.count];
    }
  }
  return cand.count > 0 ? cand.items[0] : -1;
}

// The result is the whole length of out, so it equals the number of corners only if out came in
// empty.
template <class T, class P>
int PolTopo<T, P>::PntInPolIncid(DynamicArray<int>& out, int pnt, int pol) const {
  const DynamicArray<PPI>* l = List(pnt);
  for (int i = 0; l && i < l->count; ++i)
    if (l->items[i].pol == pol) out.Add(l->items[i].pos, 4);
  return out.count;
}

// Only the part appended after start is sorted and freed of repeats. The sum of the list lengths
// bounds what can be added, so room is reserved once, and nothing is added if it is refused.
template <class T, class P>
void PolTopo<T, P>::PolIncidPolys(int pol, DynamicArray<int>& out) const {
  const P* p = Pol_(pol);
  if (!p) return;
  int start = out.count;
  int most = 0;
  for (int k = 0; k < p->points.count; ++k)
    if (const DynamicArray<PPI>* l = List(p->points.items[k])) most += l->count;
  if (!out.ReAllocMem(start + most)) return;
  for (int k = 0; k < p->points.count; ++k) {
    const DynamicArray<PPI>* l = List(p->points.items[k]);
    for (int i = 0; l && i < l->count; ++i) {
      int q = l->items[i].pol;
      // Neighbouring corners mostly meet the same polygons: a repeat of the last one is dropped
      // here rather than by the sort.
      if (q != pol && (out.count == start || out.items[out.count - 1] != q)) out.Add(q, 8);
    }
  }
  std::sort(out.items + start, out.items + out.count);
  out.count = int(std::unique(out.items + start, out.items + out.count) - out.items);
}

// One shared point is enough, no common edge is needed. A polygon in the table counts as connected
// to itself.
template <class T, class P>
bool PolTopo<T, P>::IsPolConnectedPol(int pol, int other) const {
  const P* p = Pol_(pol);
  if (!p) return false;
  for (int k = 0; k < p->points.count; ++k) {
    const DynamicArray<PPI>* l = List(p->points.items[k]);
    for (int i = 0; l && i < l->count; ++i)
      if (l->items[i].pol == other) return true;
  }
  return false;
}

template <class T, class P>
void PolTopo<T, P>::PntIncidPnts(int pnt, DynamicArray<int>& out) const {
  out.count = 0;
  const DynamicArray<PPI>* l = List(pnt);
  for (int i = 0; l && i < l->count; ++i) {
    const P* p = Pol_(l->items[i].pol);
    if (!p || p->points.count == 0) continue;
    const int n = p->points.count, k = l->items[i].pos;
    // Adding n before taking the remainder keeps the previous position from going negative: with
    // n=4 and k=0 the neighbours are 1 and 3.
    out.Add(p->points.items[(k + 1) % n], 8);
    out.Add(p->points.items[(k + n - 1) % n], 8);
  }
  std::sort(out.items, out.items + out.count);
  out.count = int(std::unique(out.items, out.items + out.count) - out.items);
}

template <class T, class P>
bool PolTopo<T, P>::IsTopoPol(int pol) const {
  const P* p = Pol_(pol);
  if (!p) return false;
  for (int k = 0; k < p->points.count; ++k) {
    const DynamicArray<PPI>* l = List(p->points.items[k]);
    for (int i = 0; l && i < l->count; ++i)
      if (l->items[i].pol != pol) return true;
  }
  return false;
}

// Edge k runs from corner k to the next, the last one back to corner 0. Records are added to out,
// so callers pass a fresh one.
template <class T, class P>
template <class Out>
void PolTopo<T, P>::EdgeRecords(PE const& edge, Out& out) const {
  const P* p = Pol_(edge.pol);
  if (!p || edge.edg < 0 || edge.edg >= p->points.count) return;
  const int n = p->points.count;
  EdgeRecs(p->points.items[edge.edg], p->points.items[(edge.edg + 1) % n], out, true);
}

// The polygon asked about is in the answer too, unless the edge is a bridge of its own.
template <class T, class P>
void PolTopo<T, P>::PolEdgIncidPolys(PE const& edge, DynamicArray<int>& out) const {
  SmallArray<SIEP, 8> recs;
  EdgeRecords(edge, recs);
  out.count = 0;
  for (int k = 0; k < recs.count; ++k) out.Add(recs.items[k].elem, recs.count);
}

template <class T, class P>
int PolTopo<T, P>::PolEdgIncidPol(PE const& edge) const {
  SmallArray<SIEP, 8> recs;
  EdgeRecords(edge, recs);
  if (recs.count != 2) return -1;
  return recs.items[0].elem == edge.pol ? recs.items[1].elem : recs.items[0].elem;
}

// The member definitions are in this .cpp, so another pair of T and P needs its own instantiation
// here to link.
template class PolTopo<double, Pol>;
