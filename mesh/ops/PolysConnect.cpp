// Polygon connectivity of Polys: breadth-first walks through shared points over the
// point-to-polygon table, and which groups stand free of the rest of the mesh along their edges.

#include "mesh/Polys.h"

namespace {

// Hands f every polygon that shares a point with polygon pol (pol itself included), once per
// incidence.
template <class F>
void EachPntNeighbour(const Polys& m, int pol, F f) {
  const Pol* p = m.pols.items[pol];
  for (int k = 0; p && k < p->points.count; ++k) {
    const int pnt = p->points.items[k];
    // Point indices outside the table are skipped. A neighbour sharing two points is handed over
    // twice, so callers keep their own marks of what they have met.
    if (pnt < 0 || pnt >= m.topoPol.pntPols.count) continue;
    const DynamicArray<PPI>& incid = *m.topoPol.pntPols.items[pnt];
    for (int i = 0; i < incid.count; ++i)
      if (incid.items[i].pol >= 0 && incid.items[i].pol < m.pols.count) f(incid.items[i].pol);
  }
}

}  // namespace

// out serves as the queue of the walk as well as its result, so entries it held before stay in
// front and are not walked from. rest receives each slot that was not reached, empty slots
// included.
void Polys::CalculateConnected_slow(DynamicArray<int>& out, DynamicArray<int>* rest, int start) const {
  const int n = pols.count;
  if (start < 0 || start >= n) return;
  DynamicArray<bool> seen;
  if (!seen.ReAlloc(n)) return;
  for (int i = 0; i < n; ++i) seen.items[i] = false;
  const int first = out.count;
  seen.items[start] = true;
  out.Add(start, n);
  for (int q = first; q < out.count; ++q)
    EachPntNeighbour(*this, out.items[q], [&](int o) {
      if (seen.items[o]) return;
      seen.items[o] = true;
      out.Add(o, n);
    });
  if (rest)
    for (int i = 0; i < n; ++i)
      if (!seen.items[i]) rest->Add(i, n);
}

void Polys::CalculateConnectedGroups(Container<DynamicArray<int>>& groups, DynamicArray<int> const& set) const {
  const int n = pols.count;
  if (set.count == 0) return;
  DynamicArray<bool> seen;
  if (!seen.ReAlloc(n)) return;
  // Polygons outside the set start as seen, so the walk cannot pass through them. In a strip 0-1-2
  // where 0 and 2 share no point, the set {0, 2} gives two groups.
  for (int i = 0; i < n; ++i) seen.items[i] = true;
  for (int k = 0; k < set.count; ++k)
    if (set.items[k] >= 0 && set.items[k] < n) seen.items[set.items[k]] = false;
  DynamicArray<int> queue;
  for (int k = 0; k < set.count; ++k) {
    const int m = set.items[k];
    // Skips bad indices, repeated entries and members already reached by an earlier group.
    if (m < 0 || m >= n || seen.items[m]) continue;
    DynamicArray<int>& group = groups.AddEmptyM(1);
    queue.count = 0;
    queue.Add(m, set.count);
    seen.items[m] = true;
    for (int q = 0; q < queue.count; ++q) {
      const int j = queue.items[q];
      group.Add(j, set.count);
      EachPntNeighbour(*this, j, [&](int o) {
        if (seen.items[o]) return;
        seen.items[o] = true;
        queue.Add(o, set.count);
      });
    }
  }
}

void Polys::CalculateGroupsOpenLoops(DynamicArray<bool>& free, Container<DynamicArray<int>> const& groups) const {
  const int n = pols.count;
  if (!free.ReAlloc(groups.count)) return;
  DynamicArray<int> owner;
  if (!owner.ReAlloc(n)) return;
  // Polygons in no group keep owner -1, which differs from each group number, so a neighbour
  // outside the groups ties a group down just as another group does. A polygon listed in two
  // groups belongs to the later one.
  for (int i = 0; i < n; ++i) owner.items[i] = -1;
  for (int j = 0; j < groups.count; ++j) {
    const DynamicArray<int>* g = groups.items[j];
    for (int k = 0; g && k < g->count; ++k)
      if (g->items[k] >= 0 && g->items[k] < n) owner.items[g->items[k]] = j;
  }
  DynamicArray<int> across;
  for (int j = 0; j < groups.count; ++j) {
    free.items[j] = true;
    const DynamicArray<int>* g = groups.items[j];
    for (int k = 0; g && k < g->count && free.items[j]; ++k) {
      const int m = g->items[k];
      const Pol* p = m >= 0 && m < n ? pols.items[m] : nullptr;
      for (int e = 0; p && e < p->points.count && free.items[j]; ++e) {
        across.count = 0;
        topoPol.PolEdgIncidPolys(PE{m, e}, across);
        // An open edge, or one with no incident polygon, holds the group to nothing. On the others
        // a single polygon of another owner is enough to clear the flag, and the loops then stop
        // early.
        if (across.count == 0 || IsPolEdgOpen(m, e, true)) continue;
        for (int i = 0; i < across.count; ++i) {
          const int o = across.items[i];
          if (o >= 0 && o < n && owner.items[o] != j) free.items[j] = false;
        }
      }
    }
  }
}
