#pragma once
// The "Mirror snap" server ("MENU_KELBO2018_MirrorTool"): writes the mirror image of the host's
// selection of the primary layer in the plane through two snapped points upright on the work
// plane; with "MirrorClone" off the selection itself is then removed. A member of the older
// servers' frame (LwTool.h) whose layer object is the clone operations object.

#include "tools/framework/LwTool.h"

class Clone;
class CSnap;
class LwElements;
class LwViewport;
class VectorTool;

class st_MirrorData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selected elements of the primary layer; mirrored by the build
  LwElements* in = nullptr;   // what the snap engine sees
  Clone* obj = nullptr;       // over out, without a shape library
  CSnap* snap = nullptr;      // over in
  VectorTool* tool = nullptr;  // "Mode" 4

  st_MirrorData();

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override;
  LwViewport& DownViewportM() override;
  // The stores and the snap engine as the frame reads them, then the object's polygons alone.
  void ReadStores(st_MeshEditOp* op) override;
  // With both handles apart: the image written and, with "MirrorClone" 0, the selection removed.
  void Compute(st_MeshEditOp* op) override;
  // The handles; never a distance.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_MirrorTool(int version, HostGlobalFunc global, void* local, void* serverData);
