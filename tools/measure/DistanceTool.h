#pragma once
// The Distance tool: a start and an end point placed with the snapping mouse (the vector tool in
// its line mode). While the tool runs it shows the distance; with "permanent dimension" on, each
// build leaves a two-point dimension polygon from start to end in the mesh instead. Its panel
// types the offset, the distance or a total that counts the selected distance dimensions.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class VectorTool;

struct st_DistanceData : LwToolData {
  LwElements* lwElements;
  CSnap* snap;  // over lwElements; the scene's current snap while the tool runs
  VectorTool* vectorTool;

  st_DistanceData();
  // Store, engine, tool: the engine's end reaches no store.
  ~st_DistanceData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return lwElements; }
  // ReadDimensionStores.
  void ReadStores(st_MeshEditOp* op) override;
  // With "permanent dimension" on and both ends apart: the dimension polygon, start then end.
  void Compute(st_MeshEditOp* op) override;
  // The line from start to end, and the distance itself only while no polygon shows it.
  void DrawMore(Viewport& viewport) override;
};

// The panel's value ids.
enum : unsigned long {
  DIST_FLIP = 0x8001,
  DIST_OFFSET = 0x8002,
  DIST_DISTANCE = 0x8003,
  DIST_TOTAL = 0x8004,
  DIST_UNIT = 0x8005,
  DIST_PERMANENT = 0x8006,
  DIST_SKETCH_COLOR = 0x8400,
};

// The "LWXPanel" functions the panel was made with; the flip button reads its record through them.
extern const st_LWXPanelFuncs* xpanfDistance;

int Activate_w_DistanceTool(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelDistance(void* inst);
void* GetDistance(void* inst, unsigned long vid);
int SetDistance(void* inst, unsigned long vid, void* value);
// Start and end change places.
void BtnDistaceFlip(LWXPanelID panel, int cid);
