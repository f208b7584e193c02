#pragma once
// The automatic roof tool server ("MENU_KELBO2018_AutoRoof"): the selection read from the layer,
// and at every build a hipped roof over its top outline by AutoRoofObj::AllocAutoRoof, written
// into the layer. The first press's view gives the ground axis. No input tool and no handles:
// the record keeps the road's test and redraw codes and fills its own press, drag, draw, event,
// build and end. The numeric panel is panelAutoRoof.cpp.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class AutoRoofObj;
class GObj;
class LwElements;

// What the automatic and extended roof tools share: the selection read from the layer, the
// ground axis of the first press, and their press, drag, event and end.
class st_RoofSelData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selection is read into it, the roof written through it
  GObj* source = nullptr;          // the selection's curves and polygons
  int axis = 1;                    // a principal axis code: the roof's up direction
  int started = 0;                 // set by the first press, cleared by every reset

  LwElements* OutStore() override { return elements; }
};

class st_AutoRoofData : public st_RoofSelData {
 public:
  AutoRoofObj* roof = nullptr;  // over the same store; holds the last footprint and roof

  // The store and both objects made and reset; test 1.
  st_AutoRoofData();
  // The store first, then the source and the roof.
  ~st_AutoRoofData() override;
};

// Not started again; the store and the source emptied.
void ResetRoofSel(st_RoofSelData& d);
int DownRoofSel(void* inst, st_LWToolEvent* event);
void MoveRoofSel(void* inst, st_LWToolEvent* event);
void EventRoofSel(void* inst, int code);
void EndRoofSel(void* inst, int keep);
// Once started: the selection re-read when stale; true when it holds a polygon (or, with
// curvesCount, a curve) and the store's write phase began on the build wrap.
bool BeginRoofSelBuild(st_RoofSelData& d, st_MeshEditOp* op, bool curvesCount);

int Activate_w_AutoRoof(int version, HostGlobalFunc global, void* local, void* serverData);
void DrawAutoRoof(void* inst, st_LWWireDrawAccess* access);
// Nothing before the first press; else the selection re-read when stale, the roof computed and
// written (nothing, and the roof error shown, when it cannot be completed); test 0.
const char* BuildAutoRoof(void* inst, st_MeshEditOp* op);
// The callbacks of a roof tool over the selection: build and draw its own, the rest shared.
int ActivateRoofSelTool(st_LWMeshEditTool& record, const char* (*build)(void*, st_MeshEditOp*),
                        void (*draw)(void*, st_LWWireDrawAccess*));

// ---- the numeric panels (panelAutoRoof.cpp) ----
enum : unsigned long { ROOF_ID_SURFACE = 0x8402, ROOF_ID_GROUND = 0x8403 };
// The value of the surface or the ground viewport; null for any other id.
void* GetRoofSelValue(st_RoofSelData& d, unsigned long id);
// The surface chosen or the ground axis set as GroundAxisCode reads it; false for any other id.
bool SetRoofSelValue(st_RoofSelData& d, unsigned long id, const void* value);
// A roof panel of the control and data rows, with the surface popup and the ground viewport's
// items and divider as hints.
LWXPanelID MakeRoofSelPanel(const st_XPControl* controls, const st_XPData* data, XPGetFunc get, XPSetFunc set);

LWXPanelID PanelAutoRoof(void* inst);
void* GetAutoRoof(void* inst, unsigned long id);
int SetAutoRoof(void* inst, unsigned long id, void* value);
