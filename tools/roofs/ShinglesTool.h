#pragma once
// The shingles tool server ("MENU_KELBO2018_ShinglesTool"): the selected face polygons of the
// layer grouped into closed volumes, and after one press the current ".psr" preset's shingle
// shapes laid over their roof faces, oriented by the pressed viewport. The record follows the
// shared road of LwTool.h; its press, build and end are its own, and it has no handles.
// The panel (panelShingle.cpp) edits the preset, its shape list and both libraries.

#include "foundation/containers/SObject.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class AdjustTool;
class CShapeLibrary;
class CSnap;
class LwElements;
class LwWrap;
class RoofStatistic;
class ShingleRoof;

// The most polygons the volumes may hold for a build.
constexpr int SHINGLE_TOOL_MAX_POLYGONS = 1024;

class st_ShinglesData : public LwToolData {
 public:
  LwElements* store = nullptr;            // the selected faces; receives the shingles
  AdjustTool* tool = nullptr;             // its first press arms the build
  CSnap* snap = nullptr;                  // the scene's engine while the tool lives
  ShingleRoof* roof = nullptr;            // preset, libraries and volumes
  CShapeLibrary* presetLib = nullptr;     // ".psr" presets, the options' type 10 block
  CShapeLibrary* shapeLib = nullptr;      // shingle shapes, the options' type 7 block

  // Every working object made, the current preset imported; test 1.
  st_ShinglesData();
  // The store first, then roof, tool, snap and libraries: none of them reaches the store.
  ~st_ShinglesData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  // The draw shows no snap result.
  CSnap* DrawnSnap() override { return nullptr; }
  LwElements* OutStore() override { return store; }
  // The selected faces read again, the volumes rebuilt and a new roof_node over the roof.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildShingleRoof.
  void Compute(st_MeshEditOp* op) override;
  // The current preset's materials, while it loads and roof_node holds a node.
  void DrawMore(Viewport& viewport) override;
};

// The scene node over the roof of the last re-read; empty until the first.
extern SObject<LwWrap> roof_node;
// Lives from load to unload; no build is given it.
extern RoofStatistic roof_stat;

int Activate_w_ShinglesTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The press: the shared one, then test 1 and redraw 1 whatever the flags; answers 1.
int Downshingle(void* inst, st_LWToolEvent* event);
// The volumes re-read when the store is stale; shingles written when armed, with a preset that
// loads and at most SHINGLE_TOOL_MAX_POLYGONS polygons (more: an error message); test 0.
const char* Buildshingle(void* inst, st_MeshEditOp* op);
// The shingle part of a build, after the re-read.
void BuildShingleRoof(st_ShinglesData& d);
// The volumes emptied, the store reset, the tool disarmed; test 1.
void Endshingle(void* inst, int keep);

// ---- the panel (panelShingle.cpp) ----
LWXPanelID PanelShingle(void* inst);
void* GetShinglePanel(void* inst, unsigned long id);
int SetShinglePanel(void* inst, unsigned long id, void* value);
int PopCnt_preset_P(void* data);
const char* PopFnc_preset_P(void* data, int index);
int PopCnt_dir_P(void* data);
const char* PopFnc_dir_P(void* data, int index);
int PopCnt_ToolList(void* data);
const char* PopFnc_ToolList(void* data, int index);
void Btn_savePreset_P(LWXPanelID panel, int id);
void Btn_delPreset_P(LWXPanelID panel, int id);
void Btn_newlib_P(LWXPanelID panel, int id);
void Btn_dellib_P(LWXPanelID panel, int id);
void Btn_ToolList_Add(LWXPanelID panel, int id);
void Btn_ToolList_AddFence(LWXPanelID panel, int id);
void Btn_ToolList_AddColumn(LWXPanelID panel, int id);
void Btn_ToolList_Replace(LWXPanelID panel, int id);
void Btn_ToolList_Remove(LWXPanelID panel, int id);
// The form made last; null before and when the host made none.
extern LWXPanelID panelShingle;
