#pragma once
// The polygon-type handler of NURBS surfaces ("WSUR"): a grid of control points with a knot
// vector each way (kind 0), or a flat surface bounded by an outline curve and hole curves
// (kind 1). It reads the surface from the polygon's vertices and its 'NURB', 'NKNT', 'NWGT' and
// 'CHCK' tags in float, keeps its tessellated mesh in a cache keyed by the polygon, draws the
// boundary polylines and hands the mesh to the host. A checksum of the weighted control points
// tells whether a cached mesh still matches its polygon.

#include <cstdint>

#include "foundation/containers/HashContainer.h"
#include "foundation/containers/SObject.h"
#include "hostsdk/module.h"
#include "hostsdk/ptype.h"
#include "nurbs/host/NurbsFreeze.h"

constexpr const char* kNurbSurfaceDescribe = "Nurbs surface definition Plugin";

struct NurbsSurfacePolygonDesc {
  SObject<NurbsFreeze<float>> freeze;  // the mesh; absent: rebuilt at the next use
  uint32_t checksum = 0;               // of the weighted control points it was built from

  NurbsSurfacePolygonDesc() { freeze.Alloc(); }
};

class st_NurbSurfaceInstance {
 public:
  using Key = HashKeySimple<st_GCorePolygon*, unsigned long long>;
  using Entry = Pair<Key, NurbsSurfacePolygonDesc>;

  HashContainer<Key, NurbsSurfacePolygonDesc, 75> cache{1024};

  // The cached mesh, built at first use and after an invalidating test; an empty mesh (a polygon
  // that does not decode) is returned as it is. Loads the options first when no one has yet.
  // Null only when the cache cannot take the entry.
  NurbsFreeze<float>* GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Reads the polygon into freeze (given empty) and sets checksum. Malformed or missing values,
  // a check count that differs from the vertex count, more control points than vertices or a
  // degree beyond 3 build nothing.
  static void AllocMesh(NurbsFreeze<float>& freeze, uint32_t& checksum, st_LWPolygonTypeAccess* access,
                        st_GCorePolygon* polygon);
  // True when the polygon needs a new mesh: no entry yet, or an entry no longer valid, whose mesh
  // is dropped.
  bool CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Reads 'NURB', 'NWGT' and 'CHCK': knots and degrees are not part of the check; a polygon
  // without 'CHCK' is never valid.
  static bool IsValid(const NurbsSurfacePolygonDesc& desc, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
};

// ---- entry and instance functions ----
int Activate_w_NurbSurfaceType(int version, HostGlobalFunc global, void* local, void* serverData);
void* NurbSurfaceCreate(void* priv, void* context, const char** err);
void NurbSurfaceDestroy(void* record);
const char* NurbSurfaceCopy(void* to, void* from);
const char* NurbSurfaceLoad(void* record, const st_LWLoadState* state);
const char* NurbSurfaceSave(void* record, const st_LWSaveState* state);
const char* NurbSurfaceDescribe(void* record);

// ---- handler callbacks ----
void NurbSurface_Display(void* inst, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* draw,
                         st_LWPolygonTypeAccess* access);
int NurbSurface_GenMesh(void* inst, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh,
                        st_LWPolygonTypeAccess* access);
int NurbSurface_TstMesh(void* inst, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
void* NurbSurface_Alloc(st_LWPolygonTypeAccess* access);
void NurbSurface_Free(void* inst);
int NurbSurface_Update(void* inst, int first, int second, st_LWPolygonTypeAccess* access);

// The handler's row of the server table; the list of server tags ends with a null text.
inline constexpr st_ServerTagInfo kNurbSurfaceTypeTags[] = {{"NurbSurfaceType", HS_SRVTAG_USERNAME, 0},
                                                            {nullptr, 0, 0}};
inline constexpr st_ServerRecord kNurbSurfaceTypeServer = {HS_CLASS_PTYPE, "MENU_KELBO2018_NurbSurfaceType",
                                                           Activate_w_NurbSurfaceType, kNurbSurfaceTypeTags};
