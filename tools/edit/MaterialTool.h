#pragma once
// The "Material Picker" server ("MENU_KELBO2018_Material"): an eyedropper for host surface
// names. In Pick mode a click on one polygon keeps its surface name; in Apply mode every clicked
// polygon gets that name. One store, a snap engine over it that is the scene's snap and holds the
// picked polygons as flat surfaces, and a surface pick tool (LwTool.h frame).

#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class PickSurfTool;

class st_MaterialData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // every element of the primary layer
  CSnap* snap = nullptr;           // over elements; its surfaces are what the tool picks
  PickSurfTool* tool = nullptr;    // "PickMode" 1 in Pick mode, 0 in Apply mode
  int mode = 0;                    // 0 Pick, 1 Apply
  Container<DynamicString<char>> names;  // the picked surface name: none or one

  st_MaterialData();
  ~st_MaterialData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  // Every element; the polygons become flat surfaces whose element is the source polygon.
  void ReadStores(st_MeshEditOp* op) override;
  // Pick: the single pick's surface name kept (none otherwise). Apply: the kept name set on
  // every picked polygon.
  void Compute(st_MeshEditOp* op) override;
  bool AltSkipsTool() override { return true; }
  const Ucs* EndUcs() override { return nullptr; }
  // "Apply: " or "Picked: " and the name at the centre of the zones.
  void DrawMore(Viewport& viewport) override;
  // The mode toggled: the tool's "PickMode" follows and its zones are emptied.
  void ToggleMode();
};

enum : unsigned long { MATERIAL_MODE = 0x8000, MATERIAL_NAME = 0x8001 };

int Activate_w_Material(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelMaterial(void* inst);
void* GetMaterial(void* inst, unsigned long id);
int SetMaterial(void* inst, unsigned long id, void* value);
// The pop-up of the record attached to the "Material" control: its names; null outside them.
int get_matpick_surfcount(void* data);
const char* get_matpick_surfname(void* data, int i);
