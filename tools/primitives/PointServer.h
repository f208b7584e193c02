#pragma once
// The point tool server ("MENU_KELBO2018_PointTool"): one point placed with a press, dragged or
// typed, then written into the curves and polygon edges of the primary layer it lands on, or
// alone where nothing passes through it. The record follows the shared road of LwTool.h;
// the point's own parts are here: its stores and engines, the build, the cross and the panel.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class PointTool;

class st_PointData : public LwToolData {
 public:
  LwElements* layerIn = nullptr;  // every element of the primary layer; receives the result
  LwElements* snapIn = nullptr;   // what the scene's snapping sees
  CSnap* layerSnap = nullptr;     // over layerIn: picks under the point and inserts it
  CSnap* snap = nullptr;          // over snapIn: the scene's engine
  PointTool* tool = nullptr;

  st_PointData();
  ~st_PointData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return layerIn; }
  LwElements* InStore() override { return snapIn; }
  // Both stores and both engines' topologies.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildPoint.
  void Compute(st_MeshEditOp* op) override;
  // The cross at the point.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_PointTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The point inserted at the handle into what the layer engine picks there, or written alone.
void BuildPoint(st_PointData& d, st_MeshEditOp* op);
// The engines emptied, the stores emptied, the point dropped, the options saved; test 1.
void EndPoint(void* inst, int keep);

LWXPanelID PanelPoint(void* inst);
void* GetPoint(void* inst, unsigned long id);
int SetPoint(void* inst, unsigned long id, void* value);
