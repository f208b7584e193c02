/*
 * Reads a curve polygon's tags and vertices into a float curve, turns that into a polyline and
 * draws it from a cache in the handler instance. The host reaches this through callbacks:
 * NurbCurveCreate fills the handler table, NurbCurve_Alloc makes the instance, NurbCurve_TstMesh
 * empties a stale polyline and NurbCurve_Display has it rebuilt and drawn. An empty polyline is
 * the only sign that a rebuild is due, so testing and drawing share no other state than the cache
 * entry.
 */
#include "nurbs/host/NurbCurveType2.h"

#include "geometry/curves/NurbsSegment.h"
#include "nurbs/host/PolHandler.h"
#include "nurbs/host/PtypeRead.h"

namespace {

// Drops the segments already added, so that a scan failing halfway does not leave part of a curve.
template <class T>
bool FailScan(NurbsCurve<T>& curve) {
  curve.Reset();
  return false;
}

}  // namespace

// ---- the cache ----

template <class T>
bool st_NurbCurveInstance2::ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* polygon,
                                             st_LWPolygonTypeAccess* access) {
  const int n = CalcPtypeVertCount(access, polygon);
  if (n < 2) return false;
  LWChunkString nurb, knot, wght;
  if (!ReadPtypeTag(nurb, access, polygon, NURB, NURB_CHAIN) ||
      !ReadPtypeTag(knot, access, polygon, NKNT, NKNT_CHAIN) || !ReadPtypeTag(wght, access, polygon, NWGT, NWGT_CHAIN))
    return false;
  int S;
  if (!nurb.ReadUInt(S)) return false;
  if (S == 0) return FailScan(curve);
  // Every segment takes two vertices or more: a larger count is not honest, and reserves nothing.
  if (S > n / 2) return FailScan(curve);
  Container<BaseSegment<T>>& segs = curve.SegM();
  // Running vertex index across all segments: after a first segment of 4 points the second starts
  // at vertex 4. The three texts likewise keep their read positions from one segment to the next.
  int vi = 0;
  for (int s = 0; s < S; ++s) {
    NurbsSegment<T>* seg = ReadPtypeSeg<T>(nurb, knot, wght, access, polygon, n, vi);
    if (!seg) return FailScan(curve);
    segs.AddOwned(static_cast<BaseSegment<T>*>(seg), S);
  }
  return true;
}

// Matches the extern template declaration in the header; other source files link to this instance.
template bool st_NurbCurveInstance2::ScanPolygonNCUR2<float>(NurbsCurve<float>&, st_GCorePolygon*,
                                                              st_LWPolygonTypeAccess*);

bool st_NurbCurveInstance2::IsValid(const NurbsCurvePolygonDesc& desc, st_LWPolygonTypeAccess* access,
                                    st_GCorePolygon* polygon) {
  // Fewer than two vertices, or a segment count of zero, counts as valid without comparing
  // checksums. A missing or unreadable tag counts as invalid.
  const int n = CalcPtypeVertCount(access, polygon);
  if (n < 2) return true;
  LWChunkString nurb, wght;
  if (!ReadPtypeTag(nurb, access, polygon, NURB, NURB_CHAIN) ||
      !ReadPtypeTag(wght, access, polygon, NWGT, NWGT_CHAIN))
    return false;
  int S;
  if (!nurb.ReadUInt(S)) return false;
  if (S == 0) return true;
  uint32_t sum = 0;
  int vi = 0;
  // Each count and weight takes a character at least, so the loops end with the texts.
  for (int s = 0; s < S; ++s) {
    int m;
    if (!nurb.ReadUInt(m)) return false;
    for (int j = 0; j < m; ++j, ++vi) {
      double w;
      if (!wght.ReadDouble(w) || vi >= n) return false;
      // The sum depends on order and precision: points must be fed in segment order and as float,
      // as DrawMesh does through WangSumF32_Pw, or unchanged curves would look changed.
      CalcPtypeVertexPw<float>(access, polygon, vi, w).WangSumF32(sum);
    }
  }
  return sum == desc.checksum;
}

void st_NurbCurveInstance2::DrawMesh(VectorArray<Vec3<float>, float>& mesh, uint32_t& checksum,
                                     st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  mesh.Reset();
  checksum = 0;
  Points<float> store;
  // The curve works on the store, so the store is declared first and outlives it.
  NurbsCurve<float> curve(store);
  ScanPolygonNCUR2(curve, polygon, access);  // a curve that cannot be read has no segments
  BaseSegment<float>::IterateIsoDivPoints<Vec3<float>>(mesh, curve.Seg(), CalcPtypeNurbsDiv(), false, true);
  // A polyline with a point that is not finite would reach the host: none is drawn.
  if (!IsPtypePntsFinite(mesh.items, mesh.count)) mesh.Reset();
  // Taken from the curve and not from the polyline, so it is set even when the polyline was just
  // emptied.
  curve.WangSumF32_Pw(checksum);
}

VectorArray<Vec3<float>, float>* st_NurbCurveInstance2::GetMesh(st_LWPolygonTypeAccess* access,
                                                                 st_GCorePolygon* polygon) {
  if (Entry* e = cache.FindP(Key(polygon))) {
    // A curve that yields no polyline stays empty and is therefore tried again on each call.
    if (e->second.mesh.count == 0) DrawMesh(e->second.mesh, e->second.checksum, access, polygon);
    return &e->second.mesh;
  }
  auto* e = new Entry{Key(polygon), {}};
  // Once Move succeeds the cache owns the entry and e still points to it; if it fails, the entry
  // is still ours to delete.
  if (!cache.Move(e, 1)) {
    delete e;
    return nullptr;
  }
  DrawMesh(e->second.mesh, e->second.checksum, access, polygon);
  return &e->second.mesh;
}

bool st_NurbCurveInstance2::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  Entry* e = cache.FindP(Key(polygon));
  if (!e) return true;
  if (IsValid(e->second, access, polygon)) return false;
  // Only empties the polyline. The entry stays, and the next GetMesh rebuilds both polyline and
  // checksum.
  e->second.mesh.Reset();
  return true;
}

// ---- entry and instance functions ----

int Activate_w_NurbCurveType2(int version, HostGlobalFunc global, void* local, void*) {
  // Value-initialised, so callbacks not assigned below are null.
  st_LWInstanceFuncs f{};
  f.create = NurbCurveCreate;
  f.destroy = NurbCurveDestroy;
  f.copy = NurbCurveCopy;
  f.load = NurbCurveLoad;
  f.save = NurbCurveSave;
  f.describe = NurbCurveDescribe;
  return ActivatePolHandler(version, global, local, f);
}

void* NurbCurveCreate(void*, void*, const char**) {
  st_LWPolygonHandler* h = AllocPolHandler(HS_CUR2);
  if (!h) return nullptr;
  h->display = NurbCurve_Display;
  h->genMesh = NurbCurve_GenMesh;
  h->tstMesh = NurbCurve_TstMesh;
  h->alloc = NurbCurve_Alloc;
  h->free = NurbCurve_Free;
  h->update = NurbCurve_Update;
  return h;
}

void NurbCurveDestroy(void* record) { FreePolHandler(record); }
const char* NurbCurveCopy(void* to, void* from) { return CopyPolHandler(to, from); }
const char* NurbCurveLoad(void*, const st_LWLoadState*) { return nullptr; }
const char* NurbCurveSave(void*, const st_LWSaveState*) { return nullptr; }
const char* NurbCurveDescribe(void*) { return kNurbCurveDescribe; }

// ---- handler callbacks ----

void NurbCurve_Display(void* inst, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* draw,
                       st_LWPolygonTypeAccess* access) {
  if (!inst || !draw || !draw->moveTo || !draw->lineTo) return;
  const VectorArray<Vec3<float>, float>* mesh = static_cast<st_NurbCurveInstance2*>(inst)->GetMesh(access, polygon);
  if (!mesh || mesh->count < 1) return;
  // The first point only places the pen, so n points give n - 1 lines.
  for (int i = 0; i < mesh->count; ++i) {
    const Vec3<float>& v = mesh->items[i];
    const float p[3] = {v.x, v.y, v.z};
    if (i == 0)
      draw->moveTo(draw->data, p, 0);
    else
      draw->lineTo(draw->data, p, 0, 0);
  }
}

int NurbCurve_GenMesh(void*, st_GCorePolygon*, st_LWGPolMeshInfo*, st_LWPolygonTypeAccess*) { return 0; }

int NurbCurve_TstMesh(void* inst, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  // The result is dropped: what counts is that a stale polyline gets emptied. The return value is
  // 1 in either case.
  if (inst) static_cast<st_NurbCurveInstance2*>(inst)->CheckAndMarkForRefresh(access, polygon);
  return 1;
}

void* NurbCurve_Alloc(st_LWPolygonTypeAccess*) { return new st_NurbCurveInstance2(); }

// The cast must name the type NurbCurve_Alloc created, as deleting through void would not run the
// destructor that releases the cache.
void NurbCurve_Free(void* inst) { delete static_cast<st_NurbCurveInstance2*>(inst); }

int NurbCurve_Update(void*, int, int, st_LWPolygonTypeAccess*) { return 0; }
