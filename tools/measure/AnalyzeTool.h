#pragma once
// The Analyze tool: marks the weak spots of the layer's curves in the viewports, either both ends
// of every open curve or only the ends that meet no other curve (where a chain of curves fails to
// close). A mark is a short stroke from the end into the curve. It never changes the mesh.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

struct st_AnalyzeData : LwToolData {
  LwElements* lwElements;
  CSnap* snap;  // over lwElements; holds the layer's curves, never the scene's current snap

  st_AnalyzeData();
  ~st_AnalyzeData() override;
  LwElements* OutStore() override { return lwElements; }
  GObj* LayerObj() override;
  // Every element of the primary layer, then the engine's curves and topology.
  void ReadStores(st_MeshEditOp* op) override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The panel's value id.
enum : unsigned long { ANALYZE_SHOW_PROBLEM = 0x8000 };

// The tolerance of the ends that meet: a hundredth of the pixel size of the last press's
// viewport, or of the default pixel size before any press.
double AnalyzeTolerance();

int Activate_w_AnalyzeTool(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelAnalyze(void* inst);
void* GetAnalyze(void* inst, unsigned long vid);
int SetAnalyze(void* inst, unsigned long vid, void* value);
