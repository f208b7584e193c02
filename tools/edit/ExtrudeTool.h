#pragma once
// The "Extrude Tool" server ("MENU_KELBO2018_ExtrudeTool"): sweeps the layer's selected curves,
// polygons and surfaces along a vector dragged with the vector tool into sheets and capped
// solids, polygons or NURBS, with UV maps when asked. A member of the older servers' frame
// (host/LwTool.h); the host edit is left to the host.

#include "host/LwTool.h"

class CSnap;
class GObj;
class LwElements;
class VectorTool;

class st_ExtrudeToolData : public LwToolData {
 public:
  LwElements* out = nullptr;   // the selected elements of the primary layer; replaced by the build
  LwElements* in = nullptr;    // what the snap engine sees
  GObj* obj = nullptr;         // over out
  CSnap* snap = nullptr;       // over in; the scene's current snap while the tool runs
  VectorTool* tool = nullptr;  // "Mode" 2

  st_ExtrudeToolData();
  ~st_ExtrudeToolData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  CSnap* DrawnSnap() override { return nullptr; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
  void ReadStores(st_MeshEditOp* op) override;
  // BuildExtrude.
  void Compute(st_MeshEditOp* op) override;
  // The vector's guides, with distances by the options' "Show Dimension".
  void DrawMore(Viewport& viewport) override;
  const Ucs* EndUcs() override { return nullptr; }
};

int Activate_w_ExtrudeTool(int version, HostGlobalFunc global, void* local, void* serverData);
// With a pivot, a direction and a positive "Dist": the layer object extruded along the vector;
// test 0.
void BuildExtrude(st_ExtrudeToolData& d, st_MeshEditOp* op);
