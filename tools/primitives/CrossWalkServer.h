#pragma once
// The crosswalk server ("MENU_KELBO2018_CrossWalk"): a pedestrian crossing laid between the two
// handles of a vector input (start, end) in one of six styles, as outline curves or polygons.
// With "Align To Sidewalk" the crossing's ends follow the edges the handles were last snapped
// to. The record follows the shared road of LwTool.h; its own parts are here: the adjust
// that records the edge directions, the build, the sidewalk lines and the panel.

#include "math/Vec.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class VectorTool;

class st_CrossWalkData : public LwToolData {
 public:
  LwElements* store =
      nullptr;  // the primary layer (every active one with background snapping): snapped and written
  CSnap* snap = nullptr;       // over store; the scene's engine
  VectorTool* tool = nullptr;  // "Mode" 2: pivot = start, direction handle = end
  Vec3<double> startDir;       // the edge the start was last snapped to; zero: none
  Vec3<double> endDir;         // the same for the end

  st_CrossWalkData();
  ~st_CrossWalkData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return store; }
  LwElements* InStore() override { return store; }
  void ReadStores(st_MeshEditOp* op) override;
  // BuildCrossWalk.
  void Compute(st_MeshEditOp* op) override;
  // The guides, the dimensions and the sidewalk lines.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_CrossWalk(int version, HostGlobalFunc global, void* local, void* serverData);
// The frame's adjust, then the dragged handle's edge direction from the snap.
int AdjustCrossWalk(void* inst, st_LWToolEvent* event, int i);
// With both handles, the crossing laid over a temporary object on the store; test 0.
void BuildCrossWalk(st_CrossWalkData& d, st_MeshEditOp* op);

LWXPanelID PanelCrossWalk(void* inst);
void* GetCrossWalk(void* inst, unsigned long id);
int SetCrossWalk(void* inst, unsigned long id, void* value);
