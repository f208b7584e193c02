#pragma once
// The "Bool" server ("MENU_KELBO2018_BoolTool"): a press on a closed curve combines it with the
// other curves in the plane of the view; with curves off or no curve under the press, a press on
// a volume combines it with the other volumes. Each press is one committed edit. A smaller member
// of the older servers' frame (LwTool.h): one store, a snap engine over it that is also the
// combined object and never the scene's snap, no input tool.

#include <cstdint>

#include "mesh/cut/RtBool.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

class st_BoolData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected elements of the primary layer
  CSnap* snap = nullptr;           // over elements; picks and is combined
  uint8_t press = 0;               // a press waits for the build

  st_BoolData();
  ~st_BoolData() override;

  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
};

// The kernel's mode of the stored operation (0 add, 1 sub, 2 int): a damaged value is wrapped
// into the three, so that no press hands "off" or "cut" to the kernel, which would delete the
// picked curve or volume.
e_RTBOOL BoolToolMode(int operation);
int Activate_w_BoolTool(int version, HostGlobalFunc global, void* local, void* serverData);
