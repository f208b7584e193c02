#pragma once
// The "Extrude" server ("MENU_KELBO2018_Extrude"): thickens the layer's picked surfaces and
// polygons, each zone of the pick tool by the distance of its handle; the solids replace the
// picked surfaces. The layer's polygon selection becomes the picks whenever the layer changes.
// A member of the older servers' frame (LwTool.h).

#include "tools/framework/LwTool.h"

class CSnap;
class ExtrSurfTool;
class LwElements;

class st_ExtrudeData : public LwToolData {
 public:
  LwElements* store = nullptr;  // read and written
  CSnap* snap = nullptr;        // over store; also the object holding the layer's geometry
  ExtrSurfTool* tool = nullptr;
  const char* surfName[2] = {"Default", "Default"};

  // The tool's "Grouping" linked with the options'; test 1.
  st_ExtrudeData();
  ~st_ExtrudeData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  CSnap* DrawnSnap() override { return nullptr; }
  LwElements* OutStore() override { return store; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  // BuildExtrude.
  void Compute(st_MeshEditOp* op) override;
  bool AltSkipsTool() override { return true; }
  // The options' "ShowDim".
  bool DrawsValues() override;
  const Ucs* EndUcs() override { return nullptr; }
};

int Activate_Extrude(int version, HostGlobalFunc global, void* local, void* serverData);
// Every zone with a non-zero distance extruded in place of its surfaces; the host edit finished
// (also without zones); test 0.
void BuildExtrude(st_ExtrudeData& d, st_MeshEditOp* op);
