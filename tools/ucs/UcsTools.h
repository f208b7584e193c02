#pragma once
// The work-plane servers of the host's menu: the "UCS auto", "UCS off" and "UCS 3pnt" commands,
// the face tool, which takes the work plane from a clicked face and lets the user move and turn
// it, and the magnet tool, which pulls the selected faces' points near the global work plane
// onto it.

#include "host/LwElements.h"
#include "hostsdk/ids.h"
#include "math/VectorArray.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"

class PointCsTool;

inline constexpr const char* UCS_AUTO_MESSAGE = "UCS auto";
inline constexpr const char* UCS_OFF_MESSAGE = "UCS off";
inline constexpr const char* UCS_3PNT_MESSAGE = "UCS fixed created from 3 points!";
inline constexpr const char* UCS_3PNT_COUNT_ERROR = "3 points must be selected!";
inline constexpr const char* UCS_3PNT_LINE_ERROR = "The 3 points must not lie on one line!";
inline constexpr const char* UCS_DISABLED_HELP = "UCS disabled!";

// The face tool's record: the element store, its snap engine (the scene's current snap while the
// tool runs; the scene only refers to it) and the point tool.
struct st_UCSfaceData : LwToolData {
  LwElements elements;
  CSnap snap;
  PointCsTool* tool;

  st_UCSfaceData();
  ~st_UCSfaceData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return &snap; }
  LwElements* OutStore() override { return &elements; }
  // Every element of the primary layer, or of every layer with "SNAP" and "BG LAYERS" both on;
  // then the engine's topology.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The tool's system as a tripod while the tool is phased.
  void DrawMore(Viewport& viewport) override;
};

// The magnet tool's record: the store of the selected faces, its snap engine (not the scene's),
// the positions the last build moved and the distance at the press.
struct st_UCSMagnetData : LwToolData {
  LwElements elements;
  CSnap snap;
  VectorArray<Vec3<double>, double> moved;
  double startDist = 0;
  int32_t active = 0;  // a drag has started since the last end or reset

  st_UCSMagnetData();
  ~st_UCSMagnetData() override;
  LwElements* OutStore() override { return &elements; }
  void ReadStores(st_MeshEditOp* op) override;
  // While active: the points nearer than the distance (0 at least) to the global work plane
  // move onto it.
  void Compute(st_MeshEditOp* op) override;
  // While active: the plane's axes lifted to both faces of the slab, and a mark at each moved
  // point.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_UCSauto(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_UCSoff(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_UCS3pnt(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_UCSface(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_UCSMagnetTool(int version, HostGlobalFunc global, void* local, void* serverData);

// The point-scan callback of "UCS 3pnt": keeps up to three selected positions, each different
// from the one kept last, in a VectorArray; always 0.
int readPoints_UCS3pnt(void* user, const st_EDPointInfo* info);

LWXPanelID PanelUCSface(void* inst);
LWXPanelID PanelUCSMagnet(void* inst);
