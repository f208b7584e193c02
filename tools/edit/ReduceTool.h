#pragma once
// The "Reduce" server ("MENU_KELBO2018_Reduce"): while it runs every build merges the layer's
// straight curve segments that continue each other and reduces the selected polygons and surfaces
// as face surfaces. A smaller member of the older servers' frame (LwTool.h): one store over
// every element of the primary layer, the layer object over it, no snap engine or input tool.

#include <cstdint>

#include "tools/framework/LwTool.h"

class LwElements;

class st_ReduceData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // every element of the primary layer
  GObj* obj = nullptr;             // over elements
  int32_t run = 1;                 // builds reduce while 1: from activation or a press to the end

  st_ReduceData();
  ~st_ReduceData() override;

  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override { return obj; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void EndMore() override { run = 0; }
};

int Activate_w_Reduce(int version, HostGlobalFunc global, void* local, void* serverData);
