#pragma once
// The floor tool server ("MENU_KELBO2018_FloorTool"): the selected walls or closed curves read
// from the layer, and at every build a floor (or ceiling) slab laid under (or over) them by
// FloorObj::AllocFloor with the options' settings. The first press's view gives the up
// direction; a drag edits the offset and the thickness live. No input tool and no handles: the
// record keeps the road's test and redraw codes and fills its own press, drag, draw, event,
// build and end. The numeric panel is panelFloor.cpp.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class FloorObj;
class GObj;
class LwElements;

class st_FloorData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selection is read into it, the floor written through it
  GObj* source = nullptr;          // the selection's curves and polygons
  FloorObj* floor = nullptr;       // over the same store; holds the last outline and slabs
  double pressOffset = 0;
  double pressThickness = 0;
  int groundAxis = 1;  // a principal view axis: the floor's up direction
  int active = 0;      // set by the first press, cleared by every reset

  // The store and both objects made and reset; test 1.
  st_FloorData();
  // The store first, then the source and the floor.
  ~st_FloorData() override;

  LwElements* OutStore() override { return elements; }
};

int Activate_w_FloorTool(int version, HostGlobalFunc global, void* local, void* serverData);
// Inactive again; the store and both objects emptied.
void ResetFloor(st_FloorData& d);
int DownFloor(void* inst, st_LWToolEvent* event);
void MoveFloor(void* inst, st_LWToolEvent* event);
void DrawFloor(void* inst, st_LWWireDrawAccess* access);
void EventFloor(void* inst, int code);
// Nothing while inactive (test unchanged); else the selection re-read when stale, the floor
// computed and written; test 0.
const char* BuildFloor(void* inst, st_MeshEditOp* op);
void EndFloor(void* inst, int keep);

// ---- the numeric panel (panelFloor.cpp) ----
LWXPanelID PanelFloor(void* inst);
void* GetFloor(void* inst, unsigned long id);
int SetFloor(void* inst, unsigned long id, void* value);
