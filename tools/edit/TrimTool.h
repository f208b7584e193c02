#pragma once
// The "Trim" server ("MENU_KELBO2018_TrimTool"): a press on a selected curve cuts the piece under
// it away at its crossings with the other curves, in the plane of the view, and keeps the edit.
// A smaller member of the older servers' frame (LwTool.h): one store, a snap engine over it
// that is also the trimmed object and never the scene's snap, no input tool.

#include <cstdint>

#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

class st_TrimData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected elements of the primary layer
  CSnap* snap = nullptr;           // over elements; picks and is trimmed
  uint8_t click = 0;               // a press waits for the build

  st_TrimData();
  ~st_TrimData() override;

  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void EndMore() override { click = 0; }
};

int Activate_w_TrimTool(int version, HostGlobalFunc global, void* local, void* serverData);
