#pragma once
// The window tool server ("MENU_KELBO2018_WindowTool"): a rectangle drawn on a wall's face
// becomes a parametric window of the options' "Window", written into the layer, and the wall
// volume the rectangle lies on is drilled by the window's drill body. Each build measures the
// wall anew and makes a window object of its own for that build. The record follows the shared
// road of LwTool.h; its end is its own: the output store is emptied without its host ids
// and no work plane is kept.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class CutEdg;
class GObj;
class Polys;
class LwElements;
class RectTool;
class WindowObjOpt;

class st_WindowData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selected faces of the primary layer: written and drilled
  LwElements* in = nullptr;   // what the snap engine sees
  GObj* layer = nullptr;      // over out: its volumes are the walls
  CSnap* snap = nullptr;
  RectTool* tool = nullptr;

  // Every working object made and bound to the options; test 1.
  st_WindowData();
  // Stores first: no later destructor reaches them.
  ~st_WindowData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return layer; }
  // Both stores, the engine's topology and the layer's volumes with their UV maps.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The guides with the dimension switch, then the window materials while the rectangle is drawn.
  void DrawMore(Viewport& viewport) override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The options' "Window"; null without the options tree.
WindowObjOpt* WindowToolOpt();

int Activate_w_WindowTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The window written and the wall behind it drilled when both sizes pass the tolerance and the
// rectangle has started; test 0.
void BuildWindow(st_WindowData& d, st_MeshEditOp* op);
// The layer's geometry and the snap objects freed, the input store emptied, the output store
// emptied keeping nothing of the host, the tool reset and the options saved; test 1.
void EndWindow(void* inst, int keep);
// The same end for any tool that drills openings into the layer's walls.
void EndOpeningTool(LwToolData& d);
// The drill body subtracted from one wall volume of out: the cut host polygons removed, the
// result written in their place.
void DrillWallVolume(LwElements& out, CutEdg& wall, Polys& drill, double tolerance);

LWXPanelID PanelWindow(void* inst);
void* GetWindowPanel(void* inst, unsigned long id);
int SetWindowPanel(void* inst, unsigned long id, void* value);
int windowsize_popupcount(void* data);
const char* windowsize_popupname(void* data, int i);
int window_popupcount(void* data);
const char* window_popupname(void* data, int i);
extern LWXPanelID panelWindow;
