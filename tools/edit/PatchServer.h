#pragma once
// The "Patch" server: picked curve segments and surface edges, held by the patch tool's zone,
// become a NURBS surface on every build: a loft through two or more sections, or a patch through
// sections and rails. The picked curves go when "Remove Selected Curves" is on.

#include "tools/edit/PatchTool.h"
#include "tools/framework/LwPlugin.h"

class PatchLwPlugin : public LwPlugin<PatchTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern PatchLwPlugin Patch_lw_plugin;

enum : unsigned long {
  PATCH_CLOSED = 0x8001,
  PATCH_CUR_SEG = 0x8010,
  PATCH_SURF_EDG = 0x8011,
  PATCH_OPEN_EDG = 0x8012,
  PATCH_REM_CUR = 0x8013,
  PATCH_SHOW_INDEX = 0x8021,
  PATCH_SHOW_ORIENT = 0x8022,
  PATCH_SHOW_KNOT_VAL = 0x8023,
};

int PatchActivate(int version, HostGlobalFunc global, void* local, void* serverData);

// "Closed U" offers a value only over a loft of three or more sections, "Open Edges Only" only
// while surface edges can be picked; setting is never restricted.
void* GetPatch(void* inst, unsigned long id);
int SetPatch(void* inst, unsigned long id, void* value);
