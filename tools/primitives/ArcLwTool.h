#pragma once
// The arc tool server ("MENU_KELBO2018_ArcTool"): the arc input over the host layer, writing an
// arc, a spiral or a helix as a curve, open, closed into a sector through the centre, or combined
// with the selected curves or polygons by the automatic booleans; with its numeric panel.

#include "geometry/curves/Curs.h"
#include "hostsdk/xpanel.h"
#include "math/VectorArray.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/LwTool.h"

class ArcTool;
class CSnap;
class GObj;
class LwElements;

class st_ArcData : public st_PrimCurData {
 public:
  ArcTool* tool = nullptr;

  // Every working object made and bound to the options; test 1.
  st_ArcData();

  BTool* ToolM() override;
  LwViewport& DownViewportM() override;
  // BuildArc.
  void Compute(st_MeshEditOp* op) override;
  // The dimensions the options ask for and, while in progress, the boolean marks.
  void DrawMore(Viewport& viewport) override;
  // Tells the user when the input ended without an arc to write.
  void EndMore() override;

  // The last build had input but no arc (no radius or no angle): nothing was written.
  bool unwritten = false;
};

inline constexpr const char* ARC_NOT_WRITTEN = "No arc was written: it has no radius or no angle.";

// The cut points the arc's last curve boolean left; lives from load to unload.
extern VectorArray<Vec3<double>, double> arc_cuts;

int Activate_w_ArcTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the arc, spiral or helix of the input, closed into a sector when
// the boolean asks for an area, written or combined with the layer's selection; test 0.
void BuildArc(st_ArcData& d, st_MeshEditOp* op);

LWXPanelID PanelArc(void* inst);
void* GetArc(void* inst, unsigned long id);
int SetArc(void* inst, unsigned long id, void* value);
