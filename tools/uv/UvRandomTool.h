#pragma once
// The Uv Random tool server ("MENU_KELBO2018_UvRandom"): every connected piece of the layer's
// selected faces gets its own random offset, rotation and scale of its UVs in the host's current
// UV map, drawn anew at every build within the ranges of the options' "RandUV". It has no handles
// and draws nothing; the random change of one piece is shared with the random UV utility.

#include "foundation/containers/DynamicArray.h"
#include "hostsdk/xpanel.h"
#include "mesh/UVMap.h"
#include "tools/framework/LwTool.h"

class GObj;
class LwElements;

// The half-widths of the random change of one piece.
struct s_RandUvRanges {
  double posU = 0, posV = 0, rotate = 0, scale = 0;
};

// The options' "RandUV" values; all 0 without the options.
s_RandUvRanges RandUvOptRanges();

// Changes the UV values the listed polygons use, each once: four draws of the random seam, in
// the order U offset, V offset, rotation, scale, taken within +-range about 0 (about 1 for the
// scale, never below 0); the offset first, then the turn and the scale about the UV origin.
void RandomizePieceUv(UVMapD& map, const DynamicArray<int>& pols, const s_RandUvRanges& ranges);

class st_UvRandData : public LwToolData {
 public:
  LwElements* store = nullptr;  // the layer's selected faces: read and written
  GObj* object = nullptr;       // over the store: its pieces with their UV maps

  // The store and the object made; test 1.
  st_UvRandData();
  ~st_UvRandData() override;

  LwElements* OutStore() override { return store; }
  GObj* LayerObj() override { return object; }
  // The selected faces; of every active layer when the snap options' "SNAP" and "BG LAYERS" are
  // both on.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildRand.
  void Compute(st_MeshEditOp* op) override;
};

int Activate_UvRandom(int version, HostGlobalFunc global, void* local, void* serverData);
// One build: each piece carrying the host's current map changed and its UVs written; test 0.
void BuildRand(st_UvRandData& d, st_MeshEditOp* op);

// ---- the callbacks the server does its own way ----
int DownRand(void* inst, st_LWToolEvent* event);
int AdjustRand(void* inst, st_LWToolEvent* event, int i);
void EventRand(void* inst, int code);
LWXPanelID PanelUvRand(void* inst);
void* GetSpray(void* inst, unsigned long id);
int SetSpray(void* inst, unsigned long id, void* value);
