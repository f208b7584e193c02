/*
 * Turns a host polygon into a cached mesh of triangles with separate wire edges. The draw and mesh
 * callbacks both enter through GetBufferedInstMesh, which finds the polygon's entry, tests its
 * mesh against the polygon and loads it again when it no longer fits. Loading reads vertices and
 * tags, places the library shape and triangulates it. The lists used, polygons and meshes share
 * one index, so entries must be added and removed in all three together. A lookup marks its entry,
 * and the update callback runs RefreshBuffer, which relies on those marks.
 */
#include "nurbs/host/InstanceType.h"

#include <cstring>
#include <memory>

#include "host/LwElements.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "nurbs/host/PolHandler.h"
#include "nurbs/host/PtypeRead.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Shape3D.h"

namespace {

// Null also stands for a host record without the callback, so callers test only the returned text.
const char* PolTag(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, uint32_t tag) {
  return access && access->polyTag ? access->polyTag(access, polygon, tag) : nullptr;
}

// The float positions of vertices 0 to 3; false when any cannot be read.
bool ReadFramePoints(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, float p[12]) {
  // LoadInstance relies on these tests: once the frame has been read, it calls polyVertex and
  // pointPos for the further vertices without checking them again.
  if (!access || !access->pointPos || !access->polyVertex) return false;
  for (int k = 0; k < 4; ++k) {
    st_GCoreVertex* v = access->polyVertex(access, polygon, k);
    if (!v) return false;
    access->pointPos(access, v, p + 3 * k);
  }
  return true;
}

Vec3<float> ToFloat(const Vec3<double>& v) { return Vec3<float>(float(v.x), float(v.y), float(v.z)); }

// The mesh lists are flat, three floats to a point: point i starts at item 3 * i.
void AddFloats(DynamicArray<float>& a, const Vec3<double>& v, int step) {
  a.Add(float(v.x), step);
  a.Add(float(v.y), step);
  a.Add(float(v.z), step);
}

// The shape library's root: the global options' preset folder, "" without one.
const char* LibraryRoot() {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  return g ? g->PresetPath() : "";
}

}  // namespace

int InstancesContainer::Find(st_GCorePolygon* polygon) const {
  for (int k = 0; k < polygons.count; ++k)
    if (polygons.items[k] == polygon) return k;
  return -1;
}

LWMesh* InstancesContainer::GetBufferedInstMesh(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!options.object) return nullptr;
  const int k = Find(polygon);
  if (k >= 0) {
    // Marked before the validity test, so a polygon whose reload fails still keeps its entry
    // through the next update.
    used.items[k] = true;
    // A null mesh never passes the test, so a polygon that did not load is tried again at each
    // lookup.
    if (!CheckMeshValidity(polygon, access, meshes.items[k])) meshes.Replace(LoadInstance(polygon, access), k);
    return meshes.items[k];
  }
  LWMesh* mesh = LoadInstance(polygon, access);
  // The entry is added even for a null mesh, which keeps the three lists equally long.
  used.Add(true, STEP);
  polygons.Add(polygon, STEP);
  meshes.AddOwned(mesh, STEP);
  return mesh;
}

bool InstancesContainer::CheckMeshValidity(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access,
                                           const LWMesh* mesh) {
  if (!mesh || CalcPtypeVertCount(access, polygon) <= 3) return false;
  float p[12];
  if (!ReadFramePoints(access, polygon, p) || !mesh->IsRefPos(p)) return false;
  // A polygon that lost its part no longer names the shape the mesh shows.
  const char* part = PolTag(access, polygon, LW_PART);
  return part && std::strcmp(part, mesh->part.Text()) == 0;
}

LWMesh* InstancesContainer::LoadInstance(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  const int n = CalcPtypeVertCount(access, polygon);
  if (n < 4) return nullptr;
  float ref[12];
  // The frame is read once and serves both the placement and refPos, so the stored reference is
  // exactly what the mesh was built from.
  if (!ReadFramePoints(access, polygon, ref)) return nullptr;
  VectorArray<Vec3<double>, double> pnts;
  DynamicArray<int> ids;
  for (int k = 0; k < n; ++k) {
    float p[3];
    if (k < 4) {
      std::memcpy(p, ref + 3 * k, sizeof p);
    } else {
      st_GCoreVertex* v = access->polyVertex(access, polygon, k);
      if (!v) return nullptr;
      access->pointPos(access, v, p);
    }
    pnts.Add(Vec3<double>(p[0], p[1], p[2]), n);
    ids.Add(k, n);
  }
  const char* folder = PolTag(access, polygon, LW_SDIR);
  const char* part = PolTag(access, polygon, LW_PART);
  if (!folder || !part) return nullptr;
  // A kind that cannot be read names no library: the polygon does not load.
  int type;
  if (!ReadSlibTag(PolTag(access, polygon, LW_SLIB), type)) return nullptr;
  // The corners start as zeros and, unlike the library kind, do not decide whether the polygon
  // loads.
  Vec4<double> corners(0, 0, 0, 0);
  ReadScorTag(PolTag(access, polygon, LW_SCOR), corners);
  const ShpInst inst(pnts, ids, -1, &corners, e_LibType(type), folder, part);

  // Declared before the shape built on it, so it is destroyed after the shape.
  LwElements scratch;
  auto shape = std::make_unique<Shape3D>(scratch, e_LibType(type));
  if (!shape->LoadFile(LibraryRoot(), folder, part)) return nullptr;
  LWMesh* mesh = LoadShape3D(inst, *shape);
  if (!mesh) return nullptr;
  // The frame and part kept here are what CheckMeshValidity compares at the next lookup.
  std::memcpy(mesh->refPos, ref, sizeof ref);
  mesh->part.SetString(part);
  return mesh;
}

LWMesh* InstancesContainer::LoadShape3D(const ShpInst& inst, Shape3D& shape) {
  Polys polys(*shape.elements);
  shape._TransfShpInstPolysOut(polys, inst, 0);
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();
  // The display mesh carries no UV.
  polys.uvMaps.Reset();
  if (polys.pols.count == 0) return nullptr;
  auto mesh = std::make_unique<LWMesh>();
  // The wire edges are taken before the triangulation, so they follow the shape's own outlines
  // without diagonals. A quad gives four edges, the last from point 3 to point (3 + 1) % 4 = 0.
  for (int j = 0; j < polys.pols.count; ++j) {
    const Pol* p = polys.pols.items[j];
    const int m = p ? p->points.count : 0;
    for (int e = 0; e < m; ++e) {
      mesh->edgeStarts.Add(ToFloat(polys.pnts.Pos(p->points.items[e])), 64);
      mesh->edgeEnds.Add(ToFloat(polys.pnts.Pos(p->points.items[(e + 1) % m])), 64);
    }
  }
  // The bound is fixed beforehand, so polygons appended by the splitting are not visited in turn.
  for (int j = 0, n = polys.pols.count; j < n; ++j) polys.TriplePolygonUV(j, 0.0);
  mesh->polSize = 3;
  for (int j = 0; j < polys.pols.count; ++j) {
    const Pol* p = polys.pols.items[j];
    // Whatever is not a triangle after the splitting adds nothing to the mesh, though its edges
    // are already in the wire lists.
    if (!p || p->points.count != 3) continue;
    ++mesh->triCount;
    for (int c = 0; c < 3; ++c) {
      // Corners are not shared, because each carries the normal of its own triangle. Two triangles
      // give indices 0 to 5 and 18 floats each of positions and normals.
      mesh->indices.Add(mesh->pntCount++, 64);
      AddFloats(mesh->positions, polys.pnts.Pos(p->points.items[c]), 192);
    }
    // A triangle without a normal gets the zero vector, never an unset one.
    Vec3<double> nrm(0, 0, 0);
    if (!CalcSurfNormFnc(polys.pnts, p->points, nrm)) nrm = Vec3<double>(0, 0, 0);
    for (int c = 0; c < 3; ++c) AddFloats(mesh->normals, nrm, 192);
  }
  return mesh.release();
}

void InstancesContainer::RefreshBuffer() {
  for (int k = 0; k < polygons.count;) {
    // With marks true, false, true, entry 2 moves into place 1, the count falls to 2 and place 1
    // is examined again and kept.
    if (used.items[k]) {
      ++k;
      continue;
    }
    const int last = polygons.count - 1;
    used.items[k] = used.items[last];
    polygons.items[k] = polygons.items[last];
    // The mesh list must make the same move as the two lists above, or polygons would be paired
    // with other polygons' meshes.
    meshes.DeleteFast(k);
    used.count = polygons.count = last;
  }
  for (int k = 0; k < used.count; ++k) used.items[k] = false;
}

// ---- entry and instance functions ----

int Activate_w_InstanceType(int version, HostGlobalFunc global, void* local, void*) {
  // Value-initialized, so a callback not assigned below is null.
  st_LWInstanceFuncs f{};
  f.create = InstanceCreate;
  f.destroy = InstanceDestroy;
  f.copy = InstanceCopy;
  f.load = InstanceLoad;
  f.save = InstanceSave;
  f.describe = InstanceDescribe;
  return ActivatePolHandler(version, global, local, f);
}

void* InstanceCreate(void*, void*, const char**) {
  st_LWPolygonHandler* h = AllocPolHandler(HS_SHP3);
  if (!h) return nullptr;
  h->flags = 1;
  h->display = Instance_Display;
  h->genMesh = Instance_GenMesh;
  h->tstMesh = Instance_TstMesh;
  h->alloc = Instance_Alloc;
  h->free = Instance_Free;
  h->update = Instance_Update;
  return h;
}

void InstanceDestroy(void* record) { FreePolHandler(record); }
const char* InstanceCopy(void* to, void* from) { return CopyPolHandler(to, from); }
// Nothing is stored by load or save: meshes are rebuilt from the polygon's vertices and tags.
const char* InstanceLoad(void*, const st_LWLoadState*) { return nullptr; }
const char* InstanceSave(void*, const st_LWSaveState*) { return nullptr; }
const char* InstanceDescribe(void*) { return kInstanceDescribe; }

// ---- handler callbacks ----

void Instance_Display(void* inst, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* draw,
                      st_LWPolygonTypeAccess* access) {
  if (!inst || !draw || !draw->moveTo || !draw->lineTo) return;
  const LWMesh* mesh = static_cast<InstancesContainer*>(inst)->GetBufferedInstMesh(polygon, access);
  if (!mesh) return;
  for (int e = 0; e < mesh->edgeStarts.count; ++e) {
    const Vec3<float>& a = mesh->edgeStarts.items[e];
    const Vec3<float>& b = mesh->edgeEnds.items[e];
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    // Every edge is a pair of its own, not part of a chain, so the pen moves to its start each
    // time.
    draw->moveTo(draw->data, pa, 0);
    draw->lineTo(draw->data, pb, 0, 0);
  }
}

int Instance_GenMesh(void* inst, st_GCorePolygon* polygon, st_LWGPolMeshInfo* info, st_LWPolygonTypeAccess* access) {
  if (!info) return 0;
  const LWMesh* mesh = inst ? static_cast<InstancesContainer*>(inst)->GetBufferedInstMesh(polygon, access) : nullptr;
  // Without a mesh all counts are zero and all pointers null, so the host receives an empty mesh
  // instead of leftover values.
  info->vertsPerPoly = mesh ? 3 : 0;
  info->numPols = mesh ? mesh->triCount : 0;
  info->numPnts = mesh ? mesh->pntCount : 0;
  // These pointers lead into the cached mesh and are not copies; they hold only as long as the
  // entry is neither reloaded nor dropped.
  info->polys = mesh ? mesh->indices.items : nullptr;
  info->points = mesh ? mesh->positions.items : nullptr;
  info->normals = mesh ? mesh->normals.items : nullptr;
  info->numInfluence = 0;
  info->influenceIdx = nullptr;
  info->influenceWgt = nullptr;
  return 0;
}

int Instance_TstMesh(void*, st_GCorePolygon*, st_LWPolygonTypeAccess*) { return 1; }

void* Instance_Alloc(st_LWPolygonTypeAccess*) { return new InstancesContainer(); }

void Instance_Free(void* inst) { delete static_cast<InstancesContainer*>(inst); }

int Instance_Update(void* inst, int, int second, st_LWPolygonTypeAccess*) {
  // Other values of second leave the entries and their marks alone.
  if (inst && second == 1) static_cast<InstancesContainer*>(inst)->RefreshBuffer();
  return 0;
}
