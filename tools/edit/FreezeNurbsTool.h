#pragma once
// The "Freeze Nurbs" server ("MENU_KELBO2018_FreezeNurbsTool"): freezes the selection's NURBS
// surfaces into polygons and its curves that are not polylines into polylines, both with the
// options' "Nurbs Divisions"; it converts at activation and again after each press or panel
// change. A member of the older servers' frame (LwTool.h) without tool, snap or document
// object.

#include "tools/framework/LwTool.h"

class LwElements;

class st_FreezeNurbsData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selection of the primary layer
  int build = 1;              // the build converts only while 1

  st_FreezeNurbsData();
  ~st_FreezeNurbsData() override;

  LwElements* OutStore() override { return out; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
};

// "Nurbs Divisions" of the options record, taken into 1..1024.
int FreezeNurbsDivisions();

int Activate_w_FreezeNurbsTool(int version, HostGlobalFunc global, void* local, void* serverData);
