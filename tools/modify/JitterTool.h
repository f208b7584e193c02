#pragma once
// The "Jitter Tool" server ("MENU_KELBO2018_JitterTool"): displaces the selected points, or the
// selected connected pieces, at random in the frame of a placed grid-array handle tool. Every
// build jitters the selection as read, the generator seeded anew, so the same settings give the
// same result. A member of the older servers' frame (LwTool.h).

#include "math/Vec.h"
#include "math/VectorArray.h"
#include "tools/framework/LwTool.h"

class ArrayTool;

class st_JitterData : public LwToolData {
 public:
  LwElements* selection = nullptr;  // the selected elements of the primary layer
  LwElements* scene = nullptr;      // what the snap engine sees
  GObj* obj = nullptr;              // over selection; its volumes are the pieces
  CSnap* snap = nullptr;            // over scene; the scene's current snap while the tool runs
  ArrayTool* tool = nullptr;        // "SizeHnd" off: a pivot and a frame only

  st_JitterData();
  ~st_JitterData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return selection; }
  LwElements* InStore() override { return scene; }
  GObj* LayerObj() override { return obj; }
  void ReadStores(st_MeshEditOp* op) override;
  // Once the tool is placed: the selection jittered in its frame.
  void Compute(st_MeshEditOp* op) override;
  // The frame's axes and, in Objects mode with "Show Object pivot", the pivots.
  void DrawMore(Viewport& viewport) override;
  void EndMore() override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The pivots of the last jitter's pieces, for the draw.
VectorArray<Vec3<double>, double>& JitterPivots();

enum : unsigned long {
  JITTER_SEED = 0x8000,
  JITTER_GEOMETRY = 0x8001,
  JITTER_RANDOM = 0x8002,
  JITTER_CLEAR = 0x8003,
  JITTER_MOVE_MAX = 0x8004,
  JITTER_MOVE_MIN = 0x8005,
  JITTER_ROT_MAX = 0x8006,
  JITTER_ROT_MIN = 0x8007,
  JITTER_SCALE_MAX = 0x8008,
  JITTER_SCALE_MIN = 0x8009,
  JITTER_PIVOT = 0x800a,
  JITTER_RESTRICT = 0x800b,
  JITTER_AXIS = 0x800c,
  JITTER_SHOW_PIVOT = 0x800d,
};

int Activate_w_JitterTool(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelJitter(void* inst);
void* GetJitter(void* inst, unsigned long id);
int SetJitter(void* inst, unsigned long id, void* value);
// Zero move and rotation, 100 % scale; the panel redrawn, test 1; nothing saved.
void BtnClearJitterFunc(LWXPanelID panel, int id);
