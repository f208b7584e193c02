#pragma once
// Translation of point ids from a source point store into a target store: one map entry per
// source point, -1 while the point is used but not yet copied, its target index once copied.
// Segments and elements re-point their references through it; one table used for several
// items keeps shared points shared. Instantiated for double and float in Remap.cpp.
//
// Two generations: the fast family counts what the result needs, reserves it once and then
// writes without growth (debug builds check every write against the reservation); the legacy
// form copies whole point records into a store that grows as it goes.

#include <cstdint>
#include <type_traits>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/Points.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/Vec.h"

template <class T>
class MergePnts;
template <class T>
class GeomPick;

// 0: reserve room and start every entry at -1; 1: reserve room, entries left for the caller;
// any other value: the map only.
using e_RemapMode = int32_t;

template <class T>
class Remap {
 public:
  // A map entry of a point that no counted reference uses.
  static constexpr int kUnused = 2147483647;

  Points<T>& target;
  const Points<T>& source;
  const MergePnts<T>* merge = nullptr;  // groups of coincident source points, merge edit only
  DynamicArray<int> map;
  // False when a table could not be had: the map is then short and nothing is read through it.
  bool ok = true;

  Remap(Points<T>& target, const Points<T>& source, e_RemapMode mode);
  // Empty map and no merge groups: the starting point of AllocRemapFast.
  Remap(Points<T>& target, const Points<T>& source) : target(target), source(source) {}
  template <class E>
  Remap(Points<T>& target, const Points<T>& source, const Container<E>& elements, const DynamicArray<int>& list);
  virtual ~Remap() = default;
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;

  // Marks the points of the listed elements (all when the list is empty) and enlarges the target
  // by the exact room they need; copies[p] (at least 1) points are reserved for point p.
  template <class E>
  void AllocRemapMem(const Container<E>& elements, const DynamicArray<int>& list, const DynamicArray<int>* copies);
  // Rebuilds the empty target from the references of elements cloned from sources: welding places
  // first, then the points of modified references, then the rest in order of first use.
  template <class E>
  void AllocRemapFast(Container<E>& elements, const Container<E>& sources, int uvMaps);
  template <class E>
  void RemapPFast(E& element, const PntTopo& at, const E* source, int uvMaps);
  // The target index of source point old, copying it when its entry is -1.
  int RemapOldPntFast(int old, const Vec3<T>* position);
  // Copies a run of the source's UV records to the target's end; (-1, 0) for an empty run.
  Interval1D RemapUvFast(const Interval1D& uv);

  // Every point of each picked item is marked -1.
  template <class P>
  void IniPolys(const Container<P>& polys, const Container<GeomPick<T>>& picks) {
    for (int k = 0; k < picks.count; ++k) {
      const P* p = Picked(polys, picks.items[k]);
      if (p)
        for (int j = 0; j < p->points.count; ++j) Mark(p->points.items[j]);
    }
  }
  template <class S, class N>
  void IniNurbs(const Container<S>& surfaces, const Container<GeomPick<T>>& picks) {
    for (int k = 0; k < picks.count; ++k) {
      const S* s = Picked(surfaces, picks.items[k]);
      if (!s) continue;
      if (s->IsFSurf()) {
        for (int ih = 0; ih < s->IhCount(); ++ih) MarkSegs((*s)[ih]);
      } else if (s->IsNSurf()) {
        const auto* n = static_cast<const N&>(*s).surf.object;
        if (n)
          for (int u = 0; u < n->grid.nU; ++u)
            for (int v = 0; v < n->grid.nV; ++v) Mark(n->grid[u][v].pntId);
      }
    }
  }
  template <class C>
  void IniCurs(const C& curves, const Container<GeomPick<T>>& picks) {
    for (int k = 0; k < picks.count; ++k) {
      const auto* c = Picked(curves, picks.items[k]);
      if (c) MarkSegs(c->Seg());
    }
  }

  // Replaces each index by its target index, copying whole point records as needed; -1 stays.
  void RemapPntLegacy(DynamicArray<int>& indices);

 private:
  void Mark(int p) {
    if (p >= 0 && p < map.count) map.items[p] = -1;
  }
  template <class Segs>
  void MarkSegs(const Segs& segs) {
    for (int j = 0; j < segs.count; ++j)
      if (segs.items[j])
        for (int i = 0; i < segs.items[j]->Count(); ++i) Mark(segs.items[j]->Pnt(i));
  }
  template <class Cont>
  static auto Picked(const Cont& items, const GeomPick<T>* pick) {
    using Item = std::remove_pointer_t<std::remove_cvref_t<decltype(items.items[0])>>;
    int i = pick ? pick->ItemI() : -1;
    return i >= 0 && i < items.count ? static_cast<const Item*>(items.items[i]) : static_cast<const Item*>(nullptr);
  }
  // Counting: the first visit of a point makes it used and counts it with its UV records.
  void MarkCount(int p, int& pnts, int& uvs);
  void FillUnused();
  // Plain writes at the end of the reserved arrays.
  Pnt<T>& PutPnt();
  PntUv<T>& PutUv();
  bool IsGrouped(int p) const;
  int GroupFirst(int p) const;
};

extern template class Remap<double>;
extern template class Remap<float>;
