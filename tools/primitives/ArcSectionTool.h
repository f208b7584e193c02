#pragma once
// The arc section tool server ("MENU_KELBO2018_ArcSectionTool"): the arc input over the host
// layer building the sector (or the band) the arc cuts out, flat or with the input's depth,
// written alone or with the polygon booleans against the layer's selection. Its own are
// activation, the build, the extra drawing and the numeric panel (panelArcSection.cpp).

#include "hostsdk/xpanel.h"
#include "tools/framework/PrimPolTool.h"

class ArcTool;

class st_ArcSectionData : public st_PrimPolData {
 public:
  ArcTool* tool = nullptr;  // the record's input

  // Every working object made and bound to the options; test 1.
  st_ArcSectionData();

  // BuildArcSection.
  void Compute(st_MeshEditOp* op) override;
  // The arc input's guides with the dimensions the options ask for.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_ArcSectionTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the section of the valid arc, written or combined with the layer's
// selection; test 0.
void BuildArcSection(st_ArcSectionData& d, st_MeshEditOp* op);
// The band width a build takes: "InvRad" while "Invert" is on, else 0.
double ArcSectionWidth();

// ---- the numeric panel (panelArcSection.cpp) ----
LWXPanelID PanelArcSection(void* inst);
void* GetArcSection(void* inst, unsigned long id);
int SetArcSection(void* inst, unsigned long id, void* value);
