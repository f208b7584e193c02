#pragma once
// The "Scale snap" server ("MENU_KELBO2018_ScaleTool"): scales the host's selection of the
// primary layer about a snapped pivot, along the line to a snapped end point ("1D"), in the work
// plane ("2D") or in space ("3D"), by the vector tool's scale factor. A member of the older
// servers' frame (LwTool.h); its set-up, build, draw and numeric panel are here.

#include "tools/framework/VectorFrame.h"

class st_ScaleData : public VectorFrameData {
 public:
  // The vector tool in "Mode" 3 with the "1D", "2D" and "3D" buttons on "ScaleType".
  st_ScaleData();

  LwViewport& DownViewportM() override;
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  // With the tool phased, a direction handle and a frame: the selection scaled.
  void Compute(st_MeshEditOp* op) override;
  // The handles and, with "ScaleShowDist", the distance.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_ScaleTool(int version, HostGlobalFunc global, void* local, void* serverData);
