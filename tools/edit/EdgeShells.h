#pragma once
// The "Edge Reduce" and "Edge Divide" servers: they read the layer and let the user pick edges
// with an edge tool, but their panels are empty and their builds write nothing.

#include "tools/framework/EdgeTool.h"
#include "tools/framework/LwPlugin.h"

class EdgeReduceLwPlugin : public LwPlugin<EdgeTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeDivideLwPlugin : public LwPlugin<EdgeTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern EdgeReduceLwPlugin EdgeReduce_lw_plugin;
extern EdgeDivideLwPlugin EdgeDivide_lw_plugin;

int EdgeReduceActivate(int version, HostGlobalFunc global, void* local, void* serverData);
int EdgeDivideActivate(int version, HostGlobalFunc global, void* local, void* serverData);

// The empty panels offer no value and take none.
void* GetEdgeShell(void* inst, unsigned long id);
int SetEdgeShell(void* inst, unsigned long id, void* value);
