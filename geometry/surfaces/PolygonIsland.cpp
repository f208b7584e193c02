/*
 * Implements a flat face with straight edges that may have holes. The corners of all loops lie in
 * one list, cps, and loops holds a start and a count for each; loop 0 is the outline, which alone
 * decides the box and the normal. Edge k of a loop runs from corner k to corner (k + 1) % count,
 * so no closing corner is stored. The normal is needed first by snapping and by the projection
 * into the 2D buffer, and both give up without it. Loop ranges must stay inside cps, since the
 * walks read through them unchecked; Import tests this before it replaces anything.
 */
#include "geometry/surfaces/PolygonIsland.h"

#include <utility>

#include "foundation/containers/Container.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/pick/Event.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/Element.h"
#include "math/CSys.h"
#include "math/CalcSurfNormFnc.h"

// The copy is made with new and bound to the store passed in; the caller owns it.
template <class T>
Element<T>* PolygonIsland<T>::Clone(const Points<T>& store) const {
  PolygonIsland* c = new PolygonIsland(store);
  c->Copy(*this);
  return c;
}

template <class T>
void PolygonIsland<T>::Copy(const Element<T>& src) {
  this->CopyElem(src);
  // The cast is unchecked, so src has to be a PolygonIsland.
  const PolygonIsland& o = static_cast<const PolygonIsland&>(src);
  orient = o.orient;
  // AddArray appends, so the old loops have to go first.
  loops.Reset();
  loops.AddArray(o.loops);
  cps = o.cps;
}

template <class T>
void PolygonIsland<T>::RefreshBox() {
  box.SetAccumStart();
  // Holes lie inside the outline and cannot enlarge the box, so their corners are left out.
  if (loops.count > 0 && loops.items[0].count >= 3)
    for (int k = 0; k < loops.items[0].count; ++k) box.AddPnt(cps.items[loops.items[0].start + k].pos);
  box.valid = true;
  bubble.axis = -1;
}

template <class T>
void PolygonIsland<T>::RemapPntLegacy(Remap<T>& remap) {
  remap.target.RemapP(cps, remap.map, remap.source);
}

template <class T>
BaseSegment<T>* PolygonIsland<T>::CalcEdgSeg(const EdgTopo& e) const {
  // Both ends use the same edge address and differ in pnt alone: 0 is the start and 1 the end.
  const PntTopo a{e.elem, -1, e.ih, e.edg, 0, 0, 0};
  PntTopo b = a;
  b.pnt = 1;
  int ia = Pnt(a), ib = Pnt(b);
  // The ends are swapped only when a direction is asked for and differs from the stored one:
  // orient 1 asked on a face with orient 0 swaps, while -1 keeps the stored order.
  if (e.orient != -1 && e.orient != orient) std::swap(ia, ib);
  return new LineSegment<T>(*pnts, ia, ib);
}

template <class T>
BaseSegment<T>* PolygonIsland<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  const PntTopo a{-1, -1, pick.Ih(), pick.EdgI(), 0, 0, 0};
  PntTopo b = a;
  b.pnt = 1;
  return new LineSegment<T>(*pnts, Pnt(a), Pnt(b));
}

// Offers snaps in order of strength: corners, then edges, then the face itself. A hit at one level
// ends the search, so a corner is not drowned by the two edges that meet there.
template <class T>
void PolygonIsland<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item,
                                T tol) const {
  Vec3<T> nrm;
  if (!CalcSurfNorm(nrm)) return;
  const Vec2<T>& e = ev.EventVpt();
  DynamicArray<Vec2<T>> v;
  if (!v.ReAlloc(cps.count)) return;
  for (int i = 0; i < cps.count; ++i) ev.CalcPntVpt(v.items[i], cps.items[i].pos);
  bool found = false;
  if (mask & kSnapPnt)
    for (int i = 0; i < cps.count; ++i)
      if ((v.items[i] - e).LengthSq() <= tol * tol) {
        // A hole's point too is named by its place in the whole reference list.
        face_detail::AddPick(out, ev, mask, new PolPick<T>(item, 0, i, 0, GeomPick<T>::UNSET), cps.items[i].pos,
                             v.items[i], nrm);
        found = true;
      }
  if (found) return;
  if (mask & kSnapEdg)
    for (int j = 0; j < loops.count; ++j) {
      const Interval1D& l = loops.items[j];
      for (int k = 0; k < l.count; ++k)
        found |= face_detail::SnapEdge(out, ev, mask, item, j, k, cps.items[l.start + k].pos,
                                       cps.items[l.start + (k + 1) % l.count].pos, nrm, tol);
    }
  if (found || !(mask & kSnapPol) || loops.count <= 0) return;
  int inside = 0;
  DynamicArray<Vec2<T>> loop;
  for (int j = 0; j < loops.count; ++j) {
    loop.Reset();
    for (int k = 0; k < loops.items[j].count; ++k) loop.Add(v.items[loops.items[j].start + k], loops.items[j].count);
    if (IsPntInPolygonFnc(e, loop, tol) == e_BoundEdgeInside) ++inside;
  }
  // The even-odd rule: a cursor inside the outline counts 1 and hits the face, while one inside a
  // hole as well counts 2 and misses.
  if (inside % 2 == 1) face_detail::SnapFace(out, ev, mask, item, cps.items[0].pos, nrm);
}

template <class T>
GeomPick<T>* PolygonIsland<T>::CalcSurfPick(int item) const {
  return new PolPick<T>(item, -1, -1, -1, GeomPick<T>::UNSET);
}

// Corners and loops are compared place by place, so the same outline started at another corner
// counts as different.
template <class T>
bool PolygonIsland<T>::IsEqual(const Element<T>& other) const {
  if (other.Type() != kElemPolygonIsland) return false;
  const PolygonIsland& o = static_cast<const PolygonIsland&>(other);
  if (elemId != o.elemId || cps.count != o.cps.count || loops.count != o.loops.count) return false;
  for (int i = 0; i < cps.count; ++i)
    if (!cps.items[i].IsEqual(o.cps.items[i])) return false;
  for (int j = 0; j < loops.count; ++j)
    if (loops.items[j] != o.loops.items[j]) return false;
  return true;
}

// Reads the layout Export writes: id, loop count, a start and count per loop, reference count,
// corners. All of it goes into locals first, so a false return leaves the face unchanged.
template <class T>
bool PolygonIsland<T>::Import(MemBlockReader& r, double) {
  int32_t id = -1, nLoops = 0, nRefs = 0;
  if (!r.ReadNext(id) || !r.ReadNext(nLoops)) return false;
  // Counts larger than the bytes left cannot be honest: refuse them before allocating.
  if (nLoops < 0 || int64_t(nLoops) * 8 > int64_t(r.CalcRemaining())) return false;
  DynamicArray<Interval1D> table;
  if (nLoops > 0 && !table.ReAlloc(nLoops)) return false;
  for (int j = 0; j < nLoops; ++j)
    if (!r.ReadNext(table.items[j].start) || !r.ReadNext(table.items[j].count)) return false;
  if (!r.ReadNext(nRefs)) return false;
  if (nRefs < 0 || int64_t(nRefs) * 12 > int64_t(r.CalcRemaining())) return false;
  // The walks index loops modulo their count and read them inside the references.
  for (int j = 0; j < nLoops; ++j) {
    const Interval1D& l = table.items[j];
    // A count of 0 would make the walks take a remainder by zero. The sum is widened so that a
    // large start cannot wrap round and pass the test.
    if (l.start < 0 || l.count < 1 || int64_t(l.start) + l.count > nRefs) return false;
  }
  ObjectArray<PntP<T>> refs;
  refs.Alloc(nRefs);
  for (int i = 0; i < nRefs; ++i)
    if (!face_detail::ReadCorner(r, *pnts, refs.items[i])) return false;
  elemId = id;
  loops = table;
  cps = refs;
  RefreshBox();
  return true;
}

// The order of the writes is the one Import reads and has to change together with it. On false,
// the words already written stay in the stream.
template <class T>
bool PolygonIsland<T>::Export(MemBlockWriter& w) const {
  if (!w.WriteNext(int32_t(elemId)) || !w.WriteNext(int32_t(loops.count))) return false;
  for (int j = 0; j < loops.count; ++j)
    if (!w.WriteNext(int32_t(loops.items[j].start)) || !w.WriteNext(int32_t(loops.items[j].count))) return false;
  if (!w.WriteNext(int32_t(cps.count))) return false;
  for (int i = 0; i < cps.count; ++i)
    if (!face_detail::WriteCorner(w, cps.items[i])) return false;
  return true;
}

template <class T>
void PolygonIsland<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int j = 0; j < loops.count; ++j) {
    const Interval1D& l = loops.items[j];
    for (int k = 0; k < l.count; ++k)
      vp.DRAW_LINE(cps.items[l.start + k].pos, cps.items[l.start + (k + 1) % l.count].pos, col);
  }
}

template <class T>
void PolygonIsland<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const {
  const PntTopo a{e.elem, -1, e.ih, e.edg, 0, 0, 0};
  PntTopo b = a;
  b.pnt = 1;
  face_detail::DrawEdg(vp, Ref(a).pos, Ref(b).pos, label, col);
}

template <class T>
void PolygonIsland<T>::RefreshNewPnt(Points<T>& store) {
  for (int i = 0; i < cps.count; ++i) store.RefreshNewPnt(cps.items[i], cps.count);
}

// Reverses the order of the corners in each loop. An outline 10 11 12 13 becomes 10 13 12 11, and
// a hole 20 21 22 becomes 22 21 20. Edge numbers then name other edges: outline edge 0 was 10-11
// and is now 10-13.
template <class T>
void PolygonIsland<T>::FlipNorm() {
  if (loops.count <= 0) return;
  orient = orient == 0 ? 1 : 0;
  for (int j = 0; j < loops.count; ++j) {
    const Interval1D& l = loops.items[j];
    // The outline keeps its first point.
    for (int a = l.start + (j == 0 ? 1 : 0), b = l.start + l.count - 1; a < b; ++a, --b)
      std::swap(cps.items[a], cps.items[b]);
  }
}

// Rotates one loop by a place without changing its shape: A B C D becomes D A B C. The former
// closing edge D-A becomes edge 0 and the others move up by one.
template <class T>
void PolygonIsland<T>::ShiftEdg(int ih) {
  if (ih < 0 || ih >= loops.count || loops.items[ih].count < 2) return;
  PntP<T>* p = cps.items + loops.items[ih].start;
  const PntP<T> last = p[loops.items[ih].count - 1];
  // Runs from the back so that each corner is read before it is overwritten; the last one was
  // saved above for the front.
  for (int k = loops.items[ih].count - 1; k > 0; --k) p[k] = p[k - 1];
  p[0] = last;
}

template <class T>
void PolygonIsland<T>::ExportPnt(DynamicArray<int>& ids) const {
  for (int i = 0; i < cps.count; ++i) ids.Add(cps.items[i].pntId, cps.count);
}

template <class T>
bool PolygonIsland<T>::CalcSurfNorm(Vec3<T>& n) const {
  if (loops.count <= 0 || loops.items[0].count < 3) return false;
  const PntP<T>* p = cps.items + loops.items[0].start;
  return CalcPolNormFnc(n, loops.items[0].count, [&](int k) -> const Vec3<T>& { return p[k].pos; });
}

namespace {

// Frame of the island's plane from two store points and a normal; false when an id is not in
// the store.
bool AllocPlaneCSys(CSys<double>& cs, const Points<double>& store, int a, int b, const Vec3<double>& nrm) {
  if (a < 0 || a >= store.Count() || b < 0 || b >= store.Count()) return false;
  cs.AllocOrigin_IPntNorm_Kup(store.Pos(a), store.Pos(b), nrm);
  return true;
}

// A reference without a stored point (id -1) or with an id past the store has no entry to write.
void SetPos2d(DynamicArray<Vec2<double>>& buf, const Points<double>& store, const CSys<double>& cs, int id) {
  if (id < 0 || id >= store.Count()) return;
  Vec3<double> d = store.Pos(id) - cs.O;
  buf.items[id] = Vec2<double>(d.Dot(cs.I), d.Dot(cs.J));
}

}  // namespace

// Fills the shared 2D buffer with this face's corners in its own plane, whose frame comes from the
// first two outline points. These bodies exist for double alone and must stand before the class is
// instantiated below.
template <>
void PolygonIsland<double>::AllocPolPnt2dBuff() const {
  if (!pnts || loops.count <= 0 || loops.items[0].count < 3) return;
  const PntP<double>* outline = cps.items + loops.items[0].start;
  Vec3<double> nrm;
  if (!CalcSurfNorm(nrm)) return;
  CSys<double> cs;
  if (!AllocPlaneCSys(cs, *pnts, outline[0].pntId, outline[1].pntId, nrm)) return;
  DynamicArray<Vec2<double>>& buf = Element<double>::Pnt2dBuffM();
  // One entry per stored point, since ids are the index. Only entries of this face's points are
  // written, so the others must not be read as its coordinates.
  if (!buf.ReAlloc(pnts->Count())) return;
  for (int ih = 0; ih < loops.count; ++ih)
    for (int k = 0; k < loops.items[ih].count; ++k)
      SetPos2d(buf, *pnts, cs, cps.items[loops.items[ih].start + k].pntId);
}

// The same projection for a list of ids with the normal supplied by the caller. The first two ids
// must be in the store, as they set the frame; a later one outside it is skipped.
template <>
void PolygonIsland<double>::AllocPolPnt2dBuff(const DynamicArray<int>& ids, const Vec3<double>& nrm) const {
  if (!pnts || ids.count < 3) return;
  CSys<double> cs;
  if (!AllocPlaneCSys(cs, *pnts, ids.items[0], ids.items[1], nrm)) return;
  DynamicArray<Vec2<double>>& buf = Element<double>::Pnt2dBuffM();
  if (!buf.ReAlloc(pnts->Count())) return;
  for (int j = 0; j < ids.count; ++j) SetPos2d(buf, *pnts, cs, ids.items[j]);
}

template class PolygonIsland<double>;
template class PolygonIsland<float>;
