#pragma once
// The roof tool servers "MENU_KELBO2018_RoofRectangleTool", "MENU_KELBO2018_RoofLineTool" and
// "MENU_KELBO2018_RoofCircleTool": a rectangle, chain or circle input over the host layer, and a
// gabled, hipped, side or pointed roof over it written into the layer or added to its closed
// solids ("Unify"). The records follow the polygon primitives' frame on the road of
// LwTool.h; each adds its input, build, extra drawing and numeric panel (panelRoof*.cpp).

#include <cstdint>
#include <initializer_list>

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimPolTool.h"

class CircTool;
class NetTool;
class PanelHints;
class RectTool;
class Roof;
class RoofOpt;
class Tag;
struct st_UV_OPTIONS;

// The stores read for a build: the snapping store and the output store's selected faces.
class st_RoofToolData : public st_PrimPolData {
 public:
  void ReadStores(st_MeshEditOp* op) override;
};

class st_RoofRectangleData : public st_RoofToolData {
 public:
  RectTool* tool = nullptr;
  // The input bound to the rectangle options and the roof's "OrientHV", its buttons; test 1.
  st_RoofRectangleData();
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
};

class st_RoofLineData : public st_RoofToolData {
 public:
  NetTool* tool = nullptr;
  st_RoofLineData();
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
};

class st_RoofCircleData : public st_RoofToolData {
 public:
  CircTool* tool = nullptr;
  st_RoofCircleData();
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_RoofRectangleTool(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_RoofLineTool(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_RoofCircleTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The builds of one host edit; each sets test 0.
void BuildRoofRectangle(st_RoofRectangleData& d, st_MeshEditOp* op);
void BuildRoofLine(st_RoofLineData& d, st_MeshEditOp* op);
void BuildRoofCircle(st_RoofCircleData& d, st_MeshEditOp* op);

// ---- shared by the three ----

// The options' "Roof"; null without the options.
RoofOpt* RoofToolOpt();
Tag* RoofToolOptTag(int i);
// Tag i of the options' "RectRoof", "LineRoof", "NGonRoof".
Tag* RectRoofOptTag(int i);
Tag* LineRoofOptTag(int i);
Tag* NGonRoofOptTag(int i);
// The UV options the roof tools build with (a zero record without the options).
st_UV_OPTIONS& RoofToolUv();
// The type buttons "gab", "hip", "side" in row 1 (columns 1 to 3) and the "add" toggle at
// (addRow, addCol); types false: the toggle alone.
void AddRoofToolButtons(BTool& tool, bool types, int addRow, int addCol);
// The roof mapped from frame (when given) written into the layer, added to its closed solids
// with "Unify".
void WriteRoofTool(Roof& roof, const CSys<double>* frame, CsTool& tool, GObj& layer, double tolerance);

// ---- the numeric panels (panelRoof*.cpp) ----
LWXPanelID PanelRoofRectangle(void* inst);
void* GetRoofRectangle(void* inst, unsigned long id);
int SetRoofRectangle(void* inst, unsigned long id, void* value);
int rectroofsize_popupcount(void* data);
const char* rectroofsize_popupname(void* data, int i);
LWXPanelID PanelRoofLine(void* inst);
void* GetRoofLine(void* inst, unsigned long id);
int SetRoofLine(void* inst, unsigned long id, void* value);
void BtnRoofLineCloseClickFunc(LWXPanelID panel, int id);
void BtnRoofLineUndoClickFunc(LWXPanelID panel, int id);
LWXPanelID PanelRoofCircle(void* inst);
void* GetRoofCircle(void* inst, unsigned long id);
int SetRoofCircle(void* inst, unsigned long id, void* value);

// The controls the three panels share: sketch colour, surface, the roof's type and slopes, and
// the UV block (sizeBack: a negative size entered is 0 also in the panel's value). Get: handled
// false for another id; set: false for another id.
void* RoofPanelGet(unsigned long id, bool& handled);
bool RoofPanelSet(unsigned long id, void* value, bool sizeBack);
// A control and its item list.
struct s_RoofPanelItems {
  unsigned long id;
  const char* const* items;
};
// The hints of a roof form: the surface popup, the sketch colour list and the item lists.
PanelHints& RoofPanelHints(PanelHints& hints, std::initializer_list<s_RoofPanelItems> items);
