#pragma once
// The "Extrude Tool" server ("MENU_KELBO2018_ExtrudeTool"): sweeps the layer's selected curves,
// polygons and surfaces along a vector dragged with the vector tool into sheets and capped
// solids, polygons or NURBS, with UV maps when asked. A member of the older servers' frame
// (LwTool.h); the host edit is left to the host.

#include "tools/framework/VectorFrame.h"

// The vector tool's "Mode" is 2.
class st_ExtrudeToolData : public VectorFrameData {
 public:
  st_ExtrudeToolData() : VectorFrameData(2) {}

  CSnap* DrawnSnap() override { return nullptr; }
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
