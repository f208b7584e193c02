#pragma once
// The "Rotate snap" server ("MENU_KELBO2018_RotTool"): turns the host's selection of the primary
// layer by the angle of the angle input tool about the K axis of the tool's frame, or writes a
// circular row of copies when the tool's clone child asks for them. A member of the older
// servers' frame (LwTool.h); its record, build, draw and numeric panel are here.

#include "tools/framework/LwTool.h"

class AngleTool;
class CSnap;
class GObj;
class LwElements;
class LwViewport;

class st_RotData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selected elements of the primary layer; turned by the build
  LwElements* in = nullptr;   // what the snap engine sees
  GObj* obj = nullptr;        // over out
  CSnap* snap = nullptr;      // over in
  AngleTool* tool = nullptr;  // "Mode" 0, its clone child enabled

  // Every working object made and the tool bound to the options; test 1.
  st_RotData();
  // In field order: no later destructor reaches a store.
  ~st_RotData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
  LwViewport& DownViewportM() override;
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  // With the tool phased, a finite angle other than 0 and a frame: the selection turned (or
  // copied around by "ModifySegFull").
  void Compute(st_MeshEditOp* op) override;
  // The centre, the arms, the arc and, with "RotShowAng", the angle.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_RotTool(int version, HostGlobalFunc global, void* local, void* serverData);
