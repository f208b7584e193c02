/*
 * Moves the points and UV records that elements refer to from a source store into a target store,
 * and rewrites the references to match. AllocRemapFast walks the elements twice: the first walk
 * counts, the target is reserved once, and the second walk writes through RemapPFast,
 * RemapOldPntFast and RemapUvFast. Both walks must treat each kind of reference alike, because
 * PutPnt and PutUv write at the end of the arrays and do not grow them. The map links the two:
 * counting turns kUnused into -1, and copying turns -1 into the target index.
 */
#include "geometry/Remap.h"

#include <cassert>

#include "geometry/MergePnts.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"

template <class T>
Remap<T>::Remap(Points<T>& t, const Points<T>& s, e_RemapMode mode) : target(t), source(s) {
  const int n = s.Count();
  // The room is for the worst case, one new point per source point on top of those already in the
  // target. Nothing is reserved here for UV records.
  ok = map.ReAlloc(n) && (!(mode == 0 || mode == 1) || target.pnts.ReAllocMem(target.pnts.count + n));
  if (!ok) return;
  if (mode == 0)
    for (int i = 0; i < n; ++i) map.items[i] = -1;
}

template <class T>
template <class E>
Remap<T>::Remap(Points<T>& t, const Points<T>& s, const Container<E>& elements, const DynamicArray<int>& list)
    : target(t), source(s) {
  AllocRemapMem(elements, list, nullptr);
}

template <class T>
void Remap<T>::FillUnused() {
  if (!map.ReAlloc(source.Count())) {
    ok = false;
    return;
  }
  for (int i = 0; i < map.count; ++i) map.items[i] = kUnused;
}

template <class T>
bool Remap<T>::IsGrouped(int p) const {
  return merge && merge->IsGrouped(p);
}

template <class T>
int Remap<T>::GroupFirst(int p) const {
  // Without merge groups each point stands for itself, so callers need no separate case.
  return merge ? merge->FirstMember(p) : p;
}

template <class T>
void Remap<T>::MarkCount(int p, int& pnts, int& uvs) {
  // The entry leaves kUnused at the first visit, so a shared point is counted once: three
  // references to a point with 2 UV records add 1 point and 2 records here.
  if (p < 0 || p >= map.count || map.items[p] != kUnused) return;
  map.items[p] = -1;
  ++pnts;
  uvs += source.pnts.items[p].uvIntr.count;
}

namespace {

// Walks every control point position of an element; nothing for an element without points.
template <class E, class F>
void WalkElemP(const E& e, int index, F&& visit) {
  // The loop below visits before it advances, so an element without points would otherwise get one
  // visit at the starting position.
  if (e.CalcPntCount() <= 0) return;
  PntTopo t;
  t.elem = index;
  do visit(t);
  while (e.IterElemP(t));
}

}  // namespace

template <class T>
template <class E>
void Remap<T>::AllocRemapMem(const Container<E>& elements, const DynamicArray<int>& list,
                             const DynamicArray<int>* copies) {
  int start = map.count;
  if (!map.ReAlloc(start + source.Count())) {
    ok = false;
    return;
  }
  for (int i = start; i < map.count; ++i) map.items[i] = kUnused;
  int pnts = 0, uvs = 0;
  auto count = [&](int i) {
    if (i < 0 || i >= elements.count || !elements.items[i]) return;
    const E& e = *elements.items[i];
    WalkElemP(e, i, [&](const PntTopo& t) {
      // Counted before the point is tested, since each reference has a UV run of its own even when
      // its point is already marked.
      uvs += e.Uv(t).count;
      int p = e.Pnt(t);
      if (p < 0 || p >= map.count || map.items[p] != kUnused) return;
      map.items[p] = -1;
      // A point past the end of copies, or with an entry below 1, still reserves one place.
      int c = copies && p < copies->count ? copies->items[p] : 1;
      pnts += c < 1 ? 1 : c;
      uvs += source.pnts.items[p].uvIntr.count;
    });
  };
  if (list.count == 0)
    for (int i = 0; i < elements.count; ++i) count(i);
  else
    for (int k = 0; k < list.count; ++k) count(list.items[k]);
  target.EnlargeMem(pnts, uvs);
}

// On entry elemId must hold each element's index in sources; it is replaced by the index in
// elements at the end.
template <class T>
template <class E>
void Remap<T>::AllocRemapFast(Container<E>& elements, const Container<E>& sources, int uvMaps) {
  FillUnused();
  if (!ok) return;
  int pnts = 0, uvs = 0, weld = -1;
  DynamicArray<PntTopo> modified;
  for (int i = 0; i < elements.count; ++i) {
    if (!elements.items[i]) continue;
    E& e = *elements.items[i];
    int own = e.elemId;
    bool hasSource = own >= 0 && own < sources.count && sources.items[own];
    WalkElemP(e, i, [&](const PntTopo& t) {
      // Overlapping positions need no room, because the second walk gives them the reference of
      // their twin.
      if (e.IsPtOverlap(t)) return;
      const PRef<T>& r = e.PC(t);
      if (r.pntId < 0) {
        ++pnts;
        if (hasSource) uvs += uvMaps;
        return;
      }
      switch (r.state) {
        case 0:
          uvs += r.uv.count;
          MarkCount(r.pntId, pnts, uvs);
          break;
        case 1:
          uvs += r.uv.count;
          // All members of a group lead to one target point, so only the first member is marked
          // and counted.
          MarkCount(GroupFirst(r.pntId), pnts, uvs);
          break;
        case 2:
          modified.Add(t, 16);
          uvs += r.uv.count;
          MarkCount(r.pntId, pnts, uvs);
          break;
        case 3:
          // In this state pntId is already a place in the target, not a source id, so the map is
          // not consulted.
          if (r.pntId > weld) weld = r.pntId;
          if (hasSource) uvs += uvMaps;
          break;
        default:
          break;
      }
    });
  }

  // Welding numbers are target indices: the places must open an empty store.
  assert(target.pnts.count == 0 && target.uvs.count == 0);
  // Places run from 0 to the highest number, gaps included: references to 0 and 3 give 4 places,
  // and no welded reference gives none.
  const int w = weld + 1;
  target.AllocMem(target.pnts.count + pnts + w, target.uvs.count + uvs);
  // A place that no reference takes still gets a whole record: a new point at the origin.
  for (int k = 0; k < w; ++k) {
    Pnt<T>& p = PutPnt();
    p = Pnt<T>();
    // Marks the place as not yet filled; RemapPFast tests for it.
    p.state = -1;
  }

  // Modified positions win over every unchanged reference to the same source point.
  for (int k = 0; k < modified.count; ++k) {
    const PntTopo& t = modified.items[k];
    const PRef<T>& r = elements.items[t.elem]->PC(t);
    Vec3<T> pos = r.CalcCp();
    // Filling the map entry here settles the position. If several modified references share a
    // point, the first one in walk order decides it.
    RemapOldPntFast(r.pntId, &pos);
  }

  for (int i = 0; i < elements.count; ++i) {
    if (!elements.items[i]) continue;
    E& e = *elements.items[i];
    int own = e.elemId;
    const E* src = own >= 0 && own < sources.count ? sources.items[own] : nullptr;
    WalkElemP(e, i, [&](const PntTopo& t) {
      if (!e.IsPtOverlap(t)) {
        RemapPFast(e, t, src, uvMaps);
        return;
      }
      PntTopo o;
      e.CalcOverlapPT(o, t);
      const PRef<T>& twin = e.PC(o);
      PRef<T>& r = e.PM(t);
      // The twin is copied as it stands, so it must have been remapped earlier in this walk;
      // otherwise a source id would be carried over.
      r.pntId = twin.pntId;
      r.uv = twin.uv;
      r.state = -1;
    });
    e.RefreshClosed();
    e.elemId = i;
  }
}

template <class T>
template <class E>
void Remap<T>::RemapPFast(E& element, const PntTopo& at, const E* from, int uvMaps) {
  PRef<T>& r = element.PM(at);
  if (r.pntId >= 0 && (r.state == 0 || r.state == 2)) {
    int n = RemapOldPntFast(r.pntId, nullptr);
    const Pnt<T>& np = target.pnts.items[n];
    // An unchanged reference to a point that another reference moved is handed the moved position.
    if (np.state == kPntStateMoved && r.state == 0) r.ChangeCpOldModif(np.pos);
    r.uv = RemapUvFast(r.uv);
    r.pntId = n;
    r.state = -1;
    return;
  }
  if (r.pntId >= 0 && r.state == 1) {
    int first = GroupFirst(r.pntId);
    // Must be read before RemapOldPntFast, which fills the entry and would make every reference
    // look like a later one.
    bool fresh = map.items[first] < 0;
    int n = RemapOldPntFast(first, nullptr);
    // A grouped point keeps no records of its own: the first reference through it carries them.
    Interval1D own = fresh && IsGrouped(first) ? RemapUvFast(source.pnts.items[first].uvIntr) : Interval1D();
    Interval1D ref = RemapUvFast(r.uv);
    // The two runs were written back to back, so one interval spans both: 2 records at 10 followed
    // by 4 at 12 become start 10, count 6.
    if (own.count > 0)
      r.uv = Interval1D(own.start, own.count + ref.count);
    else
      r.uv = ref;
    r.pntId = n;
    r.state = -1;
    return;
  }
  const bool welded = r.pntId >= 0 && r.state == 3;
  if (r.pntId >= 0 && !welded) return;  // already remapped

  // Only welded references and references without a point had new UV records counted.
  Interval1D run;
  if (from && uvMaps > 0) {
    run = Interval1D(target.uvs.count, uvMaps);
    Vec3<T> iso;
    element.CalcIsoPnt(iso, at);
    for (int j = 0; j < uvMaps; ++j) PutUv() = from->CalcNewPntUv(iso, j);
  }
  if (welded) {
    Pnt<T>& place = target.pnts.items[r.pntId];
    // The first reference to arrive sets the position; later ones only attach their own UV run.
    if (place.state == -1) {
      place = Pnt<T>();
      place.pos = r.CalcCp();
      place.state = kPntStateNew;
    }
    r.uv = run;
    r.state = -1;
    return;
  }
  int n = target.pnts.count;
  Pnt<T>& p = PutPnt();
  p = Pnt<T>();
  p.pos = r.CalcCp();
  p.state = kPntStateNew;
  // A new point holds the run itself, whereas a welded place leaves it on each reference.
  p.uvIntr = run;
  r.pntId = n;
}

template <class T>
int Remap<T>::RemapOldPntFast(int old, const Vec3<T>* position) {
  assert(old >= 0 && old < map.count && map.items[old] != kUnused);
  // Once a point is copied, position is ignored and the existing index is returned.
  if (map.items[old] != -1) return map.items[old];
  const Pnt<T>& src = source.pnts.items[old];
  int n = target.pnts.count;
  Pnt<T>& p = PutPnt();
  // Clears whatever the reserved slot held, so that fields not set below start from their
  // defaults.
  p = Pnt<T>();
  if (position) {
    p.pos = *position;
    p.state = kPntStateMoved;
    p.platfPnt = src.platfPnt;
  } else {
    p.pos = src.pos;
    p.state = src.state == kPntStateHost ? kPntStateHost : kPntStateNew;
    p.platfPnt = src.state == kPntStateHost ? src.platfPnt : nullptr;
  }
  map.items[old] = n;
  // A grouped point is left with an empty UV interval here; RemapPFast puts its records on a
  // reference instead.
  if (!IsGrouped(old)) {
    Interval1D uv = RemapUvFast(src.uvIntr);
    target.pnts.items[n].uvIntr = uv;
  }
  return n;
}

// Each call makes a fresh copy, even of a run copied before, which is why counting adds the run
// length for each reference.
template <class T>
Interval1D Remap<T>::RemapUvFast(const Interval1D& uv) {
  if (uv.count <= 0) return Interval1D();
  Interval1D out(target.uvs.count, uv.count);
  for (int k = 0; k < uv.count; ++k) PutUv() = source.uvs.items[uv.start + k];
  return out;
}

template <class T>
Pnt<T>& Remap<T>::PutPnt() {
  assert(target.pnts.count < target.pnts.capacity && "point written past the counted reservation");
  return target.pnts.items[target.pnts.count++];
}

template <class T>
PntUv<T>& Remap<T>::PutUv() {
  assert(target.uvs.count < target.uvs.capacity && "UV record written past the counted reservation");
  return target.uvs.items[target.uvs.count++];
}

template <class T>
void Remap<T>::RemapPntLegacy(DynamicArray<int>& indices) {
  // Without a full map the indices stay source ids, so the caller has to check ok.
  if (!ok) return;
  for (int k = 0; k < indices.count; ++k)
    if (indices.items[k] != -1) target.RemapPntLegacy(indices.items[k], map, source, indices.count);
}

template class Remap<double>;
template class Remap<float>;

// Instantiating the class does not instantiate its member templates, so each is listed here per
// element type. Using them from another source file with a further type needs a matching entry.
#define KELBO_REMAP_ELEMENTS(T)                                                                              \
  template Remap<T>::Remap(Points<T>&, const Points<T>&, const Container<Element<T>>&, const DynamicArray<int>&); \
  template void Remap<T>::AllocRemapMem(const Container<Element<T>>&, const DynamicArray<int>&,                  \
                                        const DynamicArray<int>*);                                              \
  template void Remap<T>::AllocRemapFast(Container<Element<T>>&, const Container<Element<T>>&, int);            \
  template void Remap<T>::RemapPFast(Element<T>&, const PntTopo&, const Element<T>*, int);
KELBO_REMAP_ELEMENTS(double)
KELBO_REMAP_ELEMENTS(float)
#undef KELBO_REMAP_ELEMENTS
