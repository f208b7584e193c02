#include "nurbs/host/NurbSurfaceType.h"

#include <cmath>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "nurbs/host/PolHandler.h"
#include "nurbs/host/PtypeRead.h"
#include "nurbs/host/TypeAccessLWPol.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace {

// 'CHCK' is never chained; false when the polygon has none.
bool ReadCheckTag(LWChunkString& text, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  TypeAccessLWPol reader(access);
  const char* t = reader.GetPolTag(polygon, CHCK);
  if (!t) return false;
  text.SetString(t);
  return true;
}

// Empties a mesh: every count back to 0, no polyline.
void ClearFreeze(NurbsFreeze<float>& f) {
  f.pnts.Reset();
  f.norms.Reset();
  f.influenceCount = 0;
  f.influenceI.Reset();
  f.influenceW.Reset();
  f.polSize = f.quadsU = f.quadsV = 0;
  f.polPnts.Reset();
  f.lines.Reset();
}

// The outline and holes of a flat surface, each control point keeping the vertex it was read
// from as its point id. False when a count or segment does not decode or asks for more control
// points than the polygon has vertices.
bool ScanFlat(Container<NurbsCurve<float>>& curves, const Points<float>& store, uint32_t& checksum,
              LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght, st_LWPolygonTypeAccess* access,
              st_GCorePolygon* polygon, int n) {
  int C;
  // Each curve takes a count character at least.
  if (!nurb.ReadUInt(C) || C > nurb.Count()) return false;
  int vi = 0;
  for (int c = 0; c < C; ++c) {
    auto* curve = new NurbsCurve<float>(store);
    curves.AddOwned(curve, C);
    int S;
    // Every segment takes two vertices at least.
    if (!nurb.ReadUInt(S) || S > (n - vi) / 2) return false;
    for (int s = 0; s < S; ++s) {
      const int first = vi;
      NurbsSegment<float>* seg = ReadPtypeSeg<float>(nurb, knot, wght, access, polygon, n, vi);
      if (!seg) return false;
      for (int j = 0; j < seg->cp.count; ++j) seg->cp.items[j].pntId = first + j;
      curve->segs.AddOwned(static_cast<BaseSegment<float>*>(seg), S);
    }
    curve->WangSumF32_Pw(checksum);
  }
  return true;
}

// Every sample the flat freezer will take is a point: knots that pass their checks can still
// evaluate to 0 / 0 on a closed segment, and the triangulation must not see such a point.
bool IsSampledFinite(const Container<NurbsCurve<float>>& curves, int div) {
  DynamicArray<Vec3<float>> pts;
  for (int c = 0; c < curves.count; ++c) {
    pts.Reset();
    BaseSegment<float>::IterateIsoDivPoints(pts, curves.items[c]->Seg(), div, true, true);
    if (!IsPtypePntsFinite(pts.items, pts.count)) return false;
  }
  return true;
}

// The control grid of a NURBS surface. Without 'CHCK' nothing else bounds the grid: more control
// points than vertices is malformed, as are degrees beyond the kernel and weights it cannot divide by.
bool ScanGrid(NurbsSurface<float>& surf, uint32_t& checksum, LWChunkString& nurb, LWChunkString& knot,
              LWChunkString& wght, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int n) {
  int nU, nV, pU, pV;
  if (!nurb.ReadUInt(nU) || !nurb.ReadUInt(nV)) return false;
  if (nU < 1 || nV < 1 || (long long)nU * nV > n) return false;
  if (!knot.ReadUInt(pU) || pU < 1 || pU > kMaxStoredDegree || nU < pU + 1) return false;
  if (!ReadPtypeKnots(surf.knotU, knot, pU, nU + pU + 1) || !IsPtypeKnotRange(surf.knotU)) return false;
  if (!knot.ReadUInt(pV) || pV < 1 || pV > kMaxStoredDegree || nV < pV + 1) return false;
  if (!ReadPtypeKnots(surf.knotV, knot, pV, nV + pV + 1) || !IsPtypeKnotRange(surf.knotV)) return false;
  if (!surf.grid.Alloc(nU, nV)) return false;
  int vi = 0;
  for (int u = 0; u < nU; ++u)
    for (int v = 0; v < nV; ++v, ++vi) {
      double w;
      if (!wght.ReadDouble(w) || !(std::isfinite(float(w)) && float(w) > 0.0f)) return false;
      PntPw<float>& c = surf.grid[u][v];
      c.AllocCp(Vec3<float>(0, 0, 0), -1);
      c.pw = CalcPtypeVertexPw<float>(access, polygon, vi, w);
    }
  // An unclamped start makes a direction periodic.
  surf.closedU = surf.knotU.items[0] != surf.knotU.items[pU];
  surf.closedV = surf.knotV.items[0] != surf.knotV.items[pV];
  surf.WangSumF32(checksum);
  return true;
}

}  // namespace

// ---- the cache ----

void st_NurbSurfaceInstance::AllocMesh(NurbsFreeze<float>& freeze, uint32_t& checksum, st_LWPolygonTypeAccess* access,
                                       st_GCorePolygon* polygon) {
  const int n = CalcPtypeVertCount(access, polygon);
  LWChunkString nurb, knot, wght, chck;
  if (!ReadPtypeTag(nurb, access, polygon, NURB, NURB_CHAIN) ||
      !ReadPtypeTag(knot, access, polygon, NKNT, NKNT_CHAIN) || !ReadPtypeTag(wght, access, polygon, NWGT, NWGT_CHAIN))
    return;
  if (ReadCheckTag(chck, access, polygon)) {
    int c;
    if (!chck.ReadUInt(c) || c != n) return;
  }
  int kind;
  if (!nurb.ReadUInt(kind)) return;
  checksum = 0;
  const int div = CalcPtypeNurbsDiv();
  Points<float> store;
  if (kind == 1) {
    Container<NurbsCurve<float>> curves;
    if (!ScanFlat(curves, store, checksum, nurb, knot, wght, access, polygon, n) || !IsSampledFinite(curves, div))
      return ClearFreeze(freeze);
    if (curves.count > 0) freeze.AllocFSurf(curves, div, true, true);
  } else {
    NurbsSurface<float> surf(store);
    if (!ScanGrid(surf, checksum, nurb, knot, wght, access, polygon, n)) return ClearFreeze(freeze);
    freeze.AllocNSurf(surf, div, true, true);
  }
  // A mesh with a point that is not finite would reach the host: none is handed over.
  if (!IsPtypePntsFinite(freeze.pnts.items, freeze.pnts.count)) ClearFreeze(freeze);
}

bool st_NurbSurfaceInstance::IsValid(const NurbsSurfacePolygonDesc& desc, st_LWPolygonTypeAccess* access,
                                     st_GCorePolygon* polygon) {
  const int n = CalcPtypeVertCount(access, polygon);
  LWChunkString nurb, wght, chck;
  if (!ReadPtypeTag(nurb, access, polygon, NURB, NURB_CHAIN) ||
      !ReadPtypeTag(wght, access, polygon, NWGT, NWGT_CHAIN))
    return false;
  int c, kind;
  if (!ReadCheckTag(chck, access, polygon) || !chck.ReadUInt(c) || c != n || !nurb.ReadUInt(kind)) return false;
  uint32_t sum = 0;
  int vi = 0;
  // Each count and weight takes a character at least, so the loops end with the texts.
  auto addPoints = [&](long long m) {
    for (long long j = 0; j < m; ++j, ++vi) {
      double w;
      if (!wght.ReadDouble(w) || vi >= n) return false;
      CalcPtypeVertexPw<float>(access, polygon, vi, w).WangSumF32(sum);
    }
    return true;
  };
  if (kind == 1) {
    int C;
    if (!nurb.ReadUInt(C)) return false;
    for (int k = 0; k < C; ++k) {
      int S;
      if (!nurb.ReadUInt(S)) return false;
      for (int s = 0; s < S; ++s) {
        int m;
        if (!nurb.ReadUInt(m) || !addPoints(m)) return false;
      }
    }
  } else {
    int nU, nV;
    if (!nurb.ReadUInt(nU) || !nurb.ReadUInt(nV) || !addPoints((long long)nU * nV)) return false;
  }
  return sum == desc.checksum;
}

NurbsFreeze<float>* st_NurbSurfaceInstance::GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  // The division count lives in the options, which no tool may have loaded yet.
  if (!Opt::IsLoaded()) LoadOptions(options, g_opt);
  Entry* e = cache.FindP(Key(polygon));
  if (!e) {
    e = new Entry{Key(polygon), {}};
    if (!cache.Move(e, 1)) {
      delete e;
      return nullptr;
    }
  } else if (e->second.freeze.object) {
    return e->second.freeze.object;
  } else {
    e->second.freeze.Alloc();
  }
  AllocMesh(*e->second.freeze.object, e->second.checksum, access, polygon);
  return e->second.freeze.object;
}

bool st_NurbSurfaceInstance::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  Entry* e = cache.FindP(Key(polygon));
  if (!e) return true;
  if (IsValid(e->second, access, polygon)) return false;
  e->second.freeze.ResetObj();
  return true;
}

// ---- entry and instance functions ----

int Activate_w_NurbSurfaceType(int version, HostGlobalFunc global, void* local, void*) {
  st_LWInstanceFuncs f{};
  f.create = NurbSurfaceCreate;
  f.destroy = NurbSurfaceDestroy;
  f.copy = NurbSurfaceCopy;
  f.load = NurbSurfaceLoad;
  f.save = NurbSurfaceSave;
  f.describe = NurbSurfaceDescribe;
  return ActivatePolHandler(version, global, local, f);
}

void* NurbSurfaceCreate(void*, void*, const char**) {
  st_LWPolygonHandler* h = AllocPolHandler(HS_WSUR);
  if (!h) return nullptr;
  h->flags = 1;
  h->display = NurbSurface_Display;
  h->genMesh = NurbSurface_GenMesh;
  h->tstMesh = NurbSurface_TstMesh;
  h->alloc = NurbSurface_Alloc;
  h->free = NurbSurface_Free;
  h->update = NurbSurface_Update;
  return h;
}

void NurbSurfaceDestroy(void* record) { FreePolHandler(record); }
const char* NurbSurfaceCopy(void* to, void* from) { return CopyPolHandler(to, from); }
const char* NurbSurfaceLoad(void*, const st_LWLoadState*) { return nullptr; }
const char* NurbSurfaceSave(void*, const st_LWSaveState*) { return nullptr; }
const char* NurbSurfaceDescribe(void*) { return kNurbSurfaceDescribe; }

// ---- handler callbacks ----

void NurbSurface_Display(void* inst, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* draw,
                         st_LWPolygonTypeAccess* access) {
  if (!inst || !draw || !draw->moveTo || !draw->lineTo) return;
  const NurbsFreeze<float>* mesh = static_cast<st_NurbSurfaceInstance*>(inst)->GetMesh(access, polygon);
  if (!mesh) return;
  for (int l = 0; l < mesh->lines.count; ++l) {
    const DynamicArray<int>* line = mesh->lines.items[l];
    if (!line) continue;
    for (int k = 0; k < line->count; ++k) {
      const Vec3<float>& v = mesh->pnts.items[line->items[k]];
      const float p[3] = {v.x, v.y, v.z};
      if (k == 0)
        draw->moveTo(draw->data, p, 0);
      else
        draw->lineTo(draw->data, p, 0, 0);
    }
  }
}

int NurbSurface_GenMesh(void* inst, st_GCorePolygon* polygon, st_LWGPolMeshInfo* info, st_LWPolygonTypeAccess* access) {
  if (!info) return 0;
  const int32_t first = info->first;
  *info = st_LWGPolMeshInfo{};
  info->first = first;
  if (!inst) return 0;
  const NurbsFreeze<float>* mesh = static_cast<st_NurbSurfaceInstance*>(inst)->GetMesh(access, polygon);
  if (!mesh || mesh->polSize <= 0) return 0;
  const int pols = mesh->polPnts.count / mesh->polSize;
  if (pols <= 0) return 0;
  info->vertsPerPoly = mesh->polSize;
  info->numPnts = mesh->pnts.count;
  info->numPols = pols;
  info->numInfluence = mesh->influenceCount;
  info->polys = mesh->polPnts.items;
  static_assert(sizeof(Vec3<float>) == 3 * sizeof(float), "points are handed over as float triples");
  info->points = reinterpret_cast<const float*>(mesh->pnts.items);
  info->normals = mesh->norms.count > 0 ? reinterpret_cast<const float*>(mesh->norms.items) : nullptr;
  info->influenceIdx = mesh->influenceCount > 0 ? mesh->influenceI.items : nullptr;
  info->influenceWgt = mesh->influenceCount > 0 ? mesh->influenceW.items : nullptr;
  return 0;
}

int NurbSurface_TstMesh(void* inst, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (inst) static_cast<st_NurbSurfaceInstance*>(inst)->CheckAndMarkForRefresh(access, polygon);
  return 1;
}

void* NurbSurface_Alloc(st_LWPolygonTypeAccess*) { return new st_NurbSurfaceInstance(); }

void NurbSurface_Free(void* inst) { delete static_cast<st_NurbSurfaceInstance*>(inst); }

int NurbSurface_Update(void*, int, int, st_LWPolygonTypeAccess*) { return 0; }
