#pragma once
// The circle tool server ("MENU_KELBO2018_CircleTool"): the circle input over the host layer,
// writing the circle or ellipse as one closed curve, alone or combined with the selected curves
// or polygons by the automatic booleans. The record follows the shared tool-callback road of
// LwTool.h; the circle's own are activation, the build, the extra drawing and the numeric
// panel (panelCircle.cpp).

#include "geometry/curves/Curs.h"
#include "hostsdk/xpanel.h"
#include "math/VectorArray.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/LwTool.h"

class CSnap;
class CircTool;
class GObj;
class LwElements;
class LwViewport;

class st_CircleData : public st_PrimCurData {
 public:
  CircTool* tool = nullptr;

  // Every working object made; the input's mode copied once from the options; test 1.
  st_CircleData();

  BTool* ToolM() override;
  // BuildCircle.
  void Compute(st_MeshEditOp* op) override;
  // The input's helpers with the cylinder's dimension switch and, while in progress, the
  // boolean marks.
  void DrawMore(Viewport& viewport) override;
};

// The cut points the circle's last curve boolean left; lives from load to unload.
extern VectorArray<Vec3<double>, double> circ_cuts;

int Activate_w_CircleTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the circle or ellipse of a phased input with a radius, written or
// combined with the layer's selection by the boolean choice; test 0.
void BuildCircle(st_CircleData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelCircle.cpp) ----
LWXPanelID PanelCircle(void* inst);
void* GetCircle(void* inst, unsigned long id);
int SetCircle(void* inst, unsigned long id, void* value);
