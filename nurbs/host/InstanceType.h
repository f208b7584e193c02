#pragma once
// The polygon-type handler of shape instances ("SHP3"): it loads the library shape an instance
// polygon names, places it by the polygon's first four vertices, triangulates it and hands the
// triangles to the host as the polygon's mesh and the shape's polygon edges as wire lines. Meshes
// are cached per polygon, reloaded when the frame points or the part change, and dropped by an
// update when they were not used since the last one.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "host/LWMesh.h"
#include "hostsdk/module.h"
#include "hostsdk/ptype.h"

class ShpInst;
class Shape3D;

constexpr const char* kInstanceDescribe = "Instance entity definition Plugin";

class InstancesContainer {
 public:
  // Parallel entries, searched linearly: the host asks for the same few polygons over and over.
  DynamicArray<bool> used;
  DynamicArray<st_GCorePolygon*> polygons;
  Container<LWMesh> meshes;  // a null mesh: the polygon did not load

  static constexpr int STEP = 64;

  InstancesContainer() = default;
  InstancesContainer(const InstancesContainer&) = delete;
  InstancesContainer& operator=(const InstancesContainer&) = delete;

  // The polygon's mesh, loaded on first use and again when it no longer fits; null without the
  // options record or when the polygon does not load.
  LWMesh* GetBufferedInstMesh(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
  // The mesh was made for the polygon's current frame points and part; a null mesh never fits.
  static bool CheckMeshValidity(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access, const LWMesh* mesh);
  // Reads the polygon's frame, extra points and tags and builds its mesh; null on any failure.
  static LWMesh* LoadInstance(st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
  // The shape placed by inst, triangulated; null when the shape has no polygons.
  static LWMesh* LoadShape3D(const ShpInst& inst, Shape3D& shape);
  // Drops the entries not looked up since the last call (the last entry takes the freed place,
  // which is examined again) and clears every mark.
  void RefreshBuffer();
  int Find(st_GCorePolygon* polygon) const;
};

// ---- entry and instance functions ----
int Activate_w_InstanceType(int version, HostGlobalFunc global, void* local, void* serverData);
void* InstanceCreate(void* priv, void* context, const char** err);
void InstanceDestroy(void* record);
const char* InstanceCopy(void* to, void* from);
const char* InstanceLoad(void* record, const st_LWLoadState* state);
const char* InstanceSave(void* record, const st_LWSaveState* state);
const char* InstanceDescribe(void* record);

// ---- handler callbacks ----
void Instance_Display(void* inst, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* draw,
                      st_LWPolygonTypeAccess* access);
int Instance_GenMesh(void* inst, st_GCorePolygon* polygon, st_LWGPolMeshInfo* mesh, st_LWPolygonTypeAccess* access);
int Instance_TstMesh(void* inst, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);
void* Instance_Alloc(st_LWPolygonTypeAccess* access);
void Instance_Free(void* inst);
int Instance_Update(void* inst, int first, int second, st_LWPolygonTypeAccess* access);

// The handler's row of the server table; the list of server tags ends with a null text.
inline constexpr st_ServerTagInfo kInstanceTypeTags[] = {{"InstanceType", HS_SRVTAG_USERNAME, 0}, {nullptr, 0, 0}};
inline constexpr st_ServerRecord kInstanceTypeServer = {HS_CLASS_PTYPE, "MENU_KELBO2018_InstanceType",
                                                        Activate_w_InstanceType, kInstanceTypeTags};
