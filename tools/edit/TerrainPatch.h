#pragma once
// The "Terrain Patch" server: no picks; every build after the activation event or a press reads
// the layer and writes a new terrain surface fitted in the ground viewport (the shared
// "PortAxis"). Its panel holds the terrain options, the sketch colour, the current surface and the
// ground viewport.

#include "tools/framework/EditTool.h"
#include "tools/framework/LwPlugin.h"

class TerrainPatchLwPlugin : public LwPlugin<EditTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern TerrainPatchLwPlugin TerrainPatch_lw_plugin;

enum : unsigned long {
  TERRAIN_SKETCH_COLOR = 0x8400,
  TERRAIN_SURFACE = 0x8402,
  TERRAIN_GROUND = 0x8403,
  TERRAIN_MODE = 0x8010,
  TERRAIN_COUNT_U = 0x8011,
  TERRAIN_COUNT_V = 0x8012,
  TERRAIN_SHOW_PNT = 0x8013,
  TERRAIN_SHOW_ISO = 0x8014,
};

// The tolerance of the fit: 1e-5 in single precision.
inline constexpr double kTerrainTol = double(1e-5f);

int TerrainPatchActivate(int version, HostGlobalFunc global, void* local, void* serverData);

void* GetTerrainPatch(void* inst, unsigned long id);
int SetTerrainPatch(void* inst, unsigned long id, void* value);
