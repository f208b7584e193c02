#pragma once
// The rectangle stair server ("MENU_KELBO2018_RectangleStairTool"): a rectangle input over the
// host layer and, at every build, a straight stair filling the rectangle, written with its
// steps, rails and beams from the options' "Steps", "Stairs" and "Railing". The record follows
// the shared tool-callback road of LwTool.h; its numeric panel is panelRectangleStair.cpp.

#include "foundation/containers/SMaster.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class Cell;
class LwElements;
class RectTool;

// elements: the layer, read for snapping; receives the stair.
class st_RectangleStairData : public SnapStoreData {
 public:
  RectTool* tool = nullptr;

  // The working objects made and the tool bound to the options; test 1.
  st_RectangleStairData();

  BTool* ToolM() override;
  // The server's own, made at its first press and kept until the program unloads.
  LwViewport& DownViewportM() override;
  // The store re-read, then the engine's topology without surfaces.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildRectangleStair.
  void Compute(st_MeshEditOp* op) override;
  // The rectangle's guides, with its dimensions when "Stairs" asks.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_RectangleStairTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The stair of one host edit: nothing until the rectangle is drawn and wider and longer than the
// build tolerance; test 0.
void BuildRectangleStair(st_RectangleStairData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelRectangleStair.cpp) ----
LWXPanelID PanelRectangleStair(void* inst);
void* GetRectangleStair(void* inst, unsigned long id);
int SetRectangleStair(void* inst, unsigned long id, void* value);
int rectstarsize_popupcount(void* data);
const char* rectstarsize_popupname(void* data, int i);
// The size preset cell the size popup lists; bound by the panel, empty from load to unload.
extern SSlave<Cell> rectstair_sizeSL;
