#pragma once
// The cylinder tool server ("MENU_KELBO2018_CylinderTool"): the circle input over the host layer
// building a cylinder, cone or tube on the circle or ellipse and its depth, written alone or with
// the polygon booleans against the layer's selection. The record follows the shared road of
// LwTool.h; the cylinder's own are activation, the build, the extra drawing and the numeric
// panel (panelCylinder.cpp).

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/framework/ToolSubCells.h"

class CSnap;
class CircTool;
class GObj;
class LwElements;

class st_CylinderData : public st_PrimPolData {
 public:
  CircTool* tool = nullptr;  // the record's input

  // Every working object made and bound to the options; test 1.
  st_CylinderData();

  // BuildCylinder.
  void Compute(st_MeshEditOp* op) override;
  // The circle input's guides, with values while "ShowDim" is on.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_CylinderTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the body of the options' kind on the phased circle input, written
// or combined with the layer's selection; test 0.
void BuildCylinder(st_CylinderData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelCylinder.cpp) ----
LWXPanelID PanelCylinder(void* inst);
void* GetCylinder(void* inst, unsigned long id);
int SetCylinder(void* inst, unsigned long id, void* value);
