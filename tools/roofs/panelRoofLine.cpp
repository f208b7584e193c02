// The line roof's numeric panel: sketch colour and surface, the band's side and width, the roof's
// type and slopes, the chain's lock and buttons, the current point, its position and the last
// segment, the UV block and the chain's drawing switches.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/roofs/RoofTools.h"

namespace panel_roof_line_detail {

enum : unsigned long {
  RL_SIDE = 0x8006,
  RL_WIDTH = 0x8005,
  RL_TYPE = 0x8652,
  RL_BACK_SLOPE = 0x8656,
  RL_LOCKED = 0x8800,
  RL_AUTO_LOCK = 0x8801,
  RL_CLOSE = 0x8802,
  RL_DELETE_LAST = 0x8803,
  RL_POINT_INDEX = 0x8804,
  RL_POSITION = 0x8805,
  RL_DISTANCE = 0x8806,
  RL_ANGLE = 0x8807,
  RL_SHOW_ID = 0x8020,
  RL_SHOW_DIST = 0x8021,
  RL_SHOW_ANG = 0x8022,
};

constexpr int kRoofLineControls = 24;
// The three slope ids between the type and the back slope have no names and no cases below;
// RoofPanelGet and RoofPanelSet see them first.
constexpr st_XPControl kRoofLineRows[kRoofLineControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {RL_SIDE, "Side", "iChoice"},
    {RL_WIDTH, "Width", "distance"},
    {RL_TYPE, "Roof Type", "iChoice"},
    {0x8653, "Side Slope", "angle"},
    {0x8654, "Custom Front-Back", "iBoolean"},
    {0x8655, "Front Slope", "angle"},
    {RL_BACK_SLOPE, "Back Slope", "angle"},
    {RL_LOCKED, "Locked", "iBoolean"},
    {RL_AUTO_LOCK, "Auto Lock", "iBoolean"},
    {RL_CLOSE, "Close", "vButton"},
    {RL_DELETE_LAST, "Delete last", "vButton"},
    {RL_POINT_INDEX, "Point Index", "integer"},
    {RL_POSITION, "Position", "distance3"},
    {RL_DISTANCE, "Distance", "distance"},
    {RL_ANGLE, "Angle", "angle"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {RL_SHOW_ID, "Show Point Index", "iBoolean"},
    {RL_SHOW_DIST, "Show Distance", "iBoolean"},
    {RL_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};
constexpr auto kRoofLineData = PanelRows(kRoofLineRows);

const char* const kRoofLineSideItems[] = {"left", "right", "center", nullptr};
const char* const kRoofLineTypeItems[] = {"gabled", "hipped", "side", nullptr};

st_RoofLineData& RoofLineOf(void* inst) { return *static_cast<st_RoofLineData*>(inst); }

// Button functions are given the panel but not the instance. This fetches the pointer that
// PanelRoofLine stored under RL_DELETE_LAST, so both places must use the same id. Without the
// host's table, its getData or a panel the result is null and the button does nothing.
st_RoofLineData* RoofLineOfPanel(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  return xp && xp->getData && panel ? static_cast<st_RoofLineData*>(xp->getData(panel, RL_DELETE_LAST)) : nullptr;
}

// A chain display switch of the options record.
int* RoofLineFlag(unsigned long id) {
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  // Whatever is neither the index nor the distance switch ends up at the angle switch, so callers
  // must pass only the three RL_SHOW ids, as both switches below do.
  return id == RL_SHOW_ID ? &o->i1996 : id == RL_SHOW_DIST ? &o->i1984 : &o->i1988;
}

}  // namespace panel_roof_line_detail

using namespace panel_roof_line_detail;

void* GetRoofLine(void* inst, unsigned long id) {
  NetTool& tool = *RoofLineOf(inst).tool;
  bool shared = false;
  // The flag decides, not the pointer: a shared control may have no value, and its null must be
  // returned as it is instead of falling into the switch.
  if (void* v = RoofPanelGet(id, shared); shared) return v;
  switch (id) {
    case RL_SIDE:
      // Side and width are reached through ExTagTarget, not through the tool's own TagAt as the
      // lock is; the setter has to use the same route to hit the same tags.
      return PanelIntOf(CsTool::ExTagTarget(tool, NetTool::TAG_SIDE));
    case RL_WIDTH:
      return PanelDblOf(CsTool::ExTagTarget(tool, NetTool::TAG_WIDTH));
    case RL_LOCKED:
      return PanelIntOf(tool.TagAt(NetTool::TAG_LOCKED));
    case RL_AUTO_LOCK:
      return PanelIntOf(Opt::OptTag(Opt::TAG_AUTO_LOCK));
    case RL_POINT_INDEX:
      // The const is dropped only because the panel interface returns void pointers. Changes to
      // index, distance and angle come in through the tool's Change functions in SetRoofLine, not
      // through these pointers.
      return const_cast<int*>(tool.ChainI_MP());
    case RL_POSITION:
      return chain_panel::HandlePosition(tool);
    case RL_DISTANCE:
      return const_cast<double*>(tool.DistanceMP());
    case RL_ANGLE:
      return const_cast<double*>(tool.AngleMP());
    case RL_SHOW_ID:
    case RL_SHOW_DIST:
    case RL_SHOW_ANG:
      return RoofLineFlag(id);
    default:
      return nullptr;
  }
}

int SetRoofLine(void* inst, unsigned long id, void* value) {
  NetTool& tool = *RoofLineOf(inst).tool;
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  // The shared controls come first; a true result means the id was taken, and only PanelSet is
  // left to do.
  if (RoofPanelSet(id, value, true)) return LwTool::PanelSet(inst);
  switch (id) {
    case RL_SIDE:
      // The 3 matches the names in kRoofLineSideItems: left, right and center.
      if (value) PanelStoreInt(CsTool::ExTagTarget(tool, NetTool::TAG_SIDE), WrapIndex(intOf(), 3));
      // Comes after the store, so that the handle is refreshed with the new side already in the
      // tag.
      tool.RefreshWidthHnd();
      break;
    case RL_WIDTH:
      // The width is kept as a magnitude, as the side has its own control: -0.5 is stored as 0.5.
      // The tag is marked dirty before the write, and only once both the tag and its number are
      // found.
      if (Tag* t = CsTool::ExTagTarget(tool, NetTool::TAG_WIDTH); t && value)
        if (double* v = PanelDblOf(t)) {
          t->Dirty();
          *v = std::fabs(dblOf());
        }
      break;
    case RL_LOCKED:
      // The value sent is not read, since the tool call takes none; the panel gets the resulting
      // state from TAG_LOCKED on its next query.
      tool.LockUnLock();
      break;
    case RL_AUTO_LOCK:
      if (value) PanelStoreInt(Opt::OptTag(Opt::TAG_AUTO_LOCK), intOf());
      break;
    case RL_POINT_INDEX:
      if (value) tool.ChangeIndex(intOf());
      break;
    case RL_POSITION:
      chain_panel::SetHandlePosition(tool, value);
      break;
    case RL_DISTANCE:
      if (value) tool.ChangeDistance(dblOf());
      break;
    case RL_ANGLE:
      if (value) tool.ChangeAngle(dblOf());
      break;
    case RL_SHOW_ID:
    case RL_SHOW_DIST:
    case RL_SHOW_ANG:
      // These switches are plain ints of the options record, not tags, so the write has no Dirty
      // before it; without a record it is skipped.
      if (int* p = RoofLineFlag(id); p && value) *p = intOf();
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

void BtnRoofLineCloseClickFunc(LWXPanelID panel, int) {
  if (st_RoofLineData* d = RoofLineOfPanel(panel)) {
    // A button does not come through SetRoofLine, so PanelSet is not called here; raising test
    // after the chain has changed is all that this function leaves in the instance.
    d->tool->Close();
    d->test = 1;
  }
}

void BtnRoofLineUndoClickFunc(LWXPanelID panel, int) {
  if (st_RoofLineData* d = RoofLineOfPanel(panel)) {
    d->tool->DeleteLast();
    d->test = 1;
  }
}

LWXPanelID PanelRoofLine(void* inst) {
  PanelHints hints;
  RoofPanelHints(hints, {{RL_SIDE, kRoofLineSideItems}, {RL_TYPE, kRoofLineTypeItems}});
  hints.Button(RL_CLOSE, &BtnRoofLineCloseClickFunc).Button(RL_DELETE_LAST, &BtnRoofLineUndoClickFunc);
  // Each id closes a group of rows in kRoofLineRows, RL_DELETE_LAST for example the lock and the
  // buttons, so the list depends on the row order.
  hints.Dividers(
      {PRIM_POL_ID_SURFACE, RL_WIDTH, RL_BACK_SLOPE, RL_DELETE_LAST, RL_ANGLE, PRIM_POL_ID_UV_SIZE_V});
  LWXPanelID panel = LwTool::MakePanel(kRoofLineRows, kRoofLineData, hints.End(), GetRoofLine, SetRoofLine);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Can only follow MakePanel, as it needs the finished panel. The instance is stored as a bare
  // pointer, so it has to live as long as the buttons can be pressed.
  if (panel && xp && xp->setData) xp->setData(panel, RL_DELETE_LAST, inst);
  return panel;
}
