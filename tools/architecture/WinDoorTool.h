#pragma once
// The window-and-door tool server ("MENU_KELBO2018_WinDoorTool"): a rectangle drawn on a wall's
// face takes up to three stacked library windows or doors, the wall behind it is drilled, and the
// shapes are written as polygons or shape instances. Every setting lives in the options record's
// window-and-door block, which the panel edits directly. The record follows the shared road of
// LwTool.h; its end is the openings' own (tools/architecture/OpeningTool.h).

#include "foundation/containers/Container.h"
#include "tools/architecture/OpeningTool.h"

class CShapeLibrary;
struct OPTIONS;

class st_WinDoorData : public st_OpeningData {
 public:
  Container<CShapeLibrary> libs;  // one per layer, on that layer's window and door blocks

  // Every working object made and bound to the options; test 1.
  st_WinDoorData();

  void Compute(st_MeshEditOp* op) override;
  // The guides with the dimension switch.
  void DrawMore(Viewport& viewport) override;
  // The library of layer j (0 to 2); null when it was not made.
  CShapeLibrary* Lib(int j);
};

// The record's current layer, 0 when it holds anything outside 0 to 2.
int WinDoorLayer(const OPTIONS& o);

int Activate_w_WinDoorTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The shapes placed and the wall behind them drilled when both sizes pass the tolerance and the
// rectangle has started; then the materials while it has started; test 0.
void BuildWinDoor(st_WinDoorData& d, st_MeshEditOp* op);
// The server's end callback: the openings' end (EndOpening); test 1.
void EndWinDoor(void* inst, int keep);

LWXPanelID PanelWinDoor(void* inst);
void* GetWinDoorPanel(void* inst, unsigned long id);
int SetWinDoorPanel(void* inst, unsigned long id, void* value);
// The current layer turned a quarter further; neither saved nor marked changed; test 1.
void BtnWinDoorRot90(LWXPanelID panel, int id);
// Layer 1 on, and the browser state on the current layer's library while that layer is on.
void RefreshWindoorPanelShapeLibrary(st_WinDoorData& d);
int windoorsize_popupcount(void* data);
const char* windoorsize_popupname(void* data, int i);
extern LWXPanelID panelWinDoor;
