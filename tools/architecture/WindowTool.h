#pragma once
// The window tool server ("MENU_KELBO2018_WindowTool"): a rectangle drawn on a wall's face
// becomes a parametric window of the options' "Window", written into the layer, and the wall
// volume the rectangle lies on is drilled by the window's drill body. Each build measures the
// wall anew and makes a window object of its own for that build. The record follows the shared
// road of LwTool.h; its end is the openings' own (tools/architecture/OpeningTool.h).

#include "tools/architecture/OpeningTool.h"

class WindowObjOpt;

class st_WindowData : public st_OpeningData {
 public:
  // Every working object made and bound to the options; test 1.
  st_WindowData();

  void Compute(st_MeshEditOp* op) override;
  // The guides with the dimension switch, then the window materials while the rectangle is drawn.
  void DrawMore(Viewport& viewport) override;
  // Tells the user when the window was written without the opening its drill mode asks for.
  void EndMore() override;

  // The last build wrote the window but found no wall to drill (a face looking away, no volume).
  bool undrilled = false;
};

inline constexpr const char* WINDOW_NOT_DRILLED = "No wall to drill: the window was written without an opening.";

// The options' "Window"; null without the options tree.
WindowObjOpt* WindowToolOpt();

int Activate_w_WindowTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The window written and the wall behind it drilled when both sizes pass the tolerance and the
// rectangle has started; test 0.
void BuildWindow(st_WindowData& d, st_MeshEditOp* op);
// The server's end callback: the openings' end (EndOpening); test 1.
void EndWindow(void* inst, int keep);

LWXPanelID PanelWindow(void* inst);
void* GetWindowPanel(void* inst, unsigned long id);
int SetWindowPanel(void* inst, unsigned long id, void* value);
int windowsize_popupcount(void* data);
const char* windowsize_popupname(void* data, int i);
int window_popupcount(void* data);
const char* window_popupname(void* data, int i);
extern LWXPanelID panelWindow;
