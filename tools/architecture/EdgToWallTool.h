#pragma once
// The edge-to-wall tool: edges of the layer picked with the segment tool, a ground viewport
// chosen with a viewport-axis button or the panel. It has no server record (nothing registers it
// with the host) and its build writes nothing: turning the picks into walls is not part of it.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class SegTool;

class st_EdgToWallData : public SnapStoreData {
 public:
  SegTool* tool = nullptr;

  // The store, the engine and the segment tool with its viewport-axis button; test 1.
  st_EdgToWallData();

  BTool* ToolM() override;
  CSnap* DrawnSnap() override { return nullptr; }
  bool AltSkipsTool() override { return true; }
};

int Activate_w_EdgToWall(int version, HostGlobalFunc global, void* local, void* serverData);
// A drag without the alternate flag moves the segment tool; with it, nothing.
int AdjustEdgToWall(void* inst, st_LWToolEvent* event, int i);
void UpEdgToWall(void* inst, st_LWToolEvent* event);
// Every layer re-read into flat surfaces when stale; no geometry; the edit ends kept; test 0.
const char* BuildEdgToWall(void* inst, st_MeshEditOp* op);

LWXPanelID PanelEdgToWall(void* inst);
void* GetEdgToWall(void* inst, unsigned long id);
int SetEdgToWall(void* inst, unsigned long id, void* value);
