#pragma once
// The "Offset" server ("MENU_KELBO2018_OffsetTool"): moves picked curve segments and polygon
// edges sideways by the distance of their handles, on one side or on both, in place. The layer's
// selected segments and edges become picks whenever the layer changes. A member of the older
// servers' frame (LwTool.h); the build finishes the host edit itself.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class SegTool;

class st_OffsetData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // read and written
  CSnap* snap = nullptr;           // over elements, the scene's snap; also the object holding the layer
  SegTool* tool = nullptr;

  // test 1.
  st_OffsetData();
  ~st_OffsetData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  CSnap* DrawnSnap() override { return nullptr; }
  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  // BuildOffset.
  void Compute(st_MeshEditOp* op) override;
  bool AltSkipsTool() override { return true; }
  // The options' "Show Distance".
  bool DrawsValues() override;
  const Ucs* EndUcs() override { return nullptr; }
};

int Activate_w_OffsetTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The picked curves and edges offset in place of their sources; the host edit finished (also
// with nothing to offset); test 0.
void BuildOffset(st_OffsetData& d, st_MeshEditOp* op);

LWXPanelID PanelOffset(void* inst);
void* GetOffset(void* inst, unsigned long id);
int SetOffset(void* inst, unsigned long id, void* value);
// Turns the options' flip value over; no control of the form reaches it.
void BtnOffsetFlipFunc(LWXPanelID panel, int cid);
