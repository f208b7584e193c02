#pragma once
// The line tool server ("MENU_KELBO2018_LineTool"): the chain input over the host layer, writing
// the chain as a polyline, a NURBS curve on its points or a cubic curve through them, alone or
// combined with the selected curves or polygons by the automatic booleans; with its numeric panel
// (panelLine.cpp).

#include "geometry/curves/Curs.h"
#include "hostsdk/xpanel.h"
#include "math/VectorArray.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/LwTool.h"

class CSnap;
class GObj;
class LwElements;
class NetTool;

class st_LineData : public st_PrimCurData {
 public:
  NetTool* tool = nullptr;

  // Every working object made and bound to the options, published in line; test 1.
  st_LineData();
  // line cleared; the working objects go with the record, the curve sets after the tool.
  ~st_LineData() override;

  BTool* ToolM() override;
  // BuildLine.
  void Compute(st_MeshEditOp* op) override;
  // The chain's helpers and, while in progress, the boolean marks.
  void DrawMore(Viewport& viewport) override;
};

// The record of the active line tool; null when none is active.
extern st_LineData* line;
// The cut points the line's last curve boolean left; lives from load to unload.
extern VectorArray<Vec3<double>, double> line_cuts;

int Activate_w_LineTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the line from the chain, closed by the lock or the boolean choice,
// written or combined with the layer's selection; test 0.
void BuildLine(st_LineData& d, st_MeshEditOp* op);

// ---- the numeric panel (panelLine.cpp) ----
LWXPanelID PanelLine(void* inst);
void* GetLine(void* inst, unsigned long id);
int SetLine(void* inst, unsigned long id, void* value);
// The "Close" and "Delete last" buttons: the record stored on the panel under 0x8803.
void BtnLineCloseClickFunc(LWXPanelID panel, int id);
void BtnLineUndoClickFunc(LWXPanelID panel, int id);
