#pragma once
// The Mesh Info tool: picked polygons, flat and NURBS surfaces fall into zones of connected
// picks; each zone is labelled at its centre with its counts, its distinct points and its
// materials, and the panel shows the totals. It never changes the mesh. The results live in the
// options tree's "Info" node so the build, the draw and the panel see the same values.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class PickSurfTool;

struct st_InfoData : LwToolData {
  LwElements* lwElements;
  CSnap* snap;  // over lwElements; the scene's current snap while the tool runs
  PickSurfTool* pickTool;

  st_InfoData();
  ~st_InfoData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return lwElements; }
  GObj* LayerObj() override;
  // Every element of the primary layer; the engine keeps only points and surfaces, the
  // ordinary polygons turned into flat surfaces.
  void ReadStores(st_MeshEditOp* op) override;
  // The counts, materials and labels of the zones, then the edit ends.
  void Compute(st_MeshEditOp* op) override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The panel's value ids.
enum : unsigned long {
  INFO_POL_COUNT = 0x8001,
  INFO_FSUR_COUNT = 0x8002,
  INFO_NSUR_COUNT = 0x8003,
  INFO_PNT_COUNT = 0x8004,
  INFO_MATERIALS = 0x8005,
  INFO_SHOW_GEOM = 0x8007,
  INFO_SHOW_MAT = 0x8008,
};

int Activate_w_Info(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelInfo(void* inst);
void* GetInfo(void* inst, unsigned long vid);
int SetInfo(void* inst, unsigned long vid, void* value);
int get_info_surfcount(void* data);
const char* get_info_surfname(void* data, int i);
