#pragma once
// The pipe tool server ("MENU_KELBO2018_PipeTool"): the chain input over the host layer, whose
// chain becomes a pipe of the options' section and rail kind at every build, written alone or
// with the polygon booleans against the layer's selection. The record follows the shared road of
// LwTool.h; the pipe's own are activation, the build, the extra drawing and the numeric
// panel (panelPipe.cpp).

#include "document/Wrap.h"
#include "foundation/containers/SObject.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimPolTool.h"

class CSnap;
class GObj;
class LwElements;
class NetTool;

class st_PipeData : public st_PrimPolData {
 public:
  NetTool* tool = nullptr;

  // Every working object made and bound to the options; test 1.
  st_PipeData();

  // The stores as the box and cylinder read them, then pipe_node and pipe_node_snap made anew.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildPipe.
  void Compute(st_MeshEditOp* op) override;
  // The chain's guides with the options' drawing switches.
  void DrawMore(Viewport& viewport) override;
};

// Scene wrappers of the layer object and of the snap engine, replaced by every read of a changed
// host mesh; empty at load, released at unload.
extern SObject<LwWrap> pipe_node;
extern SObject<LwWrap> pipe_node_snap;

int Activate_w_PipeTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the chain in world coordinates (shifted as "OfsMode" asks) swept
// by the options' section, written or combined with the layer's selection; test 0.
void BuildPipe(st_PipeData& d, st_MeshEditOp* op);
// The chain's value kind brought in line with the options' rail kind, then the chain refreshed.
void PipeRefreshToolVal(st_PipeData& d);
// The rail divisions of the flat options, at least 1 whatever the file held.
int PipeRailDivisions();

// ---- the numeric panel (panelPipe.cpp) ----
LWXPanelID PanelPipe(void* inst);
void* GetPipe(void* inst, unsigned long id);
int SetPipe(void* inst, unsigned long id, void* value);
// The "Close" and "Delete last" buttons: the record stored on the panel under 0x8803.
void BtnPipeCloseClickFunc(LWXPanelID panel, int id);
void BtnPipeUndoClickFunc(LWXPanelID panel, int id);
