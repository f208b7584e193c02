#pragma once
// The box tool server ("MENU_KELBO2018_BoxTool"): the rectangle input over the host layer
// building a box, a pyramid, an extruded 2D library shape or a 3D library shape fitted into the
// rectangle and its depth, written alone or with the polygon booleans against the layer's
// selection. The record follows the shared road of LwTool.h; the box's own are activation,
// the build, the extra drawing and the numeric panel (panelBox.cpp).

#include "foundation/containers/SMaster.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/framework/ToolSubCells.h"

class CSnap;
class CShapeLibrary;
class Cell;
class GObj;
class LwElements;
class RectTool;

class st_BoxData : public st_PrimPolData {
 public:
  RectTool* tool = nullptr;      // the record's input
  CShapeLibrary* lib = nullptr;  // one block per kind: box and pyramid previews, 2D and 3D shapes

  // Every working object made and bound to the options, the library between the snap engine and
  // the input; test 1.
  st_BoxData();
  // The library first, its loading stopped while the stores still stand; then the shared record.
  ~st_BoxData() override;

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
