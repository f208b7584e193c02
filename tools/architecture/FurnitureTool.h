#pragma once
// The furniture tool server ("MENU_KELBO2018_FurnitureTool"): a piece of the furniture library
// fitted into a drawn rectangle and the rectangle tool's depth, written as polygons or as one
// shape instance. The record follows the shared road of LwTool.h; its end is its own: the
// store is emptied without its host ids and no work plane is kept.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CShapeLibrary;
class CSnap;
class LwElements;
class RectTool;

// Its store is snapped (every active layer with background snapping) and written; the snap
// engine over it is the scene's.
class st_FurnitureData : public SnapStoreData {
 public:
  RectTool* tool = nullptr;     // the footprint
  CShapeLibrary* lib = nullptr; // on the options' furniture library block; the tool's only shape source

  // Every working object made and bound to the options; test 1.
  st_FurnitureData();

  BTool* ToolM() override;
  LwElements* OutStore() override { return elements; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The guides with the dimension switch, then the materials while the rectangle is drawn.
  void DrawMore(Viewport& viewport) override;
  const Ucs* EndUcs() override { return nullptr; }
};

int Activate_w_FurnitureTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The current shape fitted into the rectangle's frame when both sizes pass the tolerance; test 0.
void BuildFurniture(st_FurnitureData& d, st_MeshEditOp* op);
// The snap objects freed, the store emptied keeping nothing of the host, the tool reset and the
// options saved; test 1.
void EndFurniture(void* inst, int keep);

LWXPanelID PanelFurniture(void* inst);
void* GetFurniture(void* inst, unsigned long id);
int SetFurniture(void* inst, unsigned long id, void* value);
extern LWXPanelID panelFurniture;
