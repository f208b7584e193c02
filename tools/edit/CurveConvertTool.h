#pragma once
// The "Convert Curvs" server ("MENU_KELBO2018_CurveConvert"): at every build converts the curves
// of the selection into NURBS curves (mode 0), host curves (mode 1) or chains of two-point
// polygons (mode 2), sampling with the options' division count; the sampled points are drawn.
// A member of the older servers' frame (LwTool.h) without mouse input.

#include "math/Vec.h"
#include "math/VectorArray.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

class st_CurveConvert : public LwToolData {
 public:
  LwElements* elements = nullptr;  // read from the layer and written back
  CSnap* snap = nullptr;           // over elements; holds the layer's NURBS curves

  st_CurveConvert();
  ~st_CurveConvert() override;

  LwElements* OutStore() override { return elements; }
  CSnap* DrawnSnap() override { return snap; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
};

// Every point the last build sampled.
extern VectorArray<Vec3<double>, double> draw_cur_points;

// The options' "Segment Divisions" (at least 1) and "Conversion Mode".
int CurveConvertDivisions();
int CurveConvertMode();

int Activate_w_CurveConvert(int version, HostGlobalFunc global, void* local, void* serverData);
