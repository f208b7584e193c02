// Writing a NURBS object into the host layer: points by state, one polygon per element with its
// structure tags, UV values and surfaces; and taking source elements out before an edit's result.

#include "geometry/IhToLwPolFnc.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/host/LwNurbs.h"

namespace {

// Surface name given to a curve's polygon when it is made. Write replaces it afterwards if the
// element's elemAux is a valid index into matNames.
constexpr const char* kCurveSurface = "Nurbs Curve";
// Bridges of an island's holes meet points this close.
constexpr double kBridgeTol = 1e-10;

using Ids = DynamicArray<st_GCoreVertex*>;

// The host point of a stored point; null for a reference without one.
st_GCoreVertex* HostOf(const Ids& ids, int pnt) { return pnt >= 0 && pnt < ids.count ? ids.items[pnt] : nullptr; }

// A polygon with a vertex the host does not have would be misuse: none is made.
st_GCorePolygon* AddPolygon(st_MeshEditOp* op, uint32_t type, st_GCorePolygon* tmpl, const char* surface,
                            const Ids& vertices) {
  // An empty vertex list has to be refused here, since the null check below would let it through
  // without looking at anything.
  if (!op->addTypedPolygon || vertices.count == 0) return nullptr;
  for (int k = 0; k < vertices.count; ++k)
    if (!vertices.items[k]) return nullptr;
  return op->addTypedPolygon(op->state, type, tmpl, surface, vertices.count, vertices.items);
}

// Vertices, counts, degrees, knots and weights of a chain of segments.
void AddSegs(const Container<BaseSegment<double>>& segs, const Ids& ids, Ids& vertices, LWChunkString* nurb,
             LWChunkString* knot, LWChunkString* wght) {
  // Each text may be null, but the vertices are appended on every call, whichever texts are asked
  // for. Callers therefore fill the real vertex list in one call and pass a throwaway list when
  // they only want a tag text.
  BKnot<double> kv;
  for (int s = 0; s < segs.count; ++s) {
    const BaseSegment<double>& seg = *segs.items[s];
    if (nurb) nurb->AddUInt(unsigned(seg.Count()));
    if (knot) {
      // The degree goes directly before the segment's knots and no knot count is written, so a
      // reader needs the point count from the NURB text as well to know where the knots end.
      knot->AddUInt(unsigned(seg.Degree()));
      seg.CalcKnot(kv);
      for (int k = 0; k < kv.count; ++k) knot->AddDouble(kv.items[k]);
    }
    for (int j = 0; j < seg.Count(); ++j) {
      if (wght) wght->AddDouble(seg.Weight(j));
      // A point without a host point goes in as null instead of being skipped. AddPolygon then
      // refuses the whole polygon, where a shortened list would no longer match the counts and
      // weights in the tags.
      vertices.Add(HostOf(ids, seg.Pnt(j)), seg.Count());
    }
  }
}

// Emptying the text here lets the callers use one buffer for all tags; otherwise the numbers of
// one tag would run on into the next.
void WriteTag(st_MeshEditOp* op, st_GCorePolygon* pol, uint32_t tag, uint32_t prefix, LWChunkString& text) {
  LwPol::WritePolTag(op, pol, tag, prefix, text);
  text.Reset();
}

// CHCK holds just the vertex count and is set without a prefix, unlike the tags that go through
// WritePolTag. The buffer is emptied even if the host offers no setPolygonTag.
void WriteCheck(st_MeshEditOp* op, st_GCorePolygon* pol, int count, LWChunkString& text) {
  text.AddUInt(unsigned(count));
  if (op->setPolygonTag) op->setPolygonTag(op->state, pol, CHCK, text.Text());
  text.Reset();
}

// n is at most 4, the size of the corner array: WriteTRI passes 3 and WriteQUAD 4. One corner
// without a host point cancels the face.
st_GCorePolygon* WriteFace(st_MeshEditOp* op, const Ids& ids, const Element<double>& face, int n) {
  st_GCoreVertex* v[4] = {};
  PntTopo t;
  for (int k = 0; k < n; ++k) {
    t.edg = k;
    v[k] = HostOf(ids, face.Pnt(t));
    if (!v[k]) return nullptr;
  }
  return op->addTypedPolygon ? op->addTypedPolygon(op->state, HS_FACE, face.gpol, nullptr, n, v) : nullptr;
}

// intr is a range of records in nurbs.pnts.uvs. With a null pol the values are set on the point
// itself, otherwise on the point within that polygon only.
void SetUv(st_MeshEditOp* op, st_GCoreVertex* pnt, st_GCorePolygon* pol, const Nurbs<double>& nurbs,
           const Interval1D& intr) {
  for (int k = 0; k < intr.count; ++k) {
    const PntUv<double>& e = nurbs.pnts.uvs.items[intr.start + k];
    // A record of no map (an edit's new point on an element without UVs) has nothing to write:
    // written, it would make a texture map without a name.
    if (e.uvMapI < 0 || e.uvMapI >= nurbs.uvNames.count || !nurbs.uvNames.items[e.uvMapI]) continue;
    const char* name = nurbs.uvNames.items[e.uvMapI]->Text();
    const float v[2] = {float(e.uv.x), float(e.uv.y)};
    if (pol) {
      if (op->setPointValueInPolygon) op->setPointValueInPolygon(op->state, pnt, pol, HS_TXUV, name, 2, v);
    } else if (op->setPointValue) {
      op->setPointValue(op->state, pnt, HS_TXUV, name, 2, v);
    }
  }
}

}  // namespace

void LwNurbs::Write(st_MeshEditOp* op, const Nurbs<double>& nurbs) {
  if (!op || !op->state) return;
  const Points<double>& store = nurbs.pnts;
  Ids ids;
  // ids runs parallel to the store: ids.items[i] is the host point of stored point i, or null. It
  // must be complete before the element loop, because the writers turn store indices into host
  // points through it.
  if (!ids.ReAlloc(store.Count())) return;
  for (int i = 0; i < store.Count(); ++i) {
    const Pnt<double>& p = store.pnts.items[i];
    auto* host = static_cast<st_GCoreVertex*>(p.platfPnt);
    const double pos[3] = {p.pos.x, p.pos.y, p.pos.z};
    st_GCoreVertex* id = nullptr;
    if (p.state < 0) {
      // An unused welding place: no element names it, so it gets no host point.
    } else if ((p.state == kPntStateMoved || p.state == kPntStateHost) && host) {
      // Only a moved point sends its position; one in host state is left untouched. Both keep
      // their existing host point, so no duplicate is added.
      if (p.state == kPntStateMoved && op->movePoint) op->movePoint(op->state, host, pos);
      id = host;
    } else if (op->addPoint) {
      // Element and new points, and a host or moved state without a host point, which would be
      // lost otherwise.
      id = op->addPoint(op->state, pos);
    }
    ids.items[i] = id;
  }
  const bool uv = nurbs.uvNames.count > 0;
  if (uv)
    for (int i = 0; i < store.Count(); ++i)
      if (ids.items[i]) SetUv(op, ids.items[i], nullptr, nurbs, store.pnts.items[i].uvIntr);

  // Shared by all elements to save allocations. Each writer that takes them resets them before
  // use, so nothing is left over from the element before.
  Ids vertices;
  LWChunkString text;
  for (int i = 0; i < nurbs.elems.count; ++i) {
    Element<double>* e = nurbs.elems.items[i];
    if (!e) continue;
    st_GCorePolygon* pol = nullptr;
    switch (e->Type()) {
      case kElemCurve:
        pol = WriteNCUR(op, ids, vertices, text, static_cast<const NurbsCurve<double>&>(*e));
        break;
      case kElemTriangle:
        pol = WriteTRI(op, ids, *e);
        break;
      case kElemQuad:
        pol = WriteQUAD(op, ids, *e);
        break;
      case kElemPolygonIsland:
        pol = WritePOL(op, ids, vertices, static_cast<PolygonIsland<double>&>(*e));
        break;
      case kElemFlatSurface:
        pol = WriteFSUR(op, ids, vertices, text, static_cast<const FlatSurface<double>&>(*e));
        break;
      case kElemBezierSurface:
      case kElemNurbsSurface:
        pol = WriteGSUR(op, ids, vertices, text, static_cast<const GridSurface<double>&>(*e));
        break;
      default:
        break;
    }
    // An element that could not be written is passed over, and the ones after it are still
    // written. UV values and surface need the polygon, so they come after this test.
    if (!pol) continue;
    // The mask 0xFC has bits 2 to 7 set, so only type numbers 2 to 7 get values per polygon. Type
    // 1 gives 2 & 0xFC = 0 and is left out; type 2 gives 4 and goes in.
    if (uv && ((1u << e->Type()) & 0xFCu)) {
      PntTopo t;
      do {
        // These records hang on the element's reference to the point, not on the point, so one
        // point can carry different values in two polygons.
        const PRef<double>& r = e->PC(t);
        if (st_GCoreVertex* host = HostOf(ids, r.pntId)) SetUv(op, host, pol, nurbs, r.uv);
      } while (e->IterElemUV(t));
    }
    // elemAux is the index into matNames here; one outside the list leaves the surface as the
    // polygon was made with, and a null name is written as an empty one.
    const int m = e->elemAux;
    if (nurbs.matNames.count > 0 && m >= 0 && m < nurbs.matNames.count && op->setPolygonSurface)
      op->setPolygonSurface(op->state, pol, nurbs.matNames.items[m] ? nurbs.matNames.items[m]->Text() : "");
  }
}

st_GCorePolygon* LwNurbs::WriteNCUR(st_MeshEditOp* op, const Ids& ids, Ids& vertices, LWChunkString& text,
                                    const NurbsCurve<double>& curve) {
  // The polygon is made from the vertices first, because the tags need a polygon to be attached
  // to. Each segment lists all its own points, so a point used by two segments appears twice.
  const Container<BaseSegment<double>>& segs = curve.Seg();
  vertices.Reset();
  if (!vertices.ReAllocMem(curve.CalcPntCount())) return nullptr;
  AddSegs(segs, ids, vertices, nullptr, nullptr, nullptr);
  st_GCorePolygon* pol = AddPolygon(op, HS_CUR2, curve.gpol, kCurveSurface, vertices);
  if (!pol) return nullptr;
  text.Reset();
  // Two segments of 4 and 3 points give the NURB numbers 2 4 3, with 7 vertices and 7 weights. The
  // segment count stands in this tag only; the knot and weight texts follow the same segment order
  // without it.
  text.AddUInt(unsigned(segs.count));
  Ids unused;
  AddSegs(segs, ids, unused, &text, nullptr, nullptr);
  WriteTag(op, pol, NURB, NURB_CHAIN, text);
  AddSegs(segs, ids, unused, nullptr, &text, nullptr);
  WriteTag(op, pol, NKNT, NKNT_CHAIN, text);
  AddSegs(segs, ids, unused, nullptr, nullptr, &text);
  WriteTag(op, pol, NWGT, NWGT_CHAIN, text);
  return pol;
}

st_GCorePolygon* LwNurbs::WriteTRI(st_MeshEditOp* op, const Ids& ids, const Element<double>& triangle) {
  return WriteFace(op, ids, triangle, 3);
}

st_GCorePolygon* LwNurbs::WriteQUAD(st_MeshEditOp* op, const Ids& ids, const Element<double>& quad) {
  return WriteFace(op, ids, quad, 4);
}

st_GCorePolygon* LwNurbs::WritePOL(st_MeshEditOp* op, const Ids& ids, Ids& vertices, PolygonIsland<double>& island) {
  // Loop 0 is the outline and needs three points to make a face.
  if (island.loops.count == 0 || island.loops.items[0].count < 3) return nullptr;
  // One pair of buffers for the program: faces are written on the host's thread only.
  static DynamicArray<int> outline;
  static DynamicArray<HConnect<double>> connects;
  // The buffers keep their contents between calls, so both must be emptied before the next island
  // is joined.
  outline.Reset();
  connects.Reset();
  island.AllocPolPnt2dBuff();
  if (!IhToLwPolFnc(outline, connects, island, kBridgeTol) || outline.count == 0) return nullptr;
  vertices.Reset();
  if (!vertices.ReAllocMem(outline.count)) return nullptr;
  // outline holds store indices with the bridge ends repeated, so the face can have more vertices
  // than the island has points.
  for (int k = 0; k < outline.count; ++k) vertices.Add(HostOf(ids, outline.items[k]), outline.count);
  return AddPolygon(op, HS_FACE, island.gpol, nullptr, vertices);
}

st_GCorePolygon* LwNurbs::WriteFSUR(st_MeshEditOp* op, const Ids& ids, Ids& vertices, LWChunkString& text,
                                    const FlatSurface<double>& surface) {
  vertices.Reset();
  if (!vertices.ReAllocMem(surface.CalcPntCount())) return nullptr;
  Ids unused;
  // All loops go into one vertex list, one after the other. The texts below must walk the loops in
  // the same order, as only the counts in NURB tell where a loop ends.
  for (int l = 0; l < surface.loops.count; ++l)
    AddSegs(surface.loops.items[l]->Seg(), ids, vertices, nullptr, nullptr, nullptr);
  st_GCorePolygon* pol = AddPolygon(op, HS_WSUR, surface.gpol, nullptr, vertices);
  if (!pol) return nullptr;
  text.Reset();
  // The leading 1 marks a flat surface; WriteGSUR writes 0 there. One loop of four segments with 2
  // points each gives 1 1 4 2 2 2 2, and a CHCK of 8.
  text.AddUInt(1);
  text.AddUInt(unsigned(surface.loops.count));
  for (int l = 0; l < surface.loops.count; ++l) {
    text.AddUInt(unsigned(surface.loops.items[l]->SegCount()));
    AddSegs(surface.loops.items[l]->Seg(), ids, unused, &text, nullptr, nullptr);
  }
  WriteTag(op, pol, NURB, NURB_CHAIN, text);
  for (int l = 0; l < surface.loops.count; ++l)
    AddSegs(surface.loops.items[l]->Seg(), ids, unused, nullptr, &text, nullptr);
  WriteTag(op, pol, NKNT, NKNT_CHAIN, text);
  for (int l = 0; l < surface.loops.count; ++l)
    AddSegs(surface.loops.items[l]->Seg(), ids, unused, nullptr, nullptr, &text);
  WriteTag(op, pol, NWGT, NWGT_CHAIN, text);
  WriteCheck(op, pol, vertices.count, text);
  return pol;
}

st_GCorePolygon* LwNurbs::WriteGSUR(st_MeshEditOp* op, const Ids& ids, Ids& vertices, LWChunkString& text,
                                    const GridSurface<double>& surface) {
  const int nU = surface.CountU(), nV = surface.CountV();
  vertices.Reset();
  if (!vertices.ReAllocMem(nU * nV)) return nullptr;
  PntTopo t;
  // V runs fastest, so grid point (u, v) becomes vertex u * nV + v: with nV = 3, point (1, 2) is
  // vertex 5. The weights below are written in the same order and must stay in step.
  for (t.u = 0; t.u < nU; ++t.u)
    for (t.v = 0; t.v < nV; ++t.v) vertices.Add(HostOf(ids, surface.PC(t).pntId), nU * nV);
  st_GCorePolygon* pol = AddPolygon(op, HS_WSUR, surface.gpol, nullptr, vertices);
  if (!pol) return nullptr;
  text.Reset();
  // The leading 0 marks a grid, followed by its two sizes: a grid of 4 by 3 points gives 0 4 3,
  // with 12 vertices and 12 weights.
  text.AddUInt(0);
  text.AddUInt(unsigned(nU));
  text.AddUInt(unsigned(nV));
  WriteTag(op, pol, NURB, NURB_CHAIN, text);
  // All of U comes before V, each as its degree followed by its knots.
  for (const BKnot<double>* k : {&surface.knotU, &surface.knotV}) {
    text.AddUInt(unsigned(k->degree));
    for (int j = 0; j < k->count; ++j) text.AddDouble(k->items[j]);
  }
  WriteTag(op, pol, NKNT, NKNT_CHAIN, text);
  for (t.u = 0; t.u < nU; ++t.u)
    for (t.v = 0; t.v < nV; ++t.v) text.AddDouble(surface.PC(t).Weight());
  WriteTag(op, pol, NWGT, NWGT_CHAIN, text);
  WriteCheck(op, pol, vertices.count, text);
  return pol;
}

// ---- removing ----

void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs) {
  if (!op || !op->state) return;
  // Stored points that never had a host point have a null platfPnt and are skipped; the same goes
  // for elements without a host polygon below.
  for (int i = 0; i < nurbs.pnts.Count(); ++i)
    if (void* host = nurbs.pnts.pnts.items[i].platfPnt)
      if (op->removePoint) op->removePoint(op->state, static_cast<st_GCoreVertex*>(host));
  for (int i = 0; i < nurbs.elems.count; ++i)
    if (const Element<double>* e = nurbs.elems.items[i])
      if (e->gpol && op->removePolygon) op->removePolygon(op->state, e->gpol);
}

void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, int element) {
  if (!op || !op->state || element < 0 || element >= nurbs.elems.count) return;
  const Element<double>* e = nurbs.elems.items[element];
  if (!e) return;
  if (e->gpol && op->removePolygon) op->removePolygon(op->state, e->gpol);
  // A default PntTopo is the first control point and IterElemP steps to the next until it returns
  // false, hence the loop that tests at its end.
  PntTopo t;
  do {
    const int p = e->Pnt(t);
    if (p >= 0 && p < nurbs.pnts.Count())
      if (void* host = nurbs.pnts.pnts.items[p].platfPnt)
        if (op->removePoint) op->removePoint(op->state, static_cast<st_GCoreVertex*>(host));
  } while (e->IterElemP(t));
}

void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, const DynamicArray<int>& elements) {
  // An index out of range or an empty element slot is passed over by the single-element version,
  // so the list need not be filtered.
  for (int k = 0; k < elements.count; ++k) Remove(op, nurbs, elements.items[k]);
}

void LwNurbs::WriteRemove(st_MeshEditOp* op, const EditNurbs<double>& edit) {
  // replaced holds element indices of the source, so they are looked up in src and not in the
  // edit. Write only adds and moves, so without this step the old polygons would stay beside the
  // new ones.
  if (edit.src) Remove(op, *edit.src, edit.replaced);
  Write(op, edit);
}
