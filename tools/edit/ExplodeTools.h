#pragma once
// The "Explode" and "Explode Edge" servers: every build explodes the layer's NURBS curves and
// surfaces by the explode options (the whole layer, or the edges picked into the one zone) and
// writes the edit in place of the elements it replaces. Their panel shows the explode options.

#include "tools/framework/EdgeTool.h"
#include "tools/framework/LwPlugin.h"

class ExplodeLwPlugin : public LwPlugin<EditTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeExplodeLwPlugin : public LwPlugin<EdgeTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern ExplodeLwPlugin Explode_lw_plugin;
extern EdgeExplodeLwPlugin EdgeExplode_lw_plugin;

// The panel's controls; the edge form adds the select-all button.
enum : unsigned long {
  EXPLODE_SELECT_ALL = 0x8000,
  EXPLODE_CUR = 0x8001,
  EXPLODE_CUR_TO = 0x8002,
  EXPLODE_SUR = 0x8003,
};

int ExplodeActivate(int version, HostGlobalFunc global, void* local, void* serverData);
int EdgeExplodeActivate(int version, HostGlobalFunc global, void* local, void* serverData);

// Both explode panels read and write the options through these.
void* GetExplode(void* inst, unsigned long id);
int SetExplode(void* inst, unsigned long id, void* value);
