// The pipe tool's numeric panel: the sketch colour, the surface, the geometry type and polygon
// boolean, the section, width and sides, the rail kind, divisions and radius, the offset, the
// chain's lock, buttons, current point, its value and the last segment, the UV switches and
// sizes, and the drawing switches.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/primitives/PipeTool.h"
#include "view/Hnd.h"

namespace pipe_panel_detail {

using namespace chain_panel;

// PP_RADIUS and PP_POINT_RADIUS both carry the label "Radius": the first is the tool's radius, the
// second the value of the current point.
enum : unsigned long {
  PP_SHAPE = 0x8001,
  PP_WIDTH = 0x8002,
  PP_SIDES = 0x8003,
  PP_RAIL_MODE = 0x8004,
  PP_RAIL_DIV = 0x8006,
  PP_RADIUS = 0x8009,
  PP_OFS_MODE = 0x8007,
  PP_OFFSET = 0x8008,
  PP_LOCKED = 0x8800,
  PP_AUTO_LOCK = 0x8801,
  PP_CLOSE = 0x8802,
  PP_DELETE_LAST = 0x8803,
  PP_POINT_INDEX = 0x8804,
  PP_POSITION = 0x8805,
  PP_WEIGHT = 0x8808,
  PP_POINT_RADIUS = 0x8809,
  PP_DISTANCE = 0x8806,
  PP_ANGLE = 0x8807,
  PP_SHOW_ID = 0x8020,
  PP_SHOW_DIST = 0x8021,
  PP_SHOW_ANG = 0x8022,
  PP_SHOW_WGHT = 0x8023,
  PP_SHOW_RAD = 0x8024,
};

// The 32 controls do not include the closing zero row, for which the array has one more place.
constexpr int kPipeControls = 32;
constexpr st_XPControl kPipeControlRows[kPipeControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {PRIM_POL_ID_GEOMETRY, "Geometry Type", "iChoice"},
    {PRIM_POL_ID_BOOL_MODE, "Polygon Boolean", "iChoice"},
    {PRIM_POL_ID_REDUCE, "Reduce", "iBoolean"},
    {PP_SHAPE, "Shape Type", "iChoice"},
    {PP_WIDTH, "Width/Diameter", "distance"},
    {PP_SIDES, "Sides per Seg", "integer"},
    {PP_RAIL_MODE, "Rail Mode", "iChoice"},
    {PP_RAIL_DIV, "Rail Divisions", "integer"},
    {PP_RADIUS, "Radius", "distance"},
    {PP_OFS_MODE, "Offset Mode", "iChoice"},
    {PP_OFFSET, "Offset", "distance"},
    {PP_LOCKED, "Locked", "iBoolean"},
    {PP_AUTO_LOCK, "Auto Lock", "iBoolean"},
    {PP_CLOSE, "Close", "vButton"},
    {PP_DELETE_LAST, "Delete last", "vButton"},
    {PP_POINT_INDEX, "Point Index", "integer"},
    {PP_POSITION, "Position", "distance3"},
    {PP_WEIGHT, "Weight", "float"},
    {PP_POINT_RADIUS, "Radius", "distance"},
    {PP_DISTANCE, "Distance", "distance"},
    {PP_ANGLE, "Angle", "angle"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {PP_SHOW_ID, "Show Point Index", "iBoolean"},
    {PP_SHOW_DIST, "Show Distance", "iBoolean"},
    {PP_SHOW_ANG, "Show Angle", "iBoolean"},
    {PP_SHOW_WGHT, "Show Weight", "iBoolean"},
    {PP_SHOW_RAD, "Show Radius", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kPipeGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kPipeBoolItems[] = {"off", "add", "sub", "int", nullptr};
const char* const kPipeShapeItems[] = {"Square", "Circle", nullptr};
// The places are the rail modes tested below: 0 is "Line", 1 is "Curve" and 2 is "Round". Mode 1
// brings in the weight, mode 2 the radii, and both use the rail divisions.
const char* const kPipeRailItems[] = {"Line", "Curve", "Round", nullptr};
const char* const kPipeOffsetItems[] = {"off", "Offset", "Handle", nullptr};

st_PipeData& PipeOf(void* inst) { return *static_cast<st_PipeData*>(inst); }

int PipeMode() { return PanelIntVal(PipeOptTag(PipeObjOpt::TAG_MODE)); }

// The way from a clicked button back to the tool data. The key must match the one PanelPipe
// writes, and Close uses the same slot as Delete last.
st_PipeData* PipeOfPanel(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  return xp && xp->getData && panel ? static_cast<st_PipeData*>(xp->getData(panel, PP_DELETE_LAST)) : nullptr;
}

// A distance the panel does not take below 0: the panel's own value is mended too.
double NotBelowZero(void* value) {
  // The value must not be null. An entry of -0.5 becomes 0 both in the panel and in the result.
  // NaN would pass, since NaN < 0 is false, which is why SetPipe turns it away beforehand.
  double& v = *static_cast<double*>(value);
  if (v < 0) v = 0;
  return v;
}

void StoreDist(Tag* t, double v) {
  // The tag is touched only after it has given a number cell, and it is marked dirty before the
  // new number goes in.
  if (double* p = PanelDblOf(t)) {
    t->Dirty();
    *p = v;
  }
}

// The option switch a control shows; -1 for none.
int PipeSwitchOf(unsigned long id) {
  // GetPipe and SetPipe both take a result of 0 or more as a switch, so -1 can stand for none as
  // long as the tags are not negative. A new switch needs a line here to be both read and stored.
  switch (id) {
    case PP_SHOW_ID: return PipeObjOpt::TAG_SHOW_ID;
    case PP_SHOW_DIST: return PipeObjOpt::TAG_SHOW_DIST;
    case PP_SHOW_ANG: return PipeObjOpt::TAG_SHOW_ANG;
    case PP_SHOW_WGHT: return PipeObjOpt::TAG_SHOW_WGHT;
    case PP_SHOW_RAD: return PipeObjOpt::TAG_SHOW_RAD;
    default: return -1;
  }
}

}  // namespace pipe_panel_detail

// Answers in three steps: the shared polygon controls, then the drawing switches, then the pipe's
// own controls. Null means the control has nothing to show for the present settings.
void* GetPipe(void* inst, unsigned long id) {
  using namespace pipe_panel_detail;
  NetTool& tool = *PipeOf(inst).tool;
  bool shared = false;
  if (void* v = PrimPolPanelGet(id, shared); shared) return v;
  const int mode = PipeMode();
  if (const int s = PipeSwitchOf(id); s >= 0) {
    // The weight switch goes with the curve and the radius switch with the round rail; the other
    // three show in any mode.
    if ((s == PipeObjOpt::TAG_SHOW_WGHT && mode != 1) || (s == PipeObjOpt::TAG_SHOW_RAD && mode != 2)) return nullptr;
    return PanelIntOf(PipeOptTag(s));
  }
  switch (id) {
    case PP_SHAPE:
      return PanelIntOf(PipeOptTag(PipeObjOpt::TAG_SHAPE_TYPE));
    case PP_WIDTH:
      return PanelDblOf(PipeOptTag(PipeObjOpt::TAG_WIDTH));
    case PP_SIDES: {
      const double* width = PanelDblOf(PipeOptTag(PipeObjOpt::TAG_WIDTH));
      // Sides count only for polygons (geometry 0) with the "Circle" shape (1) and a width above
      // 0. With a width of 0 the control is empty, whatever the shape.
      const bool shown = PrimPolGeometry() == 0 && PanelIntVal(PipeOptTag(PipeObjOpt::TAG_SHAPE_TYPE)) == 1 &&
                         width && *width > 0;
      return shown ? PanelIntOf(PipeOptTag(PipeObjOpt::TAG_SIDES)) : nullptr;
    }
    case PP_RAIL_MODE:
      return PanelIntOf(PipeOptTag(PipeObjOpt::TAG_MODE));
    case PP_RAIL_DIV: {
      OPTIONS* o = options.object;
      // The divisions live in the program's options object, not in a pipe tag, so they need that
      // object to exist. A straight rail, mode 0, has none to show.
      return o && (mode == 1 || mode == 2) ? &o->i2876 : nullptr;
    }
    case PP_RADIUS:
      return mode == 2 ? PanelDblOf(tool.TagAt(NetTool::TAG_RADIUS)) : nullptr;
    case PP_OFS_MODE:
      return PanelIntOf(PipeOptTag(PipeObjOpt::TAG_OFS_MODE));
    case PP_OFFSET:
      // With the offset mode at 0, "off", the distance is hidden but not cleared.
      return PanelIntVal(PipeOptTag(PipeObjOpt::TAG_OFS_MODE)) != 0 ? PanelDblOf(PipeOptTag(PipeObjOpt::TAG_OFFSET))
                                                                   : nullptr;
    case PP_LOCKED:
      return TagIntP(tool.TagAt(NetTool::TAG_LOCKED));
    case PP_AUTO_LOCK:
      return TagIntP(Opt::OptTag(Opt::TAG_AUTO_LOCK));
    case PP_POINT_INDEX:
      return const_cast<int*>(tool.ChainI_MP());
    case PP_POSITION:
      return HandlePosition(tool);
    case PP_WEIGHT:
    case PP_POINT_RADIUS: {
      const Hnd* h = tool.hnd.Obj();
      // Both controls read the same number of the current handle. The mode decides what it is, a
      // weight in mode 1 or a radius in mode 2, so at most one of the two shows it.
      return h && mode == (id == PP_WEIGHT ? 1 : 2) ? h->val.ValP() : nullptr;
    }
    case PP_DISTANCE:
      return const_cast<double*>(tool.DistanceMP());
    case PP_ANGLE:
      return const_cast<double*>(tool.AngleMP());
    default:
      return nullptr;
  }
}

// Takes a new value from the panel in the same order as GetPipe reads: shared controls, drawing
// switches, then the pipe's own. The first two steps return through LwTool::PanelSet at once.
int SetPipe(void* inst, unsigned long id, void* value) {
  using namespace pipe_panel_detail;
  st_PipeData& d = PipeOf(inst);
  NetTool& tool = *d.tool;
  if (PrimPolPanelSet(id, value)) return LwTool::PanelSet(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  if (const int s = PipeSwitchOf(id); s >= 0) {
    if (value) PanelStoreInt(PipeOptTag(s), intOf());
    return LwTool::PanelSet(inst);
  }
  // This first switch only screens: the listed number controls are checked for NaN before anything
  // is stored, and a refused entry leaves without LwTool::PanelSet. Controls not listed go
  // straight on to the second switch.
  switch (id) {
    case PP_WIDTH:
    case PP_RADIUS:
    case PP_OFFSET:
    case PP_WEIGHT:
    case PP_POINT_RADIUS:
    case PP_DISTANCE:
    case PP_ANGLE:
      if (LwTool::RefuseNotANumber(value)) return HS_XPRC_NONE;
      break;
    default:
      break;
  }
  switch (id) {
    case PP_SHAPE:
      if (value) PanelStoreInt(PipeOptTag(PipeObjOpt::TAG_SHAPE_TYPE), WrapIndex(intOf(), 2));
      break;
    case PP_WIDTH:
      if (value) StoreDist(PipeOptTag(PipeObjOpt::TAG_WIDTH), NotBelowZero(value));
      break;
    case PP_SIDES:
      if (value) {
        int& v = *static_cast<int*>(value);
        // Raised in place, so the panel's value and the stored option agree: -4 becomes 1 in both.
        if (v < 1) v = 1;
        PanelStoreInt(PipeOptTag(PipeObjOpt::TAG_SIDES), v);
      }
      break;
    case PP_RAIL_MODE:
      if (value) PanelStoreInt(PipeOptTag(PipeObjOpt::TAG_MODE), WrapIndex(intOf(), 3));
      // Runs after the store so that it finds the new mode in place. It sits outside the null test
      // and so runs even when no value came.
      PipeRefreshToolVal(d);
      break;
    case PP_RAIL_DIV:
      // Entries of 0 or less are stored as 1. Unlike the sides, the panel's own value is left as
      // it was entered.
      if (OPTIONS* o = options.object; o && value) o->i2876 = intOf() > 0 ? intOf() : 1;
      break;
    case PP_RADIUS:
      if (value) {
        // The radius belongs to the tool, not to the pipe's options, and the tool is refreshed
        // once the new number is in.
        StoreDist(tool.TagAt(NetTool::TAG_RADIUS), NotBelowZero(value));
        tool.Refresh();
      }
      break;
    case PP_OFS_MODE:
      if (value) PanelStoreInt(PipeOptTag(PipeObjOpt::TAG_OFS_MODE), WrapIndex(intOf(), 3));
      break;
    case PP_OFFSET:
      if (value) StoreDist(PipeOptTag(PipeObjOpt::TAG_OFFSET), NotBelowZero(value));
      break;
    case PP_LOCKED:
      // The call does not depend on the value sent, so setting this control twice calls LockUnLock
      // twice.
      tool.LockUnLock();
      break;
    case PP_AUTO_LOCK:
      if (value) PanelStoreInt(Opt::OptTag(Opt::TAG_AUTO_LOCK), intOf());
      break;
    case PP_POINT_INDEX:
      if (value) tool.ChangeIndex(intOf());
      break;
    case PP_POSITION:
      SetHandlePosition(tool, value);
      break;
    case PP_WEIGHT:
    case PP_POINT_RADIUS:
      // One call serves both controls because they share the handle's single value. It goes
      // through the tool, and no lower limit is applied here.
      if (value) tool.ChangeValue(dblOf());
      break;
    case PP_DISTANCE:
      if (value) tool.ChangeDistance(dblOf());
      break;
    case PP_ANGLE:
      if (value) tool.ChangeAngle(dblOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

void BtnPipeCloseClickFunc(LWXPanelID panel, int) {
  using namespace pipe_panel_detail;
  if (st_PipeData* d = PipeOfPanel(panel)) {
    // The chain is closed first and the flag set after it, in the same order as in the undo
    // callback below.
    d->tool->Close();
    d->test = 1;
  }
}

void BtnPipeUndoClickFunc(LWXPanelID panel, int) {
  using namespace pipe_panel_detail;
  if (st_PipeData* d = PipeOfPanel(panel)) {
    d->tool->DeleteLast();
    d->test = 1;
  }
}

LWXPanelID PanelPipe(void* inst) {
  using namespace pipe_panel_detail;
  static constexpr auto rows = PanelRows(kPipeControlRows);
  PanelHints hints;
  // The buttons are given their callbacks here, but those find the tool only through the data
  // attached at the end of this function.
  hints.Button(PP_CLOSE, &BtnPipeCloseClickFunc)
      .Button(PP_DELETE_LAST, &BtnPipeUndoClickFunc)
      .Items(PRIM_POL_ID_GEOMETRY, kPipeGeometryItems)
      .Items(PRIM_POL_ID_SKETCH_COLOR, kPanelSketchItems)
      .Popup(PRIM_POL_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Items(PRIM_POL_ID_BOOL_MODE, kPipeBoolItems)
      .Items(PP_OFS_MODE, kPipeOffsetItems)
      .Items(PP_SHAPE, kPipeShapeItems)
      .Items(PP_RAIL_MODE, kPipeRailItems);
  hints.DividerEach({PRIM_POL_ID_SURFACE, PRIM_POL_ID_REDUCE, PP_SIDES, PP_OFFSET, PP_DELETE_LAST, PP_POINT_RADIUS,
                     PP_ANGLE, PRIM_POL_ID_UV_SIZE_V});
  // The rows, the hints and the two callbacks meet here. The hints are local, while the rows are
  // static and stay valid afterwards.
  LWXPanelID panel = LwTool::MakePanel(kPipeControlRows, rows, hints.End(), GetPipe, SetPipe);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Skipped when the panel was not made or the host lacks setData. PipeOfPanel then has nothing
  // stored to find, though GetPipe and SetPipe do not use this slot.
  if (panel && xp && xp->setData) xp->setData(panel, PP_DELETE_LAST, inst);
  return panel;
}
