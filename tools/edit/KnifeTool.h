#pragma once
// The "Knife Tool" server ("MENU_KELBO2018_KnifeTool"): cuts the selection's curves and polygons
// along a line snapped with two clicks and, with the cut options' side blades on, along pairs of
// parallel lines on both sides. A member of the older servers' frame (LwTool.h); its own
// are the record, the island loops the curves are cut within, the build, the blade preview and
// the numeric panel.

#include "tools/framework/VectorFrame.h"

class Curs;

// The vector tool's "Mode" is 4.
class st_KnifeData : public VectorFrameData {
 public:
  // Every working object made and the tool bound to the options; test 1.
  st_KnifeData() : VectorFrameData(4) {}

  // The knife draws no snap result.
  CSnap* DrawnSnap() override { return nullptr; }
  // The frame's read, but the layer object's curves and volumes with UVs, then the island loops.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildKnife.
  void Compute(st_MeshEditOp* op) override;
  // The vector's helpers and the side blades' preview.
  void DrawMore(Viewport& viewport) override;
  // The knife leaves no work plane in the scene.
  const Ucs* EndUcs() override { return nullptr; }
};

int Activate_w_KnifeTool(int version, HostGlobalFunc global, void* local, void* serverData);
// With a direction handle: the layer cut along the knife line and its blades; test 0.
void BuildKnife(st_KnifeData& d, st_MeshEditOp* op);
// The island loops of the layer's curves the knife cuts within; kept for the library's lifetime.
Curs& KnifeIslandLoops();
