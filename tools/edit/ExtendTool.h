#pragma once
// The "Extend" server ("MENU_KELBO2018_ExtendTool"): a press near the end of a selected curve
// lengthens that end by a line up to the next curve, in the plane of the view, and the host
// accepts the edit at once. A smaller member of the older servers' frame (LwTool.h): one
// store, a snap engine over it that is also the extended object and never the scene's snap.

#include <cstdint>

#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

class st_ExtendData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected elements of the primary layer
  CSnap* snap = nullptr;           // over elements; picks and is extended
  int32_t click = 0;               // a press or the activation event arms the build

  st_ExtendData();
  ~st_ExtendData() override;

  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void EndMore() override;
};

void resetExtend(st_ExtendData* d);
int Activate_w_ExtendTool(int version, HostGlobalFunc global, void* local, void* serverData);
