#pragma once
// The "Extrude" server ("MENU_KELBO2018_Extrude"): thickens the layer's picked surfaces and
// polygons, each zone of the pick tool by the distance of its handle; the solids replace the
// picked surfaces. The layer's polygon selection becomes the picks whenever the layer changes.
// A member of the older servers' frame (LwTool.h).

#include "tools/framework/VectorFrame.h"

class ExtrSurfTool;

class st_ExtrudeData : public InPlaceFrameData<ExtrSurfTool> {
 public:
  const char* surfName[2] = {"Default", "Default"};

  // The tool's "Grouping" linked with the options'; test 1.
  st_ExtrudeData();

  void ReadStores(st_MeshEditOp* op) override;
  // BuildExtrude.
  void Compute(st_MeshEditOp* op) override;
  // The options' "ShowDim".
  bool DrawsValues() override;
};

int Activate_Extrude(int version, HostGlobalFunc global, void* local, void* serverData);
// Every zone with a non-zero distance extruded in place of its surfaces; the host edit finished
// (also without zones); test 0.
void BuildExtrude(st_ExtrudeData& d, st_MeshEditOp* op);
