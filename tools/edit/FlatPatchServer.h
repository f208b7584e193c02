#pragma once
// The "Flat Patch" and "Quads To Patch" servers. Flat Patch fills the closed outlines that the
// picked edges bound in the plane of a ground view with flat surfaces, inner outlines becoming
// holes when asked. Quads To Patch turns a rectangular grid of picked quads into one grid
// surface, or picked grid surfaces into quads over their control nets; the first pick decides.

#include "tools/edit/QuadSurfTool.h"
#include "tools/framework/EdgeTool.h"
#include "tools/framework/LwPlugin.h"

class FlatPatchLwPlugin : public LwPlugin<EdgeTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

class QuadsToPatchLwPlugin : public LwPlugin<QuadSurfTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern FlatPatchLwPlugin FlatPatch_lw_plugin;
extern QuadsToPatchLwPlugin QuadsToPatch_lw_plugin;

enum : unsigned long {
  FLAT_PATCH_SELECT_ALL = 0x8000,
  FLAT_PATCH_AXIS = 0x8001,
  FLAT_PATCH_HOLES = 0x8002,
  FLAT_PATCH_REM_CUR = 0x8003,
  QUADS_TO_PATCH_SELECT_ALL = 0x8000,
};

int FlatPatchActivate(int version, HostGlobalFunc global, void* local, void* serverData);
int QuadsToPatchActivate(int version, HostGlobalFunc global, void* local, void* serverData);

void* GetFlatPatch(void* inst, unsigned long id);
int SetFlatPatch(void* inst, unsigned long id, void* value);
// The quads panel holds no values.
void* GetQuadsToPatch(void* inst, unsigned long id);
int SetQuadsToPatch(void* inst, unsigned long id, void* value);
