#pragma once
// The records of the line, arc, spiral and edge stair servers and their host panels. A record
// owns the host mesh it reads and writes, the snap engine over it and the input tool; the test
// code and redraw flag are LwToolData's. The panels address the record's fields by name.

#include "foundation/containers/SObject.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class AngleTool;
class ArcTool;
class CSnap;
class LwElements;
class NetTool;
class SegTool;
class Viewport;

// The stair servers' records: each owns what it holds and deletes it in the order made; a tool
// swapped in goes through Renew.
template <class T>
class StairServerData : public SnapStoreData {
 public:
  T* tool = nullptr;
  // The user typed the stair's height: it holds, and the step height follows it, until a step
  // height is typed.
  bool heightTyped = false;

  // The store, the engine over it, then the input tool bound to the options; test 1.
  StairServerData();
  BTool* ToolM() override;
  // The store re-read, then the engine's topology without surfaces.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The input's guides as the options' "Stairs" asks.
  void DrawMore(Viewport& viewport) override;
};

extern template class StairServerData<NetTool>;
extern template class StairServerData<ArcTool>;
extern template class StairServerData<AngleTool>;

using st_LineStairData = StairServerData<NetTool>;
using st_ArcStairData = StairServerData<ArcTool>;
using st_SpiralStairData = StairServerData<AngleTool>;

// The edge stair server's record: the tool picks the edges, one zone each.
class st_EdgToStairData : public SnapStoreData {
 public:
  SegTool* tool = nullptr;

  // The store, the engine and the edge tool with its ground-axis button; test 1.
  st_EdgToStairData();
  BTool* ToolM() override;
  CSnap* DrawnSnap() override { return nullptr; }
  bool AltSkipsTool() override { return true; }
  // The handles' values shown with the options' "ShowHeight".
  bool DrawsValues() override;
  // Every layer re-read into flat surfaces, on which the edges are picked.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The engine's geometry let go instead of its snap data alone.
  void EndMore() override;
};

// The servers' set-up of their input tools and their builds: nothing is written until the input
// is complete; test 0. The edge build ends the host edit, also when it writes nothing.
void IniStairTool(st_LineStairData& d);
void IniStairTool(st_ArcStairData& d);
void IniStairTool(st_SpiralStairData& d);
void BuildLineStair(st_LineStairData& d, st_MeshEditOp* op);
void BuildArcStair(st_ArcStairData& d, st_MeshEditOp* op);
void BuildSpiralStair(st_SpiralStairData& d, st_MeshEditOp* op);
void BuildEdgToStair(st_EdgToStairData& d, st_MeshEditOp* op);

int Activate_w_LineStairTool(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_ArcStairTool(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_SpiralStairTool(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_EdgToStairTool(int version, HostGlobalFunc global, void* local, void* serverData);

// The panels over "LWXPanel" (null when the host makes none) and their get and set callbacks,
// which take the record as instance: get answers the value shown or null, set answers 2 after a
// handled id and 0 for any other.
LWXPanelID PanelLineStair(void* inst);
void* GetLineStair(void* inst, unsigned long id);
int SetLineStair(void* inst, unsigned long id, void* value);
LWXPanelID PanelArcStair(void* inst);
void* GetArcStair(void* inst, unsigned long id);
int SetArcStair(void* inst, unsigned long id, void* value);
LWXPanelID PanelSpiralStair(void* inst);
void* GetSpiralStair(void* inst, unsigned long id);
int SetSpiralStair(void* inst, unsigned long id, void* value);
LWXPanelID PanelEdgToStair(void* inst);
void* GetEdgToStair(void* inst, unsigned long id);
int SetEdgToStair(void* inst, unsigned long id, void* value);
// The line panel's buttons: the record kept with "Delete last" closes its chain or deletes the
// chain's last point; test 1, nothing saved or redrawn.
void BtnLineStairCloseClickFunc(LWXPanelID panel, int id);
void BtnLineStairUndoClickFunc(LWXPanelID panel, int id);
