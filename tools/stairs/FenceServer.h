#pragma once
// The fence server's record and its host panel: the polyline input, the fence and column shape
// libraries the panel's two browsers show, and the test code and redraw flag of LwToolData.

#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/library/CShapeLibrary.h"

class Polys;
class Viewport;

class st_FenceData : public LwToolData {
 public:
  // Owned, and deleted in the order made: the output store first, then the input store, the
  // snap engine, the chain tool and the two libraries; none of the later destructors reaches a
  // store.
  LwElements* out = nullptr;
  LwElements* in = nullptr;
  CSnap* snap = nullptr;
  NetTool* tool = nullptr;
  CShapeLibrary* fenceLib = nullptr;
  CShapeLibrary* columnLib = nullptr;

  // The working objects made and bound to the options; test 1. A record without them (as the
  // panel's tests make) is left as it is.
  void Make();

  BTool* ToolM() override { return tool; }
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  // The input store re-read, then the engine's topology without UVs.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The chain's guides as the options ask; while drawing, the shapes' colours into the host's
  // surfaces of their names.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_FenceTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The fence of the chain written into the host's layer in world; test 0, also when nothing was
// written.
void BuildFence(st_FenceData& d, st_MeshEditOp* op);
// Every point of chain (tool coordinates, cs the tool's frame) moved along K onto the polygon of
// polys that the line through it along K meets highest; points that meet none stay.
void ProjectChainToTerrain(VectorArray<Vec4<double>, double>& chain, const CSys<double>& cs, Polys& polys,
                           double tol);

// The fence panel: 25 controls over the options record, the polyline tool and the two libraries
// (browser 0 the fence library, browser 1 the column library); null when the host makes none.
LWXPanelID PanelFence(st_FenceData* data);
void* GetFence(st_FenceData* data, unsigned long id);
// 2 for a handled id (options saved, tool refreshed, rebuild and redraw asked), else 0.
int SetFence(st_FenceData* data, unsigned long id, void* value);
void BtnFenceCloseClickFunc(LWXPanelID panel, int id);
void BtnFenceUndoClickFunc(LWXPanelID panel, int id);
