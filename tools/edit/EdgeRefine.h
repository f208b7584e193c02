#pragma once
// The "Edge Refine" server: a refine tool over the layer's NURBS object; every build refines the
// picked rings by the zones' queued knots and writes the edit in place of the elements it
// replaces. Its panel holds the tool's mode and the refine options.

#include "tools/edit/RefineTool.h"
#include "tools/framework/LwPlugin.h"

class EdgeRefineLwPlugin : public LwPlugin<RefineTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern EdgeRefineLwPlugin EdgeRefine_lw_plugin;

enum : unsigned long {
  EDGE_REFINE_SELECT_ALL = 0x8000,
  EDGE_REFINE_MODE = 0x8001,
  EDGE_REFINE_REDUCE_TOL = 0x8003,  // offered though no control shows it
  EDGE_REFINE_NORM_KNOT = 0x8004,
  EDGE_REFINE_SHOW_CP = 0x8005,
  EDGE_REFINE_SHOW_KNOT_VAL = 0x8006,
};

int EdgeRefineActivate(int version, HostGlobalFunc global, void* local, void* serverData);

void* GetEdgeRefine(void* inst, unsigned long id);
int SetEdgeRefine(void* inst, unsigned long id, void* value);
