/*
 * Inserts and removes knots on picked edges, working on copies of the touched elements. Alloc
 * drives everything: it maps and copies the elements, sends each usable edge to the refiner for
 * its element type, welds consecutive edges of a zone, then remaps points and builds edges. The
 * refiners replace segments or surfaces in place, so the indices in elemMap stay valid throughout.
 * Knot values and indices pass through per-thread scratch arrays, which the next conversion on
 * that thread overwrites.
 */
#include "nurbs/edits/RefineNurbs.h"

#include <algorithm>

#include "geometry/Remap.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "nurbs/edits/EditFnc.h"

namespace {

// Marks a picked element in elemMap that has not been counted yet.
constexpr int kUnseen = 2147483647;

// The first index of current holding exactly the value before holds at i; -1 when none.
template <class T>
int FindEqualKnot(const BKnot<T>& current, const BKnot<T>& before, int i) {
  if (i < 0 || i >= before.count) return -1;
  // Exact comparison is meant for values that insertion carries over unchanged, not for recomputed
  // ones.
  const T v = before.items[i];
  for (int k = 0; k < current.count; ++k)
    if (current.items[k] == v) return k;
  return -1;
}

// Puts replacement in place of the segment at slot (the old one deleted); a null keeps it.
template <class T>
void ReplaceSeg(Container<BaseSegment<T>>& segs, int slot, BaseSegment<T>* inserted, BaseSegment<T>* removed) {
  // Removal starts from the inserted segment when there is one, so its result already contains
  // both steps and the intermediate can go.
  BaseSegment<T>* put = removed ? removed : inserted;
  if (removed) delete inserted;
  if (!put) return;
  delete segs.items[slot];
  segs.items[slot] = put;
}

// One segment refined in place: insertion, then removal with its indices translated to the
// knots after insertion.
template <class T>
void RefineSegFnc(Container<BaseSegment<T>>& segs, int slot, const IntervalArr<T>& knots,
                  const IntervalArr<int>& removals, bool reversed) {
  if (slot < 0 || slot >= segs.count || !segs.items[slot]) return;
  const BaseSegment<T>& s = *segs.items[slot];
  const BKnot<T>* k = s.Knot();
  if (!k) return;  // a line or a Bezier segment takes no knots
  BaseSegment<T>* inserted = nullptr;
  if (knots.Count() > 0) inserted = s.CloneInsertKnot(RefineNurbs<T>::ReAllocKnotBuff(knots, *k, reversed));
  BaseSegment<T>* removed = nullptr;
  if (removals.Count() > 0) {
    // Removal works on the segment after insertion, while the given indices still refer to k, the
    // knots before it; both vectors are therefore passed on.
    const BaseSegment<T>& base = inserted ? *inserted : s;
    const BKnot<T>* cur = base.Knot();
    if (cur) {
      const DynamicArray<int>& idx = RefineNurbs<T>::ReAllocKnotIBuff(removals, *cur, *k, reversed);
      if (idx.count > 0) removed = base.CloneRemoveKnot(idx);
    }
  }
  // This comes last because s and k belong to the segment that is deleted here.
  ReplaceSeg(segs, slot, inserted, removed);
}

}  // namespace

template <class T>
RefineNurbs<T>::RefineNurbs(const Nurbs<T>& source, const RefDataCell<T>& d, const RefineOpt& options)
    : EditNurbs<T>(&source) {
  // Options and data must be in place before Alloc, which reads both.
  opt = &options;
  data.Copy(d);
  Alloc();
}

template <class T>
RefineNurbs<T>::~RefineNurbs() = default;

template <class T>
const char* RefineNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "REFINENURBD" : "REFINENURBF";
}

template <class T>
Cell* RefineNurbs<T>::Create() {
  return new RefineNurbs<T>();
}

template <class T>
SSlave<Cell> RefineNurbs<T>::Processing(const Cell& message) {
  // Only the input is exchanged here. The result stays as it was until Alloc runs again; a message
  // with another key changes nothing.
  const unsigned long long key = message.CellSKey();
  if (key == RefDataCell<T>::SKEY)
    data.Copy(message);
  else if (key == RefineOpt::SKEY)
    opt = static_cast<const RefineOpt*>(&message);
  else if (key == Nurbs<T>::SKEY)
    this->src = static_cast<const Nurbs<T>*>(&message);
  return SSlave<Cell>();
}

template <class T>
DynamicArray<Vec2<bool>>& RefineNurbs<T>::RefinedBuffM() {
  // One array per thread and per precision, so edits on different threads do not share flags. A
  // nested use on the same thread would overwrite them.
  thread_local DynamicArray<Vec2<bool>> refinedB;
  return refinedB;
}

template <class T>
DynamicArray<T>& RefineNurbs<T>::KnotBuffM() {
  thread_local DynamicArray<T> s_knot;
  return s_knot;
}

template <class T>
DynamicArray<int>& RefineNurbs<T>::KnotIBuffM() {
  thread_local DynamicArray<int> s_knotI;
  return s_knotI;
}

template <class T>
DynamicArray<T>& RefineNurbs<T>::ReAllocKnotBuff(const IntervalArr<T>& knots, const BKnot<T>& knot, bool reversed) {
  DynamicArray<T>& out = KnotBuffM();
  const int n = knots.Count();
  if (!out.ReAlloc(n)) return out;
  out.count = n;
  const int m = knot.count, p = knot.degree;
  // The test keeps both domain end indices inside the vector; otherwise the values are taken
  // unmirrored.
  const bool mirror = reversed && m - p - 1 >= 0 && p < m;
  // Mirroring reflects a value within the domain from knot[p] to knot[m-p-1]. With degree 2 and
  // knots 0 0 0 1 4 4 4 the domain is 0 to 4, so the value 1 becomes 4 - (1 - 0) = 3.
  for (int i = 0; i < n; ++i)
    out.items[i] = mirror ? knot.items[m - p - 1] - (knots[i] - knot.items[p]) : knots[i];
  // Mirroring turns ascending values into descending ones, so they are sorted again.
  if (n > 1) std::sort(out.items, out.items + n);
  return out;
}

template <class T>
DynamicArray<int>& RefineNurbs<T>::ReAllocKnotIBuff(const IntervalArr<int>& removals, const BKnot<T>& current,
                                                   const BKnot<T>& before, bool reversed) {
  DynamicArray<int>& out = KnotIBuffM();
  const int n = removals.Count();
  if (!out.ReAlloc(n)) return out;
  out.count = 0;
  for (int i = 0; i < n; ++i) {
    // Against the edge's direction the index counts from the other end: of 7 knots, index 2
    // becomes 4.
    const int j = reversed ? before.count - removals[i] - 1 : removals[i];
    // The index is translated by value. If 0.5 was inserted into 0 0 0 1 2 2 2, index 3 (value 1)
    // is found at index 4.
    const int k = FindEqualKnot(current, before, j);
    if (k >= 0) out.items[out.count++] = k;
  }
  if (out.count > 1) std::sort(out.items, out.items + out.count);
  return out;
}

template <class T>
void RefineNurbs<T>::RefineCurSeg(const EdgTopo& edge, const EdgTopo& picked, const IntervalArr<T>& knots,
                                  const IntervalArr<int>& removals) {
  auto& c = static_cast<BaseCurve<T>&>(*this->elems.items[edge.elem]);
  RefineSegFnc(c.SegM(), edge.edg, knots, removals, false);
}

template <class T>
void RefineNurbs<T>::RefineFSurEdg(const EdgTopo& edge, const EdgTopo& picked, const IntervalArr<T>& knots,
                                   const IntervalArr<int>& removals) {
  auto& f = static_cast<FlatSurface<T>&>(*this->elems.items[edge.elem]);
  if (edge.ih < 0 || edge.ih >= f.loops.count || !f.loops.items[edge.ih]) return;
  // The edge runs against the stored segment when its orientation differs from the surface's;
  // knots and indices are then mirrored.
  RefineSegFnc(f.loops.items[edge.ih]->SegM(), edge.edg, knots, removals, edge.orient != f.Orient());
}

template <class T>
void RefineNurbs<T>::RefineGSurEdg(const EdgTopo& edge, const EdgTopo& picked, const IntervalArr<T>& knots,
                                   const IntervalArr<int>& removals) {
  DynamicArray<Vec2<bool>>& refined = RefinedBuffM();
  // Opposite sides share a parameter direction: sides 0 and 2 give 0, sides 1 and 3 give 1.
  const int d = edge.edg & 1;
  // A grid surface is refined along a whole direction, so a second pick in that direction would
  // insert the same knots again. The first pick decides, even when the later one belongs to
  // another zone.
  if (d == 0 ? refined.items[edge.elem].x : refined.items[edge.elem].y) return;
  auto* s = static_cast<GridSurface<T>*>(this->elems.items[edge.elem]);
  GridSurface<T>* inserted = nullptr;
  if (knots.Count() > 0) {
    DynamicArray<T>& ts = KnotBuffM();
    // The edge's values are converted to surface parameters, and the returned direction tells
    // whether they belong to U or V.
    const int dir = s->ConvertEtpToSurT(ts, edge, knots);
    inserted = dir == 0 ? s->CloneInsertKnot(&ts, nullptr) : s->CloneInsertKnot(nullptr, &ts);
  }
  GridSurface<T>* removed = nullptr;
  if (removals.Count() > 0) {
    DynamicArray<int>& ks = KnotIBuffM();
    const int dir = s->ConvertEtpToSurKnotI(ks, edge, removals);
    // A reference into s, which therefore must not be deleted before the indices are translated.
    const BKnot<T>& before = dir == 0 ? s->knotU : s->knotV;
    const BKnot<T>* after = inserted ? (dir == 0 ? &inserted->knotU : &inserted->knotV) : &before;
    // Indices outside the knot vector find no knot to remove: they are left out.
    int kept = 0;
    // Compacts in place: kept never passes k, so no unread index is overwritten.
    for (int k = 0; k < ks.count; ++k) {
      const int j = FindEqualKnot(*after, before, ks.items[k]);
      if (j >= 0) ks.items[kept++] = j;
    }
    ks.count = kept;
    if (kept > 0) removed = (inserted ? inserted : s)->CloneRemoveKnot(edge, ks);
  }
  GridSurface<T>* put = removed ? removed : inserted;
  if (removed) delete inserted;
  if (put) {
    // The replacement takes over the element id and the slot, so references by either still find
    // the surface.
    put->elemId = s->elemId;
    delete s;
    this->elems.items[edge.elem] = put;
    s = put;
  }
  s->AllocIso(1);
  (d == 0 ? refined.items[edge.elem].x : refined.items[edge.elem].y) = true;
}

template <class T>
bool RefineNurbs<T>::IsEdgUsable(const EdgTopo& e) const {
  const Nurbs<T>* s = this->src;
  // Checked against the source element, so that Alloc can index the source and its map without
  // further tests.
  if (!s || e.elem < 0 || e.elem >= s->elems.count || !s->elems.items[e.elem]) return false;
  const Element<T>& el = *s->elems.items[e.elem];
  return e.ih >= 0 && e.ih < el.IhCount() && e.edg >= 0 && e.edg < el.EdgCount(e.ih);
}

template <class T>
void RefineNurbs<T>::Alloc() {
  // Clearing the earlier result, replaced list and map lets Alloc run again after its input has
  // changed.
  ResetResultFnc<T>(*this);
  this->replaced.Reset();
  elemMap.Reset();
  const Nurbs<T>* s = this->src;
  if (!s) return;
  const DynamicArray<EdgTopo>& edgs = data.edgs;
  // Each pass below walks the edges through this one filter, in the same order, so an edge skipped
  // in one pass is skipped in all.
  auto eachEdg = [&](auto&& f) {
    for (int z = 0; z < data.zones.count; ++z) {
      // A damaged or foreign zone is skipped before anything is written for it.
      if (!data.IsZoneValid(z)) continue;
      const RefEdg& r = data.zones.items[z];
      for (int k = r.edgs.start; k < r.edgs.start + r.edgs.count; ++k)
        if (IsEdgUsable(edgs.items[k])) f(z, edgs.items[k]);
    }
  };
  // 1. The element map, touched elements counted.
  if (!elemMap.ReAlloc(s->elems.count)) return;
  for (int i = 0; i < elemMap.count; ++i) elemMap.items[i] = -2;
  // -2 marks an untouched element.
  eachEdg([&](int, const EdgTopo& e) { elemMap.items[e.elem] = kUnseen; });
  int touched = 0;
  eachEdg([&](int, const EdgTopo& e) {
    if (elemMap.items[e.elem] == kUnseen) {
      // -1 means counted but not yet copied. Picks on elements 5, 2, 5 give touched = 2, since the
      // third pick no longer finds kUnseen.
      elemMap.items[e.elem] = -1;
      ++touched;
    }
  });
  // 2. Copies in order of first pick.
  eachEdg([&](int, const EdgTopo& e) {
    if (elemMap.items[e.elem] != -1) return;
    Element<T>* c = s->elems.items[e.elem]->CloneDirtyPnt(this->pnts);
    // From here the map holds the copy's index: picks on 5, 2, 5 put the copy of 5 at 0 and that
    // of 2 at 1, and the third pick makes no copy.
    elemMap.items[e.elem] = AddElemFnc<T>(*this, c, touched);
    this->replaced.Add(e.elem, touched);
  });
  // 3. No direction of any grid surface refined yet.
  DynamicArray<Vec2<bool>>& refined = RefinedBuffM();
  // Sized by the result's elements, so it has to follow the copying; RefineGSurEdg indexes it
  // without a check.
  if (!refined.ReAlloc(this->elems.count)) return;
  refined.count = this->elems.count;
  for (int i = 0; i < refined.count; ++i) refined.items[i] = Vec2<bool>(false, false);
  auto mapped = [&](const EdgTopo& e) {
    EdgTopo m = e;
    // Only the element index changes; loop, edge and orientation hold for the copy as they do for
    // the source.
    m.elem = elemMap.items[e.elem];
    return m;
  };
  // 4. Refinement.
  eachEdg([&](int z, const EdgTopo& e) {
    const RefEdg& r = data.zones.items[z];
    const IntervalArr<T> knots(r.knots, data.knots);
    const IntervalArr<int> removals(r.knotsI, data.knotsI);
    const EdgTopo m = mapped(e);
    // Elements of other types get no knots, yet their copies stay in the result and take part in
    // the welding.
    switch (this->elems.items[m.elem]->Type()) {
      case kElemCurve:
        RefineCurSeg(m, e, knots, removals);
        break;
      case kElemFlatSurface:
        RefineFSurEdg(m, e, knots, removals);
        break;
      case kElemBezierSurface:
      case kElemNurbsSurface:
        RefineGSurEdg(m, e, knots, removals);
        break;
      default:
        break;
    }
  });
  // 5. Welding across the elements of each zone.
  const bool normKnot = OptTagInt(opt.Obj(), RefineOpt::TAG_NORM_KNOT, 0) != 0;
  int weld = 0;
  EdgTopo prev;
  int zone = -1;
  eachEdg([&](int z, const EdgTopo& e) {
    // A new zone forgets the previous edge, so the last edge of one zone is not welded to the
    // first of the next.
    if (z != zone) {
      zone = z;
      prev = EdgTopo{-1, 0, 0, -1};
    }
    const EdgTopo cur = mapped(e);
    // Welding is a separate pass because both edges must already be refined. For edges on copies
    // 0, 0, 1 there is one weld, between the second and the third.
    if (prev.elem >= 0 && prev.elem != cur.elem) this->WeldEdg(weld, prev, cur);
    if (normKnot) this->elems.items[cur.elem]->NormalizeKnot(cur);
    prev = cur;
  });
  // 6.-8. Points, names and edges.
  Remap<T> rm(this->pnts, s->pnts);
  rm.AllocRemapFast(this->elems, s->elems, s->uvNames.count);
  CopyUvNamesFnc<T>(*this, s);
  // Edges are built last, once knots, welds and points are final.
  for (int i = 0; i < this->elems.count; ++i) this->elems.items[i]->AllocEdg();
}

template <class T>
void RefineNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const bool showCP = OptTagInt(opt.Obj(), RefineOpt::TAG_SHOW_CP, 1) != 0;
  const bool showVal = OptTagInt(opt.Obj(), RefineOpt::TAG_SHOW_KNOT_VAL, 1) != 0;
  for (int z = 0; z < data.zones.count; ++z) {
    if (!data.IsZoneValid(z)) continue;
    const RefEdg& r = data.zones.items[z];
    for (int k = r.edgs.start; k < r.edgs.start + r.edgs.count; ++k) {
      const EdgTopo& e = data.edgs.items[k];
      // Processing may have exchanged the data since the last Alloc, so the map and the copy's
      // index are checked again before drawing.
      if (e.elem < 0 || e.elem >= elemMap.count) continue;
      const int i = elemMap.items[e.elem];
      if (i < 0 || i >= this->elems.count || !this->elems.items[i]) continue;
      const Element<T>& el = *this->elems.items[i];
      // e keeps its source element index; the copy to draw was already looked up through the map.
      if (showCP) el.DrawEdgCP(vp, e, 2, 0);
      el.DrawEdgKnots(vp, e, 8, 1);
      if (showVal) el.DrawEdgKnotsVal(vp, e, 20, 1);
    }
  }
}

template <class T>
VaultObj* RefineNurbs<T>::Vault() const {
  // A separate copy is handed over, since data is a member and ends with this edit.
  auto* d = new RefDataCell<T>();
  d->Copy(data);
  return VaultEditFnc<T>(*this, this->src, 0.0, SKEY, opt.Obj(), d);
}

template class RefineNurbs<double>;
template class RefineNurbs<float>;
