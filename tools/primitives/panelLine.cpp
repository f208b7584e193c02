// The line tool's numeric panel: the sketch colour, the boolean choice, the work area's polygon
// switch, the kind of line with its smooth ends, freeze error and degree, the chain's lock and
// buttons, the current point, its position and weight, the last segment, and the drawing switches.
#include <cstdint>
#include <string_view>

#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/primitives/LineTool.h"

namespace line_panel_detail {

using namespace chain_panel;

// The sketch colour, boolean, polygon and freeze error ids go unchanged to d.boolean, so they must
// be the numbers it knows. The ids are not in display order: the weight, 0x8808, stands before the
// distance, 0x8806, in the table.
enum : unsigned long {
  LN_SKETCH_COLOR = 0x8400,
  LN_BOOL_GEOMETRY = 0x8406,
  LN_BOOL_MODE = 0x8407,
  LN_POLYGON = 0x8000,
  LN_MODE = 0x8001,
  LN_SMOOTH_ENDS = 0x8002,
  LN_FREEZE_ERR = 0x8409,
  LN_DEGREE = 0x8003,
  LN_LOCKED = 0x8800,
  LN_AUTO_LOCK = 0x8801,
  LN_CLOSE = 0x8802,
  LN_DELETE_LAST = 0x8803,
  LN_POINT_INDEX = 0x8804,
  LN_POSITION = 0x8805,
  LN_WEIGHT = 0x8808,
  LN_DISTANCE = 0x8806,
  LN_ANGLE = 0x8807,
  LN_SHOW_ID = 0x8021,
  LN_SHOW_DIST = 0x8022,
  LN_SHOW_ANG = 0x8023,
  LN_SHOW_WI = 0x8024,
};

// Counts the controls without the closing zero row. LineDataRows loops to this number, so it must
// match the rows above that last one.
constexpr int kLineControls = 21;
const st_XPControl kLineControlRows[kLineControls + 1] = {
    {LN_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {LN_BOOL_GEOMETRY, "Boolean Geometry", "iChoice"},
    {LN_BOOL_MODE, "Boolean Mode", "iChoice"},
    {LN_POLYGON, "Polygon", "iBoolean"},
    {LN_MODE, "Mode", "iChoice"},
    {LN_SMOOTH_ENDS, "Spline Smooth Ends", "iBoolean"},
    {LN_FREEZE_ERR, "max freeze error", "distance"},
    {LN_DEGREE, "max curve degree", "integer"},
    {LN_LOCKED, "Locked", "iBoolean"},
    {LN_AUTO_LOCK, "Auto Lock", "iBoolean"},
    {LN_CLOSE, "Close", "vButton"},
    {LN_DELETE_LAST, "Delete last", "vButton"},
    {LN_POINT_INDEX, "Point Index", "integer"},
    {LN_POSITION, "Position", "distance3"},
    {LN_WEIGHT, "Weight", "float"},
    {LN_DISTANCE, "Distance", "distance"},
    {LN_ANGLE, "Angle", "angle"},
    {LN_SHOW_ID, "Show Point Index", "iBoolean"},
    {LN_SHOW_DIST, "Show Distance", "iBoolean"},
    {LN_SHOW_ANG, "Show Angle", "iBoolean"},
    {LN_SHOW_WI, "Show Weight", "iBoolean"},
    {0, nullptr, nullptr},
};

// The data rows: "distance", "distance3", "float" and "vButton" keep their class, the angle is a
// float, the rest integers.
const st_XPData* LineDataRows() {
  // The rows are made on the first call and then reused, so the pointer returned stays valid. The
  // struct carries the array out of the lambda.
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kLineControls + 1];
    } d{};
    // The loop must stop before the closing row: its class is null, and a string_view cannot be
    // made from a null pointer. The matching data row stays zero from d{}.
    for (int i = 0; i < kLineControls; ++i) {
      const st_XPControl& c = kLineControlRows[i];
      // A string_view makes the comparisons below compare the text, where plain char pointers
      // would compare addresses.
      const std::string_view k = c.ctrlClass;
      const char* type = k == "distance" || k == "distance3" || k == "float" || k == "vButton" ? c.ctrlClass
                         : k == "angle"                                                        ? "float"
                                                                                               : "integer";
      d.r[i] = {c.cid, c.label, type};
    }
    return d;
  }();
  return rows.r;
}

const char* const kLnGeometryItems[] = {"curves", "polygons", nullptr};
const char* const kLineBoolItems[] = {"off", "add", "sub", "int", "cut", nullptr};
// The places are the modes tested in GetLine: 0 is "Line", 1 is "Curve" and 2 is "Spline".
const char* const kLineModeItems[] = {"Line", "Curve", "Spline", nullptr};

st_LineData& LineOf(void* inst) { return *static_cast<st_LineData*>(inst); }

// The pixel size of the scene's view event, or a fixed fallback while there is no scene. GetLine
// and SetLine both pass it to d.boolean, so reading and writing use the same source.
double LinePixSize() {
  const LwScene* s = lw_scene.object;
  return s ? s->event.PixSize() : BEvent::kNoViewPixSize;
}

int LineMode() { return TagIntV(LineOptTag(LineObjOpt::TAG_MODE)); }

// Finds the tool data from a panel, for the button callbacks. PanelLine stores it under
// LN_DELETE_LAST, and that one slot serves the Close button too. The result is null without a
// panel, the host's panel functions or getData.
st_LineData* LineOfPanel(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  return xp && xp->getData && panel ? static_cast<st_LineData*>(xp->getData(panel, LN_DELETE_LAST)) : nullptr;
}

}  // namespace line_panel_detail

// Gives the panel a pointer to the value behind a control, or null when the present mode has no
// use for it. The mode is read afresh on each call, so a change of mode shows at the next read.
void* GetLine(void* inst, unsigned long id) {
  using namespace line_panel_detail;
  st_LineData& d = LineOf(inst);
  NetTool& tool = *d.tool;
  const int mode = LineMode();
  switch (id) {
    case LN_SKETCH_COLOR:
    case LN_BOOL_GEOMETRY:
    case LN_BOOL_MODE:
    case LN_POLYGON:
    case LN_FREEZE_ERR: {
      // The freeze error needs both boolean settings on and a mode above 0, so a "Line", mode 0,
      // never shows it. The flag is worked out for all five shared ids and passed along with the
      // id.
      const bool freezeShown = TagIntV(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)) != 0 &&
                               TagIntV(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)) != 0 && mode > 0;
      return d.boolean.PanelGet(*d.layer, id, freezeShown, LinePixSize());
    }
    case LN_MODE:
      return TagIntP(LineOptTag(LineObjOpt::TAG_MODE));
    case LN_SMOOTH_ENDS:
      // Smooth ends belong to the spline, mode 2; the degree below belongs to the curve, mode 1.
      // Their stored values survive a change of mode, since null only empties the control.
      return mode == 2 ? TagIntP(LineOptTag(LineObjOpt::TAG_LEGACY_SPLINE)) : nullptr;
    case LN_DEGREE:
      return mode == 1 ? TagIntP(LineOptTag(LineObjOpt::TAG_DEGREE)) : nullptr;
    case LN_LOCKED:
      return TagIntP(tool.TagAt(NetTool::TAG_LOCKED));
    case LN_AUTO_LOCK:
      return TagIntP(Opt::OptTag(Opt::TAG_AUTO_LOCK));
    case LN_POINT_INDEX:
      // The cast drops const because the panel takes a plain void pointer. Changes come back
      // through SetLine and ChangeIndex, not through this pointer; the distance and angle work the
      // same way.
      return const_cast<int*>(tool.ChainI_MP());
    case LN_POSITION:
      return HandlePosition(tool);
    case LN_WEIGHT: {
      const Hnd* h = tool.hnd.Obj();
      // The weight is the current handle's own value, so it needs a handle as well as mode 1.
      return mode == 1 && h ? h->val.ValP() : nullptr;
    }
    case LN_DISTANCE:
      return const_cast<double*>(tool.DistanceMP());
    case LN_ANGLE:
      return const_cast<double*>(tool.AngleMP());
    case LN_SHOW_ID:
      return TagIntP(LineOptTag(LineObjOpt::TAG_SHOW_ID));
    case LN_SHOW_DIST:
      return TagIntP(LineOptTag(LineObjOpt::TAG_SHOW_DIST));
    case LN_SHOW_ANG:
      return TagIntP(LineOptTag(LineObjOpt::TAG_SHOW_ANG));
    case LN_SHOW_WI:
      return mode == 1 ? TagIntP(LineOptTag(LineObjOpt::TAG_SHOW_WI)) : nullptr;
    default:
      return nullptr;
  }
}

// Stores what the panel sends. The shared ids are tried first through d.boolean, and the rest go
// to the line's options, the tool or its current handle. A handled id ends in LwTool::PanelSet
// even when its value was null.
int SetLine(void* inst, unsigned long id, void* value) {
  using namespace line_panel_detail;
  st_LineData& d = LineOf(inst);
  NetTool& tool = *d.tool;
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  // A plain switch of the line's options: stored as it is.
  const auto plain = [&](int tag) {
    if (value)
      if (int* p = TagIntP(LineOptTag(tag))) *p = intOf();
  };
  if (d.boolean.PanelSet(id, value, LinePixSize())) return LwTool::PanelSet(inst);
  switch (id) {
    case LN_MODE:
      if (value) TagStoreInt(LineOptTag(LineObjOpt::TAG_MODE), WrapIndex(intOf(), 3));
      break;
    case LN_SMOOTH_ENDS:
      if (value) TagStoreInt(LineOptTag(LineObjOpt::TAG_LEGACY_SPLINE), intOf());
      break;
    case LN_DEGREE:
      // Holds the degree to 2 or 3: an entry of 1 is stored as 2, and 7 as 3.
      if (value) TagStoreInt(LineOptTag(LineObjOpt::TAG_DEGREE), std::min(std::max(intOf(), 2), 3));
      break;
    case LN_LOCKED:
      // The value is not read here: a set of this control calls LockUnLock whatever number came
      // with it.
      tool.LockUnLock();
      break;
    case LN_AUTO_LOCK:
      if (value) TagStoreInt(Opt::OptTag(Opt::TAG_AUTO_LOCK), intOf());
      break;
    case LN_POINT_INDEX:
      if (value) tool.ChangeIndex(intOf());
      break;
    case LN_POSITION:
      SetHandlePosition(tool, value);
      break;
    case LN_WEIGHT:
      // The weight is written to the current handle through its limiting setter, and without a
      // handle the entry is dropped.
      if (Hnd* h = tool.hnd.Obj(); h && value) h->val.SetValLimitDirt(dblOf());
      break;
    case LN_DISTANCE:
      if (value) tool.ChangeDistance(dblOf());
      break;
    case LN_ANGLE:
      if (value) tool.ChangeAngle(dblOf());
      break;
    case LN_SHOW_ID:
      plain(LineObjOpt::TAG_SHOW_ID);
      break;
    case LN_SHOW_DIST:
      plain(LineObjOpt::TAG_SHOW_DIST);
      break;
    case LN_SHOW_ANG:
      plain(LineObjOpt::TAG_SHOW_ANG);
      break;
    case LN_SHOW_WI:
      plain(LineObjOpt::TAG_SHOW_WI);
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

// The host passes a button callback the panel, not the tool data, so the data is looked up first.
// When none is found, the click does nothing.
void BtnLineCloseClickFunc(LWXPanelID panel, int) {
  using namespace line_panel_detail;
  if (st_LineData* d = LineOfPanel(panel)) {
    d->tool->Close();
    // A click does not go through SetLine and its closing PanelSet, so the flag is set here, after
    // the tool has changed.
    d->test = 1;
  }
}

void BtnLineUndoClickFunc(LWXPanelID panel, int) {
  using namespace line_panel_detail;
  if (st_LineData* d = LineOfPanel(panel)) {
    d->tool->DeleteLast();
    d->test = 1;
  }
}

LWXPanelID PanelLine(void* inst) {
  using namespace line_panel_detail;
  // Pointers do not turn into integers by themselves, so the callbacks and item lists are cast to
  // fit an array of uintptr_t.
  const auto w = [](auto v) { return uintptr_t(v); };
  // Entries differ in length: a button is three words with no closing 0, while items and dividers
  // end their ids with a 0. The single 0 at the bottom ends the list, and a word too many or too
  // few would shift every entry after it.
  const uintptr_t hints[] = {
      HS_XPH_BUTTON, LN_CLOSE, w(&BtnLineCloseClickFunc),
      HS_XPH_BUTTON, LN_DELETE_LAST, w(&BtnLineUndoClickFunc),
      HS_XPH_ITEMS, LN_SKETCH_COLOR, w(SketchItems()), 0,
      HS_XPH_ITEMS, LN_BOOL_GEOMETRY, w(kLnGeometryItems), 0,
      HS_XPH_ITEMS, LN_BOOL_MODE, w(kLineBoolItems), 0,
      HS_XPH_ITEMS, LN_MODE, w(kLineModeItems), 0,
      HS_XPH_DIVIDER, LN_POLYGON, 0,
      HS_XPH_DIVIDER, LN_DEGREE, 0,
      HS_XPH_DIVIDER, LN_DELETE_LAST, 0,
      HS_XPH_DIVIDER, LN_WEIGHT, 0,
      HS_XPH_DIVIDER, LN_ANGLE, 0,
      0};
  LWXPanelID panel = LwTool::MakePanel(kLineControlRows, LineDataRows(), hints, GetLine, SetLine);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // The data can be attached only once the panel exists, and the key must be the one LineOfPanel
  // reads. The panel holds a bare pointer, so inst must outlive any click.
  if (panel && xp && xp->setData) xp->setData(panel, LN_DELETE_LAST, inst);
  return panel;
}
