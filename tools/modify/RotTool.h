#pragma once
// The rotate server of the older servers' frame (LwTool.h), in two rows: "Rotate snap"
// ("MENU_KELBO2018_RotTool") turns the host's selection of the primary layer by the angle of the
// angle input tool about the K axis of the tool's frame, or writes a circular row of copies when
// the tool's clone child asks for them; "Radial Clone" (tools/clone/CopyServers.h) always writes
// the copies, its depth raising each, its inputs bound to the clone options. One record, build,
// draw and numeric panel serve both; the record's kind holds what differs.

#include "tools/framework/LwTool.h"

class AngleTool;
class CSnap;
class GObj;
class LwElements;
class LwViewport;

class st_RotData : public LwToolData {
 public:
  enum e_Kind { ROTATE, RADIAL_CLONE };

  LwElements* out = nullptr;  // the selected elements of the primary layer; turned by the build
  LwElements* in = nullptr;   // what the snap engine sees
  GObj* obj = nullptr;        // over out
  CSnap* snap = nullptr;      // over in
  AngleTool* tool = nullptr;  // "Mode" 0
  const e_Kind kind;

  // Every working object made, the tool in "Mode" 0. ROTATE: its clone child enabled, the tool
  // bound to the options and test 1; RADIAL_CLONE leaves the binding to the kind's record.
  explicit st_RotData(e_Kind k = ROTATE);

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
  LwViewport& DownViewportM() override;
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  // With the tool phased, a finite angle other than 0 and a frame: the selection turned (or
  // copied around by "ModifySegFull"); RADIAL_CLONE refreshes the tool first and raises each
  // copy by the depth in "3D".
  void Compute(st_MeshEditOp* op) override;
  // The centre, the arms, the arc and, with "RotShowAng", the angle.
  void DrawMore(Viewport& viewport) override;
  // The clone child's "Count" when "Enabled" and "Cloned" are on, else 0.
  int CloneCount() const;
};

// The numeric panel of a rotate record, its rows those of the record's kind.
LWXPanelID RotPanel(void* inst);
// The two kinds' panels: "Rotate snap"'s and "Radial Clone"'s rows; both read and write through
// GetRot and SetRot, which answer by the record's kind.
LWXPanelID PanelRot(void* inst);
LWXPanelID PanelRadialClone(void* inst);

int Activate_w_RotTool(int version, HostGlobalFunc global, void* local, void* serverData);
