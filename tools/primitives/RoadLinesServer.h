#pragma once
// The road lines server ("MENU_KELBO2018_RoadLines"): the selected curves of the primary layer
// turned into road markings, a single or a double line of solid, dashed, dotted or dash-dotted
// stripes, written as closed outline curves in place of the curves. It has no mouse input: every
// change of its panel rebuilds the markings. The record follows the shared road of LwTool.h
// with the mouse slots cleared; its engine is not the scene's.

#include "tools/framework/LwTool.h"

class CSnap;
class GObj;
class LwElements;

class st_RoadLinesData : public LwToolData {
 public:
  LwElements* store = nullptr;  // the selected curves of the primary layer; receives the markings
  CSnap* curves = nullptr;      // over store: the object holding the selected curves
  int built = 0;                // 1 from the first build to the end

  st_RoadLinesData();
  ~st_RoadLinesData() override;

  LwElements* OutStore() override { return store; }
  LwElements* InStore() override { return store; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  // BuildRoadLines.
  void Compute(st_MeshEditOp* op) override;
  // The sketch surfaces' colours.
  void DrawMore(Viewport& viewport) override;
  // The built flag cleared.
  void EndMore() override { built = 0; }
};

int Activate_w_RoadLines(int version, HostGlobalFunc global, void* local, void* serverData);
// The selected curves taken out of the layer and their markings written; test 0.
void BuildRoadLines(st_RoadLinesData& d, st_MeshEditOp* op);

LWXPanelID PanelRoadLines(void* inst);
void* GetRoadLines(void* inst, unsigned long id);
int SetRoadLines(void* inst, unsigned long id, void* value);
