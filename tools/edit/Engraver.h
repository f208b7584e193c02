#pragma once
// The "Engraver" server ("MENU_KELBO2018_EngraverTool"): the selected quads split into plates,
// each engraved with the current one-dimensional library preset along its lines of points, raised
// or sunk along the plate's normals by an offset the user drags. A member of the older servers'
// frame (LwTool.h) in the host's plain callback style.

#include <cstdint>

#include "math/Vec.h"
#include "tools/edit/EngraverPlates.h"
#include "tools/framework/LwTool.h"

class CShapeLibrary;
class GObj;
class LwElements;
struct st_LWToolEvent;

// A clickable quad of a plate cell.
struct st_HREGION {
  Vec3<double>* corners;  // four
  int32_t n;
};

class st_EngraverData : public LwToolData {
 public:
  LwElements* store = nullptr;  // the layer
  GObj* obj = nullptr;          // over store; its polygons are the quads
  CShapeLibrary* lib = nullptr;
  st_HREGION* regions = nullptr;
  int32_t* regionPlates = nullptr;
  int32_t regionCount = 0;
  double* offsets = nullptr;       // per plate; 0 leaves the plate alone
  double* pressOffsets = nullptr;  // the offsets at the last press
  int32_t* directions = nullptr;   // 1: the pattern runs up the point columns, 0: along the rows
  int32_t* flips = nullptr;        // 1: the pattern mirrored
  int32_t plateCount = 0;
  int32_t selected = -1;  // -1: every plate
  st_PLATE* plates = nullptr;
  int32_t platesBuilt = 0;
  int32_t repeats = 1;
  int32_t active = 0;

  st_EngraverData();
  ~st_EngraverData() override;

  LwElements* OutStore() override { return store; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void EndMore() override;
  const Ucs* EndUcs() override { return nullptr; }
};

// Plates, regions and per-plate values made from the layer object's polygons when none exist.
void allocEngraverHandles(st_EngraverData& d);
void freeEngraverHandles(st_EngraverData& d);
void refreshProfileHREGION(st_EngraverData& d);
// The selected plate's offset (or every plate's) set so the pattern keeps its proportions;
// nothing without a preset that loads.
void refreshOffsetWithFixedShape(st_EngraverData& d);
void resetEngraver(st_EngraverData& d);

// The region under the event, or -1; depth gets the depth that decided it. pAxis is the scene
// event's principal axis, cam the camera position of a perspective view.
int isSnapHREGION(const st_HREGION* regions, int count, const st_LWToolEvent& event, int pAxis,
                  const Vec3<double>& cam, double* depth);

void BtnEngraverRotate90(st_EngraverData& d);
void BtnEngraverRatio(st_EngraverData& d);

LWXPanelID PanelEngraver(void* inst);
void* GetEngraver(void* inst, unsigned long id);
int SetEngraver(void* inst, unsigned long id, void* value);

int Activate_w_EngraverTool(int version, HostGlobalFunc global, void* local, void* serverData);
