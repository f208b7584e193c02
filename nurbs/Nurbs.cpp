/*
 * Implements the editable NURBS object: copying and streaming it, extracting elements or edges
 * into an empty one, and answering questions about its edges. Elements name points by index into
 * the object's own store, so a copied element has to be bound to the store of the object that will
 * own it. AllocPntTopo groups the edge-point incidences by point, and IsOpenEdg and
 * CalcEdgIncidEtpMax2 read those groups, so it has to run again after points or elements change.
 * Edge addresses are checked through EdgElem before an element is asked about them.
 */
#include "nurbs/Nurbs.h"

#include <cstring>
#include <limits>

#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"
#include "geometry/Remap.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Surface.h"
#include "geometry/surfaces/Triangle.h"

// ---- BaseNurbsObject ----

template <class T>
BaseNurbsObject<T>::BaseNurbsObject() : self(this) {}

template <class T>
BaseNurbsObject<T>::BaseNurbsObject(const BaseNurbsObject& other) : Cell(other), self(this), tol(other.tol) {}

template <class T>
BaseNurbsObject<T>::~BaseNurbsObject() {
  // Slave references read empty from here on; the master itself releases the record.
  if (self.block) static_cast<SRefBlock<Cell>*>(self.block)->holder.object = nullptr;
}

// ---- Nurbs: life ----

template <class T>
Nurbs<T>::Nurbs(const Nurbs& other) : BaseNurbsObject<T>(other) {
  // Points and UV values keep their order, so the point indices in elements and the uvIntr
  // intervals in points mean the same in the copy.
  pnts.pnts = other.pnts.pnts;
  pnts.uvs = other.pnts.uvs;
  // The incidence list belongs to the original's element list only.
  for (int i = 0; i < pnts.pnts.count; ++i) pnts.pnts.items[i].topoIntr = Interval1D();
  // If this returns false the copy ends up with points but no elements and no names.
  if (!elems.ReAllocMem(other.elems.count)) return;
  for (int i = 0; i < other.elems.count; ++i) {
    const Element<T>* e = other.elems.items[i];
    // Empty slots are copied as empty slots, because an element's position is its index.
    elems.AddOwned(e ? e->Clone(pnts) : nullptr, other.elems.count);
  }
  uvNames = other.uvNames;
  matNames = other.matNames;
}

template <class T>
Nurbs<T>::~Nurbs() = default;

template <class T>
const char* Nurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "NURBSD" : "NURBSF";
}

template <class T>
Cell* Nurbs<T>::Create() {
  return new Nurbs<T>();
}

// These are the codes that Export writes from Type(), so an element kind without a case here
// cannot be read back. The element is bound to this object's store but not added to elems; the
// caller owns it until then.
template <class T>
Element<T>* Nurbs<T>::CreateElem(int type) const {
  switch (type) {
    case kElemCurve:
      return new NurbsCurve<T>(pnts);
    case kElemTriangle:
      return new Triangle<T>(pnts);
    case kElemQuad:
      return new Quad<T>(pnts);
    case kElemPolygonIsland:
      return new PolygonIsland<T>(pnts);
    case kElemFlatSurface:
      return new FlatSurface<T>(pnts);
    case kElemBezierSurface:
      return new BezierSurface<T>(pnts);
    case kElemNurbsSurface:
      return new NurbsSurface<T>(pnts);
    default:
      return nullptr;
  }
}

// ---- stream ----

template <class T>
bool Nurbs<T>::Export(MemBlockWriter& writer) const {
  // The order is points, element count, then type code and data for each element, then UV-map
  // names and material names. Import reads in exactly this order.
  if (!pnts.Export(writer)) return false;
  const int32_t n = elems.count;
  if (!writer.WriteNext(n)) return false;
  for (int i = 0; i < n; ++i) {
    const Element<T>* e = elems.items[i];
    // An empty slot has no type code a reader would accept; the object has none after a read.
    if (!e) return false;
    const int32_t type = e->Type();
    if (!writer.WriteNext(type) || !e->Export(writer)) return false;
  }
  return ContExport(uvNames, writer) && ContExport(matNames, writer);
}

// Elements are appended after those already present. A false result rolls nothing back: whatever
// was read before the failure stays in the object.
template <class T>
bool Nurbs<T>::Import(MemBlockReader& reader, double version) {
  if (!pnts.Import(reader, version)) return false;
  int32_t n = 0;
  if (!reader.ReadNext(n) || n < 0) return false;
  // Every element takes at least its type code: a larger count cannot be honest.
  if (uint64_t(n) * 4u > reader.CalcRemaining()) return false;
  if (!elems.ReAllocMem(elems.count + n)) return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t type = 0;
    if (!reader.ReadNext(type)) return false;
    Element<T>* e = CreateElem(type);
    if (!e) return false;
    if (!e->Import(reader, version)) {
      // The element is not in elems yet, so nothing else would free it.
      delete e;
      return false;
    }
    // Taken before the append, the count equals the index the element is about to get.
    e->elemId = elems.count;
    elems.AddOwned(e, n);
  }
  if (!ContImport<Container<DynamicString<char>>, DynamicString<char>>(uvNames, reader, version)) return false;
  if (!ContImport<Container<DynamicString<char>>, DynamicString<char>>(matNames, reader, version)) return false;
  // The writer indexes its name lists by these: a dangling one would read past them.
  return IsNameRefsValid();
}

// With two material names, elemAux values -1, 0 and 1 pass while -2 and 2 fail. A UV value has no
// such "none" code: its uvMapI must reach an existing name entry.
template <class T>
bool Nurbs<T>::IsNameRefsValid() const {
  for (int i = 0; i < pnts.uvs.count; ++i) {
    const int m = pnts.uvs.items[i].uvMapI;
    if (m < 0 || m >= uvNames.count || !uvNames.items[m]) return false;
  }
  for (int i = 0; i < elems.count; ++i) {
    const Element<T>* e = elems.items[i];
    if (!e) continue;
    if (e->elemAux != -1 && (e->elemAux < 0 || e->elemAux >= matNames.count)) return false;
  }
  return true;
}

// ---- building ----

template <class T>
void Nurbs<T>::AllocNurbs(const Nurbs& source, const DynamicArray<int>& indices) {
  // The remap numbers welding places from 0: it needs an empty store.
  if (pnts.pnts.count != 0 || pnts.uvs.count != 0) return;
  // Bad indices and empty slots are skipped, so the results are packed. With ten filled source
  // elements, the list 5, 99, 2 gives elements 0 and 1, and a repeated index gives two clones.
  for (int k = 0; k < indices.count; ++k) {
    const int i = indices.items[k];
    if (i < 0 || i >= source.elems.count || !source.elems.items[i]) continue;
    elems.AddOwned(source.elems.items[i]->CloneDirtyPnt(pnts), indices.count);
  }
  // The remap is handed the whole element list, so it has to follow the loop that fills it.
  Remap<T> remap(pnts, source.pnts);
  remap.AllocRemapFast(elems, source.elems, source.uvNames.count);
  for (int i = 0; i < source.uvNames.count; ++i) {
    const DynamicString<char>* s = source.uvNames.items[i];
    // A missing name keeps its slot, otherwise the uvMapI values after it would point at the wrong
    // name.
    uvNames.AddOwned(s ? new DynamicString<char>(*s) : nullptr, source.uvNames.count);
  }
}

// Edges that name no element, or for which the element yields no segment, are skipped, so a
// curve's index can be lower than its edge's position in the list.
template <class T>
void Nurbs<T>::AllocEdgCurs(const Nurbs& source, const DynamicArray<EdgTopo>& edges) {
  if (pnts.pnts.count != 0 || pnts.uvs.count != 0) return;
  for (int k = 0; k < edges.count; ++k) {
    const EdgTopo& e = edges.items[k];
    if (e.elem < 0 || e.elem >= source.elems.count || !source.elems.items[e.elem]) continue;
    BaseSegment<T>* seg = source.elems.items[e.elem]->CalcEdgSeg(e);
    if (!seg) continue;
    seg->DirtyOldPnt();
    const bool closed = seg->IsLocked() || seg->closed;
    elems.AddOwned(static_cast<Element<T>*>(new NurbsCurve<T>(pnts, seg, closed)), edges.count);
  }
  Remap<T> remap(pnts, source.pnts);
  remap.AllocRemapFast(elems, source.elems, source.uvNames.count);
}

template <class T>
void Nurbs<T>::ClearPlatf() {
  for (int i = 0; i < pnts.pnts.count; ++i) {
    // Pointer and state change together: a point without a host id must be marked as one to
    // create, not as one that exists in the host.
    pnts.pnts.items[i].platfPnt = nullptr;
    pnts.pnts.items[i].state = kPntStateNew;
  }
  for (int i = 0; i < elems.count; ++i)
    if (elems.items[i]) elems.items[i]->gpol = nullptr;
}

// ---- topology ----

namespace {

// Sums the edge counts over the ih range; counts of 4 and 3 give 7.
template <class T>
int ElemEdgCount(const Element<T>& e) {
  int n = 0;
  for (int ih = 0; ih < e.IhCount(); ++ih) n += e.EdgCount(ih);
  return n;
}

// Every edge point of element i in walk order; the point read before each step. An element
// without edges has no first point to read.
template <class T, class F>
void WalkElemEdgPnt(const Element<T>& e, int i, F&& f) {
  if (e.Count() <= 0 || ElemEdgCount(e) <= 0) return;
  PntTopo t;
  t.elem = i;
  t.pntI = -1;
  do {
    f(t);
  } while (e.IterElemEdgPnt(t));
}

// Orientation is not compared, so an edge reached in either direction counts as the same edge.
bool IsSameEdg(const EdgTopo& a, const EdgTopo& b) { return a.elem == b.elem && a.ih == b.ih && a.edg == b.edg; }

}  // namespace

// Works like a counting sort: the first walk counts the entries of each point, a running sum turns
// counts into starts, and a second walk fills the entries in. Counts of 2, 0 and 3 give starts 0,
// 2 and 2 with five entries in total; the middle point then ends as {-1, 0}.
template <class T>
void Nurbs<T>::AllocPntTopo() {
  const int np = pnts.pnts.count;
  for (int p = 0; p < np; ++p) pnts.pnts.items[p].topoIntr = Interval1D(-1, 0);
  int64_t total = 0;
  for (int i = 0; i < elems.count; ++i) {
    const Element<T>* e = elems.items[i];
    if (!e) continue;
    WalkElemEdgPnt(*e, i, [&](const PntTopo& t) {
      const int p = e->Pnt(t);
      if (p < 0 || p >= np) return;
      ++pnts.pnts.items[p].topoIntr.count;
      ++total;
    });
  }
  int run = 0;
  for (int p = 0; p < np; ++p) {
    Interval1D& in = pnts.pnts.items[p].topoIntr;
    in.start = run;
    run += in.count;
    in.count = 0;  // refilled below as the fill cursor
  }
  pnts.topos.Reset();
  // The counts are zero at this point, so after a failed allocation the queries find no incidences
  // instead of reading missing entries.
  if (!pnts.topos.ReAllocMem(int(total))) return;
  pnts.topos.count = int(total);
  for (int i = 0; i < elems.count; ++i) {
    const Element<T>* e = elems.items[i];
    if (!e) continue;
    WalkElemEdgPnt(*e, i, [&](const PntTopo& t) {
      const int p = e->Pnt(t);
      // This must skip exactly what the counting walk skipped, or the cursor would run into the
      // next point's interval.
      if (p < 0 || p >= np) return;
      Interval1D& in = pnts.pnts.items[p].topoIntr;
      PntTopo r = t;
      // The stored entry carries the point's index in the store, replacing the walk's own pntI.
      r.pntI = p;
      pnts.topos.items[in.start + in.count++] = r;
    });
  }
  for (int p = 0; p < np; ++p)
    if (pnts.pnts.items[p].topoIntr.count == 0) pnts.pnts.items[p].topoIntr = Interval1D(-1, 0);
}

// An edge shared by two elements counts twice, once for each. CalcEdgIncidEtp uses the sum to
// bound its walks.
template <class T>
int Nurbs<T>::CalcElemEdgCount() const {
  int n = 0;
  for (int i = 0; i < elems.count; ++i)
    if (elems.items[i]) n += ElemEdgCount(*elems.items[i]);
  return n;
}

// Compares point indices, not positions, so coincident but unwelded points do not make a shared
// edge. The first indices decide the direction: 3, 7, 9 against 9, 7, 3 is compared backwards and
// matches. Within one element, only the same address counts as shared.
template <class T>
bool Nurbs<T>::IsSharedEdg(const EdgTopo& a, const EdgTopo& b) const {
  const Element<T>* ea = EdgElem(a);
  const Element<T>* eb = EdgElem(b);
  if (!ea || !eb) return false;
  if (a.elem == b.elem) return a.ih == b.ih && a.edg == b.edg;
  const int n = ea->EdgPntCount(a);
  if (n <= 0 || n != eb->EdgPntCount(b)) return false;
  DynamicArray<int> pa, pb;
  ea->CalcEdgPnt(pa, a);
  eb->CalcEdgPnt(pb, b);
  if (pa.count != n || pb.count != n) return false;
  const bool forward = pa.items[0] == pb.items[0];
  for (int k = 0; k < n; ++k)
    if (pa.items[k] != pb.items[forward ? k : n - 1 - k]) return false;
  return true;
}

template <class T>
bool Nurbs<T>::IsSharedEdg(const PntTopo& a, const PntTopo& b) const {
  return IsSharedEdg(EdgTopo{a.elem, a.ih, a.edg, -1}, EdgTopo{b.elem, b.ih, b.edg, -1});
}

template <class T>
bool Nurbs<T>::IsSharedEdg(const GeomPick<T>& a, const GeomPick<T>& b) const {
  return IsSharedEdg(EdgTopo{a.ItemI(), a.Ih(), a.EdgI(), -1}, EdgTopo{b.ItemI(), b.Ih(), b.EdgI(), -1});
}

// An edge is singular when it has collapsed to one stored point: indices 4, 4, 4 pass and 4, 4, 5
// do not. Different points at the same position do not count.
template <class T>
bool Nurbs<T>::IsSingularEdg(const PntTopo& p) const {
  const EdgTopo e{p.elem, p.ih, p.edg, -1};
  if (!EdgElem(e)) return false;
  DynamicArray<int> ids;
  elems.items[p.elem]->CalcEdgPnt(ids, e);
  if (ids.count == 0) return false;
  for (int k = 1; k < ids.count; ++k)
    if (ids.items[k] != ids.items[0]) return false;
  return true;
}

// Goes through the edges listed at the first point and counts those that also hold all the other
// points. The edge finds itself, so a count of 1 means no other element edge lies on it, while an
// edge between two faces gives 2. Without incidence entries the answer is false.
template <class T>
bool Nurbs<T>::IsOpenEdg(int elem, int ih, int edg) const {
  const EdgTopo e{elem, ih, edg, -1};
  if (!EdgElem(e)) return false;
  DynamicArray<int> ids;
  elems.items[elem]->CalcEdgPnt(ids, e);
  if (ids.count == 0) return false;
  const int d = ids.items[0];
  if (d < 0 || d >= pnts.pnts.count) return false;
  const Interval1D& in = pnts.pnts.items[d].topoIntr;
  if (in.count <= 0) return false;
  int passed = 0;
  for (int k = 0; k < in.count; ++k) {
    const PntTopo& r = pnts.topos.items[in.start + k];
    bool all = true;
    for (int j = 1; j < ids.count && all; ++j) all = pnts.IsPntElemIhEdgIncid(ids.items[j], r.elem, r.ih, r.edg);
    if (all) ++passed;
  }
  return passed == 1;
}

// The result can exceed 2 although out takes only two entries: three faces meeting at an edge give
// 3. Slots beyond the number found are left untouched, so check the result before reading them.
// The given edge is itself a match.
template <class T>
int Nurbs<T>::CalcEdgIncidEtpMax2(Vec2<EdgTopo>& out, const EdgTopo& edge) const {
  if (!EdgElem(edge)) return 0;
  DynamicArray<int> ids;
  elems.items[edge.elem]->CalcEdgPnt(ids, edge);
  if (ids.count == 0) return 0;
  const int d = ids.items[0];
  if (d < 0 || d >= pnts.pnts.count) return 0;
  const Interval1D& in = pnts.pnts.items[d].topoIntr;
  int found = 0;
  for (int k = 0; k < in.count; ++k) {
    const PntTopo& r = pnts.topos.items[in.start + k];
    const EdgTopo e{r.elem, r.ih, r.edg, -1};
    // An edge lists its first point once, a closed loop's joint twice: count each edge once.
    bool seen = false;
    for (int j = 0; j < k && !seen; ++j) {
      const PntTopo& q = pnts.topos.items[in.start + j];
      seen = q.elem == r.elem && q.ih == r.ih && q.edg == r.edg;
    }
    if (seen || !IsSharedEdg(edge, e)) continue;
    if (found < 2) out[found] = e;
    ++found;
  }
  return found;
}

// The orientation is not checked. Callers rely on a non-null result before they index elems with
// e.elem.
template <class T>
const Element<T>* Nurbs<T>::EdgElem(const EdgTopo& e) const {
  if (e.elem < 0 || e.elem >= elems.count || !elems.items[e.elem]) return nullptr;
  const Element<T>* x = elems.items[e.elem];
  // An empty element (a surface without a net) has edge counts but no points to walk.
  if (x->Count() <= 0 || e.ih < 0 || e.ih >= x->IhCount() || e.edg < 0 || e.edg >= x->EdgCount(e.ih)) return nullptr;
  return x;
}

// Also guards the cast to Surface in CalcOpositeEdg, so a type may be added here only if it
// derives from Surface.
template <class T>
bool Nurbs<T>::IsGridElem(int elem) const {
  if (elem < 0 || elem >= elems.count || !elems.items[elem]) return false;
  const int t = elems.items[elem]->Type();
  return t == kElemBezierSurface || t == kElemNurbsSurface;
}

template <class T>
bool Nurbs<T>::CalcIncidEdg(EdgTopo& out, const EdgTopo& e) const {
  if (!EdgElem(e)) return false;
  return CalcElemIncidEdg<T>(*elems.items[e.elem], out, elems, e);
}

template <class T>
bool Nurbs<T>::CalcOpositeEdg(EdgTopo& out, const EdgTopo& e) const {
  if (!IsGridElem(e.elem) || !EdgElem(e)) return false;
  return static_cast<const Surface<T>*>(elems.items[e.elem])->CalcOpositeEdg(out, e);
}

// Alternates two steps: CalcIncidEdg moves to the neighbouring element's copy of an edge, and
// CalcOpositeEdg crosses a grid surface to its far edge. For an open strip of surfaces A and B
// joined at a1 = b0, starting from a1, the walk back ends at b1, the count gives 4, and the ring
// becomes b1, b0, a1, a0.
template <class T>
void Nurbs<T>::CalcEdgIncidEtp(DynamicArray<EdgTopo>& ring, const EdgTopo& edge) const {
  // Each walk also ends at an edge it has visited: a start that leads onto a closed strip it is
  // not part of would otherwise circle the strip for ever.
  const int limit = CalcElemEdgCount() + 2;
  DynamicArray<EdgTopo> seen;
  // Returns false for an edge already recorded, and records it otherwise.
  auto visit = [&](const EdgTopo& e) {
    for (int k = 0; k < seen.count; ++k)
      if (IsSameEdg(seen.items[k], e)) return false;
    seen.Add(e, 16);
    return true;
  };

  // 1. The start: back along the strip from edge.
  EdgTopo c = edge, x;
  visit(c);
  for (int it = 0; it < limit; ++it) {
    if (!CalcIncidEdg(x, c) || IsSameEdg(x, edge) || !visit(x)) break;
    c = x;
    if (!IsGridElem(c.elem)) break;
    if (!CalcOpositeEdg(x, c) || IsSameEdg(x, edge) || !visit(x)) break;
    c = x;
  }
  const EdgTopo s = c;

  // 2. The count.
  seen.Reset();
  visit(s);
  int n = 1;
  x = s;
  EdgTopo y;
  // The start still has a neighbour on a closed strip, or when it lies on an element that is not a
  // grid surface. That neighbour is counted and the walk goes on from it.
  if (CalcIncidEdg(y, s) && visit(y)) {
    x = y;
    n = 2;
  }
  for (int it = 0; it < limit && IsGridElem(x.elem); ++it) {
    if (!CalcOpositeEdg(y, x) || IsSameEdg(y, s) || !visit(y)) break;
    x = y;
    if (!CalcIncidEdg(y, x) || IsSameEdg(y, s) || !visit(y)) {
      // The far edge just reached counts, although nothing new lies beyond it.
      ++n;
      break;
    }
    x = y;
    n += 2;
  }

  // 3. The ring.
  if (!ring.ReAllocMem(n)) return;
  ring.Add(s, n);
  seen.Reset();
  visit(s);
  while (ring.count < n) {
    const int before = ring.count;
    const EdgTopo last = ring.items[ring.count - 1];
    if (IsGridElem(last.elem) && CalcOpositeEdg(y, last)) {
      if (IsSameEdg(y, s) || !visit(y)) break;
      ring.Add(y, n);
      if (ring.count >= n) break;
    }
    if (CalcIncidEdg(y, ring.items[ring.count - 1])) {
      if (IsSameEdg(y, s) || !visit(y)) break;
      ring.Add(y, n);
    }
    // A round that added nothing would repeat for ever, since the next one starts from the same
    // last edge.
    if (ring.count == before) break;
  }
}

// Pairs the points by position along both edges and returns 0 if their point counts differ. The
// result is below the point count when WeldP declines some pairs.
template <class T>
int Nurbs<T>::WeldEdg(int& nextId, const EdgTopo& a, const EdgTopo& b) {
  if (!EdgElem(a) || !EdgElem(b)) return 0;
  Element<T>* ea = elems.items[a.elem];
  Element<T>* eb = elems.items[b.elem];
  const int n = ea->EdgPntCount(a);
  if (n <= 0 || n != eb->EdgPntCount(b)) return 0;
  const bool flipA = ea->Orient() != a.orient;
  const bool flipB = eb->Orient() != b.orient;
  // The second edge is read from its end when exactly one of the two runs against its element's
  // orientation. With four points, place 0 of a then meets place 3 of b.
  const bool backwards = flipA != flipB;
  int welded = 0;
  for (int k = 0; k < n; ++k) {
    PntTopo pa, pb;
    ea->CalcPT(pa, a.elem, a.ih, a.edg, k);
    eb->CalcPT(pb, b.elem, b.ih, b.edg, backwards ? n - 1 - k : k);
    if (PRef<T>::WeldP(nextId, ea->TpPM(pa), eb->TpPM(pb))) ++welded;
  }
  return welded;
}

// Merges the element boxes already computed and skips elements whose box is not valid. With none
// valid, the box stays in its accumulation start state.
template <class T>
void Nurbs<T>::CalcBox(BBox<T>& box) const {
  box.SetAccumStart();
  for (int i = 0; i < elems.count; ++i) {
    const Element<T>* e = elems.items[i];
    if (!e || !e->box.valid) continue;
    box.AddPnt(e->box.min);
    box.AddPnt(e->box.max);
  }
}

// Takes in every stored point, even one no element uses, and needs no element boxes.
template <class T>
void Nurbs<T>::CalcPntBox(BBox<T>& box) const {
  box.SetAccumStart();
  for (int i = 0; i < pnts.pnts.count; ++i) box.AddPnt(pnts.pnts.items[i].pos);
}

namespace {

// Names are compared slot by slot, and a missing entry equals an empty text.
bool IsNamesEqual(const Container<DynamicString<char>>& a, const Container<DynamicString<char>>& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const char* x = a.items[i] ? a.items[i]->Text() : "";
    const char* y = b.items[i] ? b.items[i]->Text() : "";
    if (std::strcmp(x ? x : "", y ? y : "") != 0) return false;
  }
  return true;
}

}  // namespace

// The tolerance and err concern the point store only. Elements are compared in order by IsEqual
// without eps, empty slots must coincide, and names must match exactly.
template <class T>
bool Nurbs<T>::IsEqualErrThresh(T& err, const Nurbs& other, T eps) const {
  if (!pnts.IsEqualErrThresh(err, other.pnts, eps)) return false;
  if (elems.count != other.elems.count) return false;
  for (int i = 0; i < elems.count; ++i) {
    const Element<T>* a = elems.items[i];
    const Element<T>* b = other.elems.items[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!a->IsEqual(*b)) return false;
  }
  return IsNamesEqual(uvNames, other.uvNames) && IsNamesEqual(matNames, other.matNames);
}

// The header declares these instantiations extern, so other sources link against the code
// generated here.
template class BaseNurbsObject<double>;
template class BaseNurbsObject<float>;
template class Nurbs<double>;
template class Nurbs<float>;
