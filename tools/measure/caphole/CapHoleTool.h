#pragma once
// The cap hole tool: each build reads the primary layer into the legacy snapshot, finds one
// hole, merges it into loops and caps them; the viewports show the hole, the loops with the
// normals of their neighbours and the open edges; a panel holds the settings and the counts.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

struct st_MH;

struct st_CAPHOLETOOLDATA : LwToolData {
  int active = 0;   // 0: the build, the drawing and the counts do nothing
  int dirty = 0;
  int noData = 0;   // 1: nothing of the snapshot or the search may be drawn
  st_MH* mh = nullptr;  // taken zeroed with calloc

  ~st_CAPHOLETOOLDATA() override;

  // The panel's value callbacks.
  static void* Get(void* inst, unsigned long vid);
  static int Set(void* inst, unsigned long vid, void* value);
};

// The "LWXPanel" functions, kept at activation.
extern const st_LWXPanelFuncs* xpanf;

int Activate_w_CapHoleTool(int version, HostGlobalFunc global, void* local, void* serverData);

void CapHoleDone(void* inst);
void CapHoleWrite(void* inst, st_LWWireDrawAccess* access);
int CapHoleDirty(void* inst);
void CapHoleEvent(void* inst, int code);
int CapHoleDown(void* inst, st_LWToolEvent* event);
const char* CapHoleBuild(void* inst, st_MeshEditOp* op);
int CapHoleTest(void* inst);
void CapHoleEnd(void* inst, int keep);
LWXPanelID PanelCHT(void* inst);
void BtnCHTdefault(LWXPanelID panel, int cid);
// The merge distances cleared and the surface "Default"; the options stay.
void setDefChtd(st_CAPHOLETOOLDATA* tool);
