#pragma once
// The extended roof tool server ("MENU_KELBO2018_ExtendRoof"): the selection read from the layer,
// and at every build its sloped polygons given a thickness and an overhang by
// ExtendRoofObj::AllocExtendRoof and replaced in the layer by the result. The press, drag, event
// and end are the automatic roof tool's; the draw shows nothing. The numeric panel is
// panelExtendRoof.cpp.

#include "tools/roofs/AutoRoofTool.h"

class ExtendRoofObj;

class st_ExtendRoofData : public st_RoofSelData {
 public:
  ExtendRoofObj* roof = nullptr;  // over the same store; holds the last extended roof

  // The store and both objects made and reset; test 1.
  st_ExtendRoofData();
};

int Activate_w_ExtendRoof(int version, HostGlobalFunc global, void* local, void* serverData);
// Binds the viewport and clears the redraw request; draws nothing.
void DrawExtendRoof(void* inst, st_LWWireDrawAccess* access);
// Nothing before the first press; else the selection re-read when stale and, when the roof holds
// polygons, the taken polygons removed from the layer and the roof written; test 0.
const char* BuildExtendRoof(void* inst, st_MeshEditOp* op);

// ---- the numeric panel (panelExtendRoof.cpp) ----
LWXPanelID PanelExtendRoof(void* inst);
void* GetExtendRoof(void* inst, unsigned long id);
int SetExtendRoof(void* inst, unsigned long id, void* value);
