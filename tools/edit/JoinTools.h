#pragma once
// The "Join" and "Join Edge" servers: every build joins the layer's NURBS curves and surfaces by
// the join options (the whole layer, or the edges picked into the one zone), removes the sources
// of the edit's first stage and writes its output. Their panel shows the join options.

#include "tools/framework/EdgeTool.h"
#include "tools/framework/LwPlugin.h"

class JoinLwPlugin : public LwPlugin<EditTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeJoinLwPlugin : public LwPlugin<EdgeTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern JoinLwPlugin Join_lw_plugin;
extern EdgeJoinLwPlugin EdgeJoin_lw_plugin;

// The panel's controls; the edge form adds the select-all button.
enum : unsigned long {
  JOIN_SELECT_ALL = 0x8000,
  JOIN_MERGE_PNT = 0x8001,
  JOIN_THRESH_TYPE = 0x8002,
  JOIN_THRESH_VALUE = 0x8003,
  JOIN_CUR = 0x8011,
  JOIN_MERGE_CUR_SEG = 0x8013,
  JOIN_INT_CUR = 0x8014,
  JOIN_SUR = 0x8015,
  JOIN_MERGE_SUR = 0x8016,
};

int JoinActivate(int version, HostGlobalFunc global, void* local, void* serverData);
int EdgeJoinActivate(int version, HostGlobalFunc global, void* local, void* serverData);

// Both join panels read and write the options through these.
void* GetJoin(void* inst, unsigned long id);
int SetJoin(void* inst, unsigned long id, void* value);
