#pragma once
// The "Move snap" server ("MENU_KELBO2018_MoveTool"): moves the host's selection of the primary
// layer by a vector snapped with two clicks (pivot, then end point), or writes a row of copies
// when the input tool's clone child asks for them. The first member of the older servers' frame
// (LwTool.h); what is the move's own is here: its record, the build, the end's clone reset
// and the numeric panel.

#include "tools/framework/LwTool.h"

class CSnap;
class GObj;
class LwElements;
class LwViewport;
class VectorTool;

class st_MoveData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selected elements of the primary layer; moved by the build
  LwElements* in = nullptr;   // what the snap engine sees
  GObj* obj = nullptr;        // over out
  CSnap* snap = nullptr;      // over in; the scene's current snap while the tool runs
  VectorTool* tool = nullptr;  // "Mode" 1 (an arrow), its clone child enabled

  // Every working object made and the tool bound to the options; test 1.
  st_MoveData();

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
  // The move's own, made at its first press and kept until the program unloads.
  LwViewport& DownViewportM() override;
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  // BuildMove.
  void Compute(st_MeshEditOp* op) override;
  // The arrow and, with "MoveShowDist", the distance.
  void DrawMore(Viewport& viewport) override;
  // "Cloned" 0 and "Count" 1: every edit starts as a plain move.
  void EndMore() override;

  // The copies a build writes: the clone child's "Count" when "Enabled" and "Cloned" are both
  // on, else 0 (the selection itself moves).
  int CloneCount() const;
};

int Activate_w_MoveTool(int version, HostGlobalFunc global, void* local, void* serverData);
// With a pivot, a direction handle and a positive "Dist": the stored selection moved by the
// vector (or copied along it by "ModifySegFull"); test 0.
void BuildMove(st_MoveData& d, st_MeshEditOp* op);
