#pragma once
// The box tool server ("MENU_KELBO2018_BoxTool"): the rectangle input over the host layer
// building a box, a pyramid, an extruded 2D library shape or a 3D library shape fitted into the
// rectangle and its depth, written alone or with the polygon booleans against the layer's
// selection. The record follows the shared road of host/LwTool.h; the box's own are activation,
// the build, the extra drawing and the numeric panel (panelBox.cpp).

#include "foundation/containers/SMaster.h"
#include "host/LwTool.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/ToolSubCells.h"

class CSnap;
class CShapeLibrary;
class Cell;
class GObj;
class LwElements;
class RectTool;

class st_BoxData : public LwToolData {
 public:
  LwElements* out = nullptr;     // the edited layer: its selected elements; receives the result
  LwElements* snapIn = nullptr;  // what the snap engine sees
  GObj* layer = nullptr;         // over out: the selection the booleans act on
  CSnap* snap = nullptr;
  RectTool* tool = nullptr;
  CShapeLibrary* lib = nullptr;  // one block per kind: box and pyramid previews, 2D and 3D shapes
  AutoBool_pol boolean;

  // Every working object made and bound to the options; test 1.
  st_BoxData();
  // Stores first: none of the later destructors reaches a store.
  ~st_BoxData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return snapIn; }
  GObj* LayerObj() override { return layer; }
  void ReadStores(st_MeshEditOp* op) override;
  // BuildBox.
  void Compute(st_MeshEditOp* op) override;
  // The rectangle's guides and, with a valid preset, the library's surface colours.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_BoxTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the body of the kind in the phased rectangle (both sizes above the
// build tolerance), written or combined with the layer's selection; test 0.
void BuildBox(st_BoxData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelBox.cpp) ----
LWXPanelID PanelBox(void* inst);
void* GetBox(void* inst, unsigned long id);
int SetBox(void* inst, unsigned long id, void* value);
int boxsize_popupcount(void* data);
const char* boxsize_popupname(void* data, int i);
// The size preset cell the size popup lists; set by the panel, empty from load to unload.
extern SSlave<Cell> box_sizeSL;
