#pragma once
// The "Boolean 2D" server ("MENU_KELBO2018_Boolean2DTool"): every build cuts the selected curves
// at their crossings, self-crossings too, and keeps every piece or only the outlines the pieces
// bound; the crossings are drawn. It builds at activation and after each panel change and takes
// no mouse input. A smaller member of the older servers' frame (LwTool.h): one store, the
// layer object over it, no snap engine or input tool.

#include "math/Vec.h"
#include "math/VectorArray.h"
#include "tools/framework/LwTool.h"

class LwElements;

class st_Boolean2DData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected elements of the primary layer
  GObj* obj = nullptr;             // over elements
  VectorArray<Vec3<double>, double> cutPoints;  // the crossings of the last build

  st_Boolean2DData();
  ~st_Boolean2DData() override;

  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override { return obj; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
  void EndMore() override { cutPoints.Reset(); }
};

// The threshold a build works with: the stored one in custom mode, else a hundredth of a pixel.
double Boolean2DThreshold();
void BtnSetBoolean2DViewportThreshold(LWXPanelID panel, int cid);
int Activate_w_Boolean2DTool(int version, HostGlobalFunc global, void* local, void* serverData);
