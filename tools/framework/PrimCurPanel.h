#pragma once
// What the numeric panels of the curve tools share: the tag value helpers, the controls of the
// sketch colour, the boolean choice, the work area's polygon switch and the freeze error, and
// the rows and hints every panel derives from its control list (PanelRows.h).

#include <cstdint>

#include "foundation/containers/SMaster.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/PanelRows.h"

class Cell;
class CircTool;
class GObj;
class RectTool;
class Tag;

enum : unsigned long {
  PRIM_ID_SKETCH_COLOR = AutoBool_cur::PANEL_SKETCH_COLOR,
  PRIM_ID_BOOL_GEOMETRY = AutoBool_cur::PANEL_BOOL_GEOMETRY,
  PRIM_ID_BOOL_MODE = AutoBool_cur::PANEL_BOOL_MODE,
  PRIM_ID_POLYGON = AutoBool_cur::PANEL_POLYGON,
  PRIM_ID_FREEZE_ERR = AutoBool_cur::PANEL_FREEZE_ERR,
};

// The integer (or enumeration) a tag holds; null / 0 without.
int* PanelIntOf(Tag* t);
int PanelIntVal(const Tag* t);
// Stores v through the tag, which marks it changed; false without an integer there.
bool PanelStoreInt(Tag* t, int v);
// The double of a double-kind tag value; null without.
double* PanelDblOf(Tag* t);
// The pixel size of the scene event's viewport, or the size of a view-less event.
double PanelEventPixSize();
// Stores v as the options' "max freeze error", raised to at least a tenth of pixSize; false
// without the options tree.
bool PanelStoreFreezeErr(double v, double pixSize);

// The live value of a shared control, or null; handled false for any other id. The freeze
// error shows only with a boolean mode on polygons and with freezeShown.
void* PrimCurPanelGet(unsigned long id, AutoBool_cur& boolean, GObj& layer, bool freezeShown, bool& handled);
// The change of a shared control; false for any other id.
bool PrimCurPanelSet(unsigned long id, const void* value, AutoBool_cur& boolean);

// ---- the size presets of a rectangle input's panel, over the record its slot holds ----

// The view panel of a rectangle input: slot follows the tool's size record (when that is a
// popup cell), then the host's panel functions, kept in glv, make the panel of controls and
// describe it by data, get and set; null when the host makes none.
LWXPanelID OpenRectSizePanel(SSlave<Cell>& slot, RectTool& tool, const st_XPControl* controls,
                             const st_XPData* data, XPGetFunc get, XPSetFunc set);
// Entry *i of the slot's presets chosen (nothing without i or a record); the tool's "Size"
// marked changed either way.
void ChooseRectSize(SSlave<Cell>& slot, RectTool& tool, const int* i);
// The popup's entry count and names; none without a record.
int RectSizeCount(SSlave<Cell>& slot);
const char* RectSizeName(SSlave<Cell>& slot, int i);
// The tool's size record's tag i as the panel's double; null without a record.
double* RectSizeValue(RectTool& tool, int i);

// ---- the circle input's controls ----

enum e_CircInputControl { CIRC_INPUT_CENTER, CIRC_INPUT_RADIUS_A, CIRC_INPUT_RADIUS_B };
// What a control shows: the centre handle in work-plane coordinates, the radii while the input
// is phased (B only for an ellipse); null without.
void* CircInputPanelGet(CircTool& tool, e_CircInputControl control);
// A user's entry: the centre carried into the world (the input marked changed), or a radius.
void CircInputPanelSet(CircTool& tool, e_CircInputControl control, const void* value);

// The program's sketch colour names, null-ended.
extern const char* const kPanelSketchItems[];
