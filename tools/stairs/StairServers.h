#pragma once
// The records of the line, arc, spiral and edge stair servers and their host panels. A record
// owns the host mesh it reads and writes, the snap engine over it and the input tool; the test
// code and redraw flag are LwToolData's. The panels address the record's fields by name.

#include "foundation/containers/SObject.h"
#include "host/LwTool.h"
#include "hostsdk/xpanel.h"

class AngleTool;
class ArcTool;
class CSnap;
class LwElements;
class NetTool;
class SegTool;

// The stair servers' records: each owns what it holds and deletes it in field order.
template <class T>
class StairServerData : public LwToolData {
 public:
  LwElements* elements = nullptr;
  CSnap* snap = nullptr;
  T* tool = nullptr;

  StairServerData() = default;
  ~StairServerData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* InStore() override { return elements; }
};

extern template class StairServerData<NetTool>;
extern template class StairServerData<ArcTool>;
extern template class StairServerData<AngleTool>;

using st_LineStairData = StairServerData<NetTool>;
using st_ArcStairData = StairServerData<ArcTool>;
using st_SpiralStairData = StairServerData<AngleTool>;

// The edge stair server's record: the tool picks the edges, one zone each.
class st_EdgToStairData : public LwToolData {
 public:
  SObject<LwElements> elements;
  SObject<CSnap> snap;
  SObject<SegTool> tool;

  st_EdgToStairData();
  ~st_EdgToStairData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap.object; }
  LwElements* InStore() override { return elements.object; }
};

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
