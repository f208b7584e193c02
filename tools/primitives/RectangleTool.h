#pragma once
// The rectangle tool server ("MENU_KELBO2018_RectangleTool"): the rectangle input over the host
// layer, writing the rectangle or a library shape stretched into it as a closed curve, alone or
// combined with the selected curves or polygons by the automatic booleans. The
// record follows the shared tool-callback road of LwTool.h; what is the rectangle's own is
// here: activation, the build, the extra drawing and the numeric panel (panelRectangle.cpp).

#include "foundation/containers/SMaster.h"
#include "geometry/curves/Curs.h"
#include "hostsdk/xpanel.h"
#include "math/VectorArray.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/LwTool.h"

class CSnap;
class CShapeLibrary;
class Cell;
class GObj;
class LwElements;
class LwViewport;
class RectTool;

class st_RectangleData : public st_PrimCurData {
 public:
  RectTool* tool = nullptr;
  CShapeLibrary* lib = nullptr;

  // Every working object made and bound to the options, taken in the order they go: the
  // layer's, the tool, the curve sets and the library; test 1.
  st_RectangleData();

  BTool* ToolM() override;
  // The rectangle server's own, made at its first press and kept until the program unloads.
  LwViewport& DownViewportM() override;
  // BuildRectangle.
  void Compute(st_MeshEditOp* op) override;
  // The rectangle's guides and, while in progress, the boolean marks.
  void DrawMore(Viewport& viewport) override;
};

// The cut points the rectangle's last curve boolean left; lives from load to unload.
extern VectorArray<Vec3<double>, double> rect_cuts;

int Activate_w_RectangleTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the rectangle or library shape, written or combined with the
// layer's selection by the boolean choice; test 0.
void BuildRectangle(st_RectangleData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelRectangle.cpp) ----
LWXPanelID PanelRectangle(void* inst);
void* GetRectangle(void* inst, unsigned long id);
int SetRectangle(void* inst, unsigned long id, void* value);
int rectsize_popupcount(void* data);
const char* rectsize_popupname(void* data, int i);
// The size preset cell the size popup lists; set by the panel, empty from load to unload.
extern SSlave<Cell> rect_sizeSL;
