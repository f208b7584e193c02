#pragma once
// The polygon tool server ("MENU_KELBO2018_PolygonTool"): the chain input over the host layer,
// writing one flat face through the chain's points, optionally welded to the layer's faces it
// touches and turned to face the view; with its numeric panel.

#include "hostsdk/xpanel.h"
#include "math/VectorArray.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class NetTool;
class Polys;

class st_PolygonData : public LwToolData {
 public:
  LwElements* out = nullptr;     // the edited layer: its selected elements
  LwElements* snapIn = nullptr;  // what the snap engine sees
  Polys* polys = nullptr;        // over out: the layer's faces and their UVs
  CSnap* snap = nullptr;
  NetTool* tool = nullptr;

  // Every working object made, the chain of plain handles; test 1.
  st_PolygonData();
  ~st_PolygonData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return snapIn; }
  // Both stores, the engine's topology and the faces read afresh.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildPolygon.
  void Compute(st_MeshEditOp* op) override;
  // A two-point chain's segment, then the chain's helpers.
  void DrawMore(Viewport& viewport) override;
};

// The chain points of the last build; lives from load to unload.
extern VectorArray<Vec3<double>, double> chain;

int Activate_w_PolygonTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: with three points or more, the face through them; with "Join" it is
// welded to the layer's faces whose boxes touch it, which are written again with it; test 0.
void BuildPolygon(st_PolygonData& d, st_MeshEditOp* op);

LWXPanelID PanelPolygon(void* inst);
void* GetPolP(void* inst, unsigned long id);
int SetPolygon(void* inst, unsigned long id, void* value);
// The "Delete last" button: the record stored on the panel under 0x8004.
void BtnPolygonUndoClickFunc(LWXPanelID panel, int id);
