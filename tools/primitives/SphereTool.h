#pragma once
// The sphere tool server ("MENU_KELBO2018_SphereTool"): the circle input over the host layer
// building a sphere or an ellipsoid about the circle's centre, its vertical radius the input's
// depth or a horizontal radius, written alone or with the polygon booleans against the layer's
// selection. The sphere's own are activation, the build, the extra drawing and the numeric panel
// (panelSphere.cpp).

#include "hostsdk/xpanel.h"
#include "tools/framework/PrimPolTool.h"

class CircTool;

class st_SphereData : public st_PrimPolData {
 public:
  CircTool* tool = nullptr;  // the record's input

  // Every working object made and bound to the options; test 1.
  st_SphereData();

  // BuildSphere.
  void Compute(st_MeshEditOp* op) override;
  // The circle input's guides, with values while "ShowRad" is on.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_SphereTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the sphere on the phased circle input, written or combined with the
// layer's selection; test 0.
void BuildSphere(st_SphereData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelSphere.cpp) ----
LWXPanelID PanelSphere(void* inst);
void* GetSphere(void* inst, unsigned long id);
int SetSphere(void* inst, unsigned long id, void* value);
