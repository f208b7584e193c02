#pragma once
// The fence server's record and its host panel: the polyline input, the fence and column shape
// libraries the panel's two browsers show, and the test code and redraw flag of LwToolData.

#include "foundation/containers/SObject.h"
#include "host/LwElements.h"
#include "host/LwTool.h"
#include "hostsdk/xpanel.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CSnap.h"
#include "tools/library/CShapeLibrary.h"

class st_FenceData : public LwToolData {
 public:
  SObject<LwElements> out;
  SObject<LwElements> in;
  SObject<CSnap> snap;
  SObject<NetTool> tool;
  SObject<CShapeLibrary> fenceLib;
  SObject<CShapeLibrary> columnLib;

  BTool* ToolM() override { return tool.object; }
  CSnap* SnapM() override { return snap.object; }
  LwElements* OutStore() override { return out.object; }
  LwElements* InStore() override { return in.object; }
};

// The fence panel: 25 controls over the options record, the polyline tool and the two libraries
// (browser 0 the fence library, browser 1 the column library); null when the host makes none.
LWXPanelID PanelFence(st_FenceData* data);
void* GetFence(st_FenceData* data, unsigned long id);
// 2 for a handled id (options saved, tool refreshed, rebuild and redraw asked), else 0.
int SetFence(st_FenceData* data, unsigned long id, void* value);
void BtnFenceCloseClickFunc(LWXPanelID panel, int id);
void BtnFenceUndoClickFunc(LWXPanelID panel, int id);
