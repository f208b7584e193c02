#pragma once
// The "Divide" server ("MENU_KELBO2018_CurDivide"): every build divides each segment of every
// selected curve into "Count" curves of equal length and subdivides the selected surfaces by the
// count. A smaller member of the older servers' frame (LwTool.h): one store over the
// selection, the layer object over it, no snap engine, input tool or mouse callbacks.

#include "tools/framework/LwTool.h"

class LwElements;

class st_CurDivideData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected elements of the primary layer
  GObj* obj = nullptr;             // over elements

  st_CurDivideData();
  ~st_CurDivideData() override;

  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override { return obj; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
};

int Activate_w_CurDivide(int version, HostGlobalFunc global, void* local, void* serverData);
