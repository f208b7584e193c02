#pragma once
// The polygon-type handler of NURBS curves ("CUR2"): it reads a curve from the polygon's
// vertices and its 'NURB', 'NKNT' and 'NWGT' tags in float, keeps its polyline in a cache keyed
// by the polygon and draws it as wire lines. A checksum of the weighted control points tells
// whether a cached polyline still matches its polygon.

#include <cstdint>

#include "foundation/containers/HashContainer.h"
#include "geometry/curves/NurbsCurve.h"
#include "hostsdk/module.h"
#include "hostsdk/ptype.h"
#include "math/VectorArray.h"

constexpr const char* kNurbCurveDescribe = "Nurbs curve definition Plugin";

struct NurbsCurvePolygonDesc {
  VectorArray<Vec3<float>, float> mesh;  // the polyline; empty: rebuilt at the next display
  uint32_t checksum = 0;                 // of the weighted control points it was built from
};

class st_NurbCurveInstance2 {
 public:
  using Key = HashKeySimple<st_GCorePolygon*, unsigned long long>;
  using Entry = Pair<Key, NurbsCurvePolygonDesc>;

  HashContainer<Key, NurbsCurvePolygonDesc, 75> cache{1024};

  // The cached polyline, built on first use and rebuilt once emptied; null only when the cache
  // cannot take the entry.
  VectorArray<Vec3<float>, float>* GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  void DrawMesh(VectorArray<Vec3<float>, float>& mesh, uint32_t& checksum, st_LWPolygonTypeAccess* access,
                st_GCorePolygon* polygon);
  // True when the polygon needs a new polyline: no entry yet, or an entry no longer valid, whose
  // polyline is emptied.
  bool CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Reads 'NURB' and 'NWGT' only: knots and degrees are not part of the check.
  static bool IsValid(const NurbsCurvePolygonDesc& desc, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
  // Fills curve with the polygon's segments; false, with the curve reset, when the polygon has
  // fewer than 2 vertices or a tag is missing or malformed.
  template <class T>
  static bool ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
};

extern template bool st_NurbCurveInstance2::ScanPolygonNCUR2<float>(NurbsCurve<float>&, st_GCorePolygon*,
                                                                     st_LWPolygonTypeAccess*);

// ---- entry and instance functions ----
int Activate_w_NurbCurveType2(int version, HostGlobalFunc global, void* local, void* serverData);
void* NurbCurveCreate(void* priv, void* context, const char** err);
void NurbCurveDestroy(void* record);
const char* NurbCurveCopy(void* to, void* from);
const char* NurbCurveLoad(void* record, const st_LWLoadState* state);
const char* NurbCurveSave(void* record, const st_LWSaveState* state);
const char* NurbCurveDescribe(void* record);

// ---- handler callbacks ----
void NurbCurve_Display(void* inst, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* draw,
                       st_LWPolygonTypeAccess* access);
int NurbCurve_GenMesh(void* inst, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh, st_LWPolygonTypeAccess* access);
int NurbCurve_TstMesh(void* inst, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
void* NurbCurve_Alloc(st_LWPolygonTypeAccess* access);
void NurbCurve_Free(void* inst);
int NurbCurve_Update(void* inst, int first, int second, st_LWPolygonTypeAccess* access);

// The handler's row of the server table; the list of server tags ends with a null text.
inline constexpr st_ServerTagInfo kNurbCurveType2Tags[] = {{"NurbCurveType2", HS_SRVTAG_USERNAME, 0},
                                                           {nullptr, 0, 0}};
inline constexpr st_ServerRecord kNurbCurveType2Server = {HS_CLASS_PTYPE, "MENU_KELBO2018_NurbCurveType2",
                                                          Activate_w_NurbCurveType2, kNurbCurveType2Tags};
