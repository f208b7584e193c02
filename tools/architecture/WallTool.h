#pragma once
// The wall tool server ("MENU_KELBO2018_WallTool"): the chain input over the host layer, laying
// a wall of the options' width, height and side along the chain, flat or solid, optionally with
// side surfaces and a UV map, written as it is or combined with the layer's selected volumes by
// the polygon boolean. The record follows the shared road of LwTool.h; the wall's own are
// activation, the build, the extra drawing and the numeric panel (panelWall.cpp).

#include "foundation/containers/SMaster.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class Cell;
class GObj;
class LwElements;
class NetTool;

// out receives the wall and holds the boolean partner; the booleans act on the layer object's
// volumes.
class st_WallPanData : public LayerToolData {
 public:
  NetTool* tool = nullptr;

  // Every working object made, the chain bound to the options, the buttons added; test 1.
  st_WallPanData();

  BTool* ToolM() override;
  // Both stores (the output's selected elements), the engine's topology, the layer's volumes.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildWall.
  void Compute(st_MeshEditOp* op) override;
  // The chain's helpers and, with side surfaces on, their colours while the chain is drawn.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_WallTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the wall along the chain (a ring when it is locked), written or
// combined with the layer by the boolean mode; nothing for fewer than two points, an unphased
// chain or a width of 0; test 0.
void BuildWall(st_WallPanData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelWall.cpp) ----
LWXPanelID PanelWall(void* inst);
void* GetWall(void* inst, unsigned long id);
int SetWall(void* inst, unsigned long id, void* value);
int wallsize_popupcount(void* data);
const char* wallsize_popupname(void* data, int i);
void BtnWallCloseClickFunc(LWXPanelID panel, int id);
void BtnWallUndoClickFunc(LWXPanelID panel, int id);
// The width cell the width presets list; set by the panel, empty from load to unload.
extern SSlave<Cell> wall_sizeSL;
