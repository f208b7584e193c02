#pragma once
// The "Curvs To Surf" server ("MENU_KELBO2018_CursToSurfTool"): the layer's curves lying in one
// principal plane are cut at their crossings, grouped into outer loops with their inner loops and
// turned into planar polygons with UVs or flat NURBS surfaces. It converts at activation and
// again after each press or panel change. A member of the older servers' frame (LwTool.h)
// whose snap engine only reads the layer: it is not made the scene's snap.

#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

class st_CursToSurfData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // every element of the primary layer's selection
  CSnap* snap = nullptr;           // over elements; its curves are converted
  int build = 1;                   // the build converts only while 1

  st_CursToSurfData();
  ~st_CursToSurfData() override;

  LwElements* OutStore() override { return elements; }
  CSnap* DrawnSnap() override { return snap; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_CursToSurfTool(int version, HostGlobalFunc global, void* local, void* serverData);
