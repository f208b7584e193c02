#pragma once
// The automatic roof tool server ("MENU_KELBO2018_AutoRoof"): the selection read from the layer,
// and at every build a hipped roof over its top outline by AutoRoofObj::AllocAutoRoof, written
// into the layer. The first press's view gives the ground axis. No input tool and no handles:
// the record keeps the road's test and redraw codes and fills its own press, drag, draw, event,
// build and end. The numeric panel is panelAutoRoof.cpp.

#include "host/LwTool.h"
#include "hostsdk/xpanel.h"

class AutoRoofObj;
class GObj;
class LwElements;

class st_AutoRoofData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selection is read into it, the roof written through it
  GObj* source = nullptr;          // the selection's curves and polygons
  AutoRoofObj* roof = nullptr;     // over the same store; holds the last footprint and roof
  int axis = 1;                    // a principal axis code: the roof's up direction
  int started = 0;                 // set by the first press, cleared by every reset

  // The store and both objects made and reset; test 1.
  st_AutoRoofData();
  // The store first, then the source and the roof.
  ~st_AutoRoofData() override;

  LwElements* OutStore() override { return elements; }
};

int Activate_w_AutoRoof(int version, HostGlobalFunc global, void* local, void* serverData);
// Not started again; the store and the source emptied.
void ResetAutoRoof(st_AutoRoofData& d);
int DownAutoRoof(void* inst, st_LWToolEvent* event);
void MoveAutoRoof(void* inst, st_LWToolEvent* event);
void DrawAutoRoof(void* inst, st_LWWireDrawAccess* access);
void EventAutoRoof(void* inst, int code);
// Nothing before the first press; else the selection re-read when stale, the roof computed and
// written (nothing, and the roof error shown, when it cannot be completed); test 0.
const char* BuildAutoRoof(void* inst, st_MeshEditOp* op);
void EndAutoRoof(void* inst, int keep);

// ---- the numeric panel (panelAutoRoof.cpp) ----
LWXPanelID PanelAutoRoof(void* inst);
void* GetAutoRoof(void* inst, unsigned long id);
int SetAutoRoof(void* inst, unsigned long id, void* value);
