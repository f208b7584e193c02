// The host panels of the line, arc, spiral and edge stair servers: the shared stair controls,
// then each server's own controls over its input tool and the options' "Stairs".
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "hostsdk/xpanel.h"
#include "mesh/SketchColor.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairPanel.h"
#include "tools/stairs/StairServers.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Zone.h"

namespace stair_server_panels {

// The panel each kind made last: the set refreshes its view.
LWXPanelID line_panel = nullptr;
LWXPanelID arc_panel = nullptr;
LWXPanelID spiral_panel = nullptr;
LWXPanelID edge_panel = nullptr;

// Id values repeat between the four groups: 0x8033 is the height of a line, the angle of a spiral
// and the show dimension switch of an edge. An id therefore has meaning only together with its own
// server's row table and get and set pair. Within one panel an own id must differ from the shared
// STAIR_ID values listed there, because the switches test own ids first and would hide the shared
// row.
enum : unsigned long {
  // line
  ID_LINE_SIDE = 0x8030,
  ID_LINE_WIDTH = 0x8031,
  ID_LINE_DEPTH_TYPE = 0x8032,
  ID_LINE_HEIGHT = 0x8033,
  ID_LINE_LOCKED = 0x8800,
  ID_LINE_AUTO_LOCK = 0x8801,
  ID_LINE_CLOSE = 0x8802,
  ID_LINE_DELETE_LAST = 0x8803,
  ID_LINE_POINT = 0x8804,
  ID_LINE_POSITION = 0x8805,
  ID_LINE_DISTANCE = 0x8806,
  ID_LINE_ANGLE = 0x8807,
  ID_LINE_SHOW_ID = 0x8041,
  ID_LINE_SHOW_DIST = 0x8042,
  ID_LINE_SHOW_ANG = 0x8043,
  // arc
  ID_ARC_MODE = 0x8032,
  ID_ARC_RADIUS = 0x8036,
  ID_ARC_ANGLE = 0x8037,
  ID_ARC_DEPTH_TYPE = 0x8038,
  ID_ARC_HEIGHT = 0x8039,
  ID_ARC_SHOW_DIM = 0x8040,
  ID_ARC_SHOW_ANG = 0x8041,
  // spiral
  ID_SPIRAL_ANGLE = 0x8033,
  ID_SPIRAL_OUTER = 0x8034,
  ID_SPIRAL_INNER = 0x8035,
  ID_SPIRAL_DEPTH_TYPE = 0x8036,
  ID_SPIRAL_HEIGHT = 0x8037,
  ID_SPIRAL_SHOW_DIM = 0x8039,
  ID_SPIRAL_SHOW_ANG = 0x8040,
  // edge
  ID_EDGE_GROUND = 0x8403,
  ID_EDGE_TOTAL_HEIGHT = 0x8031,
  ID_EDGE_AUTO_HEIGHT = 0x8032,
  ID_EDGE_SHOW_DIM = 0x8033,
};

// The row fragments end without a comma, so a table places one like a single entry and adds the
// comma itself.
#define STAIR_COMMON_HEAD                                                                          \
  {STAIR_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"}, {STAIR_ID_SURFACE, "Surface", "iPopChoice"}
// The edge table writes these rows out by hand instead of using the fragment, because it has no
// Step Snap row. A shared row added here has to be added there too if edges need it.
#define STAIR_COMMON_TAIL                                                                              \
  {STAIR_ID_STEP_DEPTH, "Step Depth (aprox)", "distance"}, {STAIR_ID_STEP_SNAP, "Step Snap", "iBoolean"},  \
      {STAIR_ID_STEP_HEIGHT, "Step Height", "distance"}, {STAIR_ID_THICKNESS, "Step Thickness", "distance"}, \
      {STAIR_ID_STEP_OFFSET, "Step Depth Offset", "distance"}, {STAIR_ID_RAIL, "Railing", "iPopChoice"},     \
      {STAIR_ID_RAIL_PRESET, "Railing Preset", "iPopChoice"}, {STAIR_ID_HIGH, "High", "distance"},           \
      {STAIR_ID_LOW, "Low", "distance"}, {STAIR_ID_RAIL_OFFSET, "Offset", "distance"},                       \
      {STAIR_ID_BEAM, "Beams", "iChoice"}, {STAIR_ID_BEAM_COUNT, "Count", "integer"},                        \
      {STAIR_ID_BEAM_OFFSET, "Offset", "distance"}

// Besides laying out the panel, a row table is the filter for the shared controls: the default
// branches of get and set pass an id on only if StairPanelHasRow finds it here. The type string
// also fixes how the value pointer is read, as int for choices, booleans and integers, as double
// for distances and angles, and as three doubles for distance3. The zero row ends the table.
constexpr st_XPControl kLineRows[] = {
    STAIR_COMMON_HEAD,
    {STAIR_ID_TYPE, "Type", "iChoice"},
    {STAIR_ID_REDUCE, "Reduce", "iBoolean"},
    {STAIR_ID_PLATFORMS, "Platforms", "iChoice"},
    STAIR_COMMON_TAIL,
    {ID_LINE_SIDE, "Side", "iChoice"},
    {ID_LINE_WIDTH, "Width", "distance"},
    {ID_LINE_DEPTH_TYPE, "", "iChoice"},
    {ID_LINE_HEIGHT, "Height", "distance"},
    {ID_LINE_LOCKED, "Locked", "iBoolean"},
    {ID_LINE_AUTO_LOCK, "Auto Lock", "iBoolean"},
    {ID_LINE_CLOSE, "Close", "vButton"},
    {ID_LINE_DELETE_LAST, "Delete last", "vButton"},
    {ID_LINE_POINT, "Point", "integer"},
    {ID_LINE_POSITION, "Position", "distance3"},
    {ID_LINE_DISTANCE, "Distance", "distance"},
    {ID_LINE_ANGLE, "Angle", "angle"},
    {ID_LINE_SHOW_DIST, "Show Distance", "iBoolean"},
    {ID_LINE_SHOW_ANG, "Show Angle", "iBoolean"},
    {ID_LINE_SHOW_ID, "show point indexes", "iBoolean"},
    {0, nullptr, nullptr},
};

// Arc and spiral stairs share this head. It adds the geometry and sides rows that the line table
// lacks, and leaves out Platforms, which the line table alone has.
#define STAIR_ROUND_HEAD                                                                               \
  STAIR_COMMON_HEAD, {STAIR_ID_GEOMETRY, "Geometry Type", "iChoice"}, {STAIR_ID_REDUCE, "Reduce", "iBoolean"}, \
      {STAIR_ID_SIDES_PER_SEG, "Sides per Seg", "integer"}, {STAIR_ID_TYPE, "Type", "iChoice"}

constexpr st_XPControl kArcRows[] = {
    STAIR_ROUND_HEAD,
    STAIR_COMMON_TAIL,
    {ID_ARC_MODE, "Mode", "iChoice"},
    {ID_ARC_RADIUS, "Radius", "distance"},
    {ID_ARC_ANGLE, "Angle", "angle"},
    {ID_ARC_DEPTH_TYPE, "", "iChoice"},
    {ID_ARC_HEIGHT, "Height", "distance"},
    {ID_ARC_SHOW_DIM, "Show Dimension", "iBoolean"},
    {ID_ARC_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

// Inner Radius is a percent row while Outer Radius is a distance: the inner one is bound to the
// tool's scale tag, not to a length.
constexpr st_XPControl kSpiralRows[] = {
    STAIR_ROUND_HEAD,
    STAIR_COMMON_TAIL,
    {ID_SPIRAL_ANGLE, "Angle", "angle"},
    {ID_SPIRAL_OUTER, "Outer Radius", "distance"},
    {ID_SPIRAL_INNER, "Inner Radius", "percent"},
    {ID_SPIRAL_DEPTH_TYPE, "", "iChoice"},
    {ID_SPIRAL_HEIGHT, "Height", "distance"},
    {ID_SPIRAL_SHOW_DIM, "Show Dimension", "iBoolean"},
    {ID_SPIRAL_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr st_XPControl kEdgeRows[] = {
    STAIR_COMMON_HEAD,
    {ID_EDGE_GROUND, "Ground Viewport", "iPopChoice"},
    {STAIR_ID_GEOMETRY, "Geometry Type", "iChoice"},
    {STAIR_ID_REDUCE, "Reduce", "iBoolean"},
    {STAIR_ID_SIDES_PER_SEG, "Sides per Seg", "integer"},
    {STAIR_ID_TYPE, "Type", "iChoice"},
    {STAIR_ID_STEP_DEPTH, "Step Depth (aprox)", "distance"},
    {STAIR_ID_STEP_HEIGHT, "Step Height", "distance"},
    {STAIR_ID_THICKNESS, "Step Thickness", "distance"},
    {STAIR_ID_STEP_OFFSET, "Step Depth Offset", "distance"},
    {STAIR_ID_RAIL, "Railing", "iPopChoice"},
    {STAIR_ID_RAIL_PRESET, "Railing Preset", "iPopChoice"},
    {STAIR_ID_HIGH, "High", "distance"},
    {STAIR_ID_LOW, "Low", "distance"},
    {STAIR_ID_RAIL_OFFSET, "Offset", "distance"},
    {STAIR_ID_BEAM, "Beams", "iChoice"},
    {STAIR_ID_BEAM_COUNT, "Count", "integer"},
    {STAIR_ID_BEAM_OFFSET, "Offset", "distance"},
    {ID_EDGE_TOTAL_HEIGHT, "Total Height", "distance"},
    {ID_EDGE_AUTO_HEIGHT, "Auto Edge Height", "iBoolean"},
    {ID_EDGE_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

#undef STAIR_COMMON_HEAD
#undef STAIR_COMMON_TAIL
#undef STAIR_ROUND_HEAD

// The data descriptions are computed from the row tables at compile time, so adding or moving a
// row needs no second edit here.
constexpr auto kLineData = PanelRows(kLineRows);
constexpr auto kArcData = PanelRows(kArcRows);
constexpr auto kSpiralData = PanelRows(kSpiralRows);
constexpr auto kEdgeData = PanelRows(kEdgeRows);

// The position in each list is the integer that is stored, so reordering items changes the meaning
// of saved values. The count matters too: SetLineStair wraps the side by 3, which has to match the
// three names here.
const char* const kStairSideItems[] = {"left", "right", "center", nullptr};
const char* const kStairPlatformItems[] = {"none", "corner", "even", "odd", nullptr};
const char* const kStairArcModeItems[] = {"3point", "tangent", "angle", nullptr};
// SetEdgToStair wraps the ground axis by 6, the number of names in this list.
const char* const kStairPortAxisItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};

// The shared hints of every stair panel: item lists, the two popups, the beam count's minimum,
// then a divider after each of dividers.
PanelHints& StairCommonHints(PanelHints& hints, std::initializer_list<unsigned long> dividers) {
  // The rows hinted here are present in all four tables. Geometry Type is missing from the line
  // table, so the arc, spiral and edge panels add its items themselves.
  hints.Items(STAIR_ID_SKETCH_COLOR, kPanelSketchItems)
      .Items(STAIR_ID_TYPE, kStairTypeItems)
      .Items(STAIR_ID_RAIL, kStairRailItems)
      .Items(STAIR_ID_BEAM, kStairBeamItems)
      .Popup(STAIR_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Popup(STAIR_ID_RAIL_PRESET, &railing_popupcount, &railing_popupname)
      .Hint(HS_XPH_MIN, STAIR_ID_BEAM_COUNT, 1);
  for (unsigned long id : dividers) hints.Divider(id);
  return hints;
}

// The tool's integer or distance tag; null without.
int* StairToolInt(CsTool* tool, int i) { return tool ? PanelIntOf(tool->TagAt(i)) : nullptr; }
double* StairToolDbl(CsTool* tool, int i) { return tool ? PanelDblOf(tool->TagAt(i)) : nullptr; }

// The height of a construction tool: shown only in 3D.
bool StairIn3d() {
  // A missing "Steps" cell counts as not 3D, so the height rows then return null just as they do
  // for a 2D tool.
  StepsOpt* steps = StairOptCell<StepsOpt>("Steps");
  return steps && !Stair::IsTool2d(*steps);
}

// Typing a height makes the depth handle the one worked with. Typed before the input has made
// that handle, the height still holds for the stair drawn next: the record remembers it.
void SetStairHeight(CsTool& tool, bool& heightTyped, double v) {
  tool.SetDepthHndActive();
  StairStoreDbl(tool.TagAt(CsTool::TAG_DEPTH), v, true);
  // Together with SetStairCommon this makes the last typed value win: a typed height sets the
  // flag, and a step height typed later clears it.
  heightTyped = true;
}

// The rows the servers share; a typed step height gives the stair's height back to the steps.
bool SetStairCommon(bool& heightTyped, const st_XPControl* rows, unsigned long id, const void* value) {
  // The row test comes first, so a shared id that this panel does not show is never stored. If
  // either test fails the flag keeps its value and the caller reports HS_XPRC_NONE.
  if (!StairPanelHasRow(rows, id) || !StairPanelSet(id, value)) return false;
  if (id == STAIR_ID_STEP_HEIGHT) heightTyped = false;
  return true;
}

// Creates the view panel, then attaches the record, the data description with its get and set
// functions, and the hints. Each host function is checked before use. Without the panel global or
// its create function, or when creation fails, the result is null and nothing is attached.
LWXPanelID OpenStairPanel(const st_XPControl* rows, const st_XPData* data, XPGetFunc get, XPSetFunc set, void* inst,
                const uintptr_t* hints, bool keepRecord) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  LWXPanelID panel = xp && xp->create ? xp->create(HS_XPANEL_VIEW, rows) : nullptr;
  if (!panel) return nullptr;
  // Button callbacks receive the panel but not the instance, so the record is stored under the
  // Delete last id, where LineButtonRecord looks it up. The arc, spiral and edge panels have no
  // buttons and pass false.
  if (keepRecord && xp->setData) xp->setData(panel, ID_LINE_DELETE_LAST, inst);
  if (xp->describe) xp->describe(panel, data, get, set);
  if (xp->hint) xp->hint(panel, 0, hints);
  return panel;
}

}  // namespace stair_server_panels

// ---------------------------------------------------------------- line

void* GetLineStair(void* inst, unsigned long id) {
  using namespace stair_server_panels;
  // The instance must be the st_LineStairData given to PanelLineStair, as the cast has no check.
  // Without a tool every row returns null, including those that live in the options.
  NetTool* tool = static_cast<st_LineStairData*>(inst)->tool;
  if (!tool) return nullptr;
  switch (id) {
    case ID_LINE_SIDE:
      return PanelIntOf(CsTool::ExTagTarget(*tool, NetTool::TAG_SIDE));
    case ID_LINE_WIDTH:
      return PanelDblOf(CsTool::ExTagTarget(*tool, NetTool::TAG_WIDTH));
    case ID_LINE_DEPTH_TYPE:
      return StairToolInt(tool, CsTool::TAG_DEPTH_TYPE);
    case ID_LINE_HEIGHT:
      // The height has a value only in 3D; for a 2D stair the row returns null although the tool
      // still has a depth tag.
      return StairIn3d() ? StairToolDbl(tool, CsTool::TAG_DEPTH) : nullptr;
    case ID_LINE_LOCKED:
      return StairToolInt(tool, NetTool::TAG_LOCKED);
    case ID_LINE_AUTO_LOCK:
      return PanelIntOf(Opt::OptTag(Opt::TAG_AUTO_LOCK));
    case ID_LINE_POINT:
      // The cast drops const only because the get function returns a plain void pointer. Edits do
      // not come back through this address but through SetLineStair, which calls ChangeIndex, and
      // likewise ChangeDistance and ChangeAngle for the two rows below.
      return const_cast<int*>(tool->ChainI_MP());
    case ID_LINE_POSITION: {
      // The position is fetched in the form the panel shows. SetLineStair sends a typed one
      // through ConvHndPosUCStoLW before moving the point, so the two conversions have to stay
      // matched.
      return tool->HndPanelPos(tool->hnd.Obj());
    }
    case ID_LINE_DISTANCE:
      return const_cast<double*>(tool->DistanceMP());
    case ID_LINE_ANGLE:
      return const_cast<double*>(tool->AngleMP());
    case ID_LINE_SHOW_DIST:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_CHAIN_SHOW_DIST));
    case ID_LINE_SHOW_ANG:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_CHAIN_SHOW_ANG));
    case ID_LINE_SHOW_ID:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_CHAIN_SHOW_ID));
    // Buttons hold no value; their clicks arrive in the two callbacks set by PanelLineStair.
    case ID_LINE_CLOSE:
    case ID_LINE_DELETE_LAST:
      return nullptr;
    default: {
      bool handled = false;
      // The row test keeps shared controls of the other stair kinds, such as Geometry Type, from
      // being answered here. The handled flag is required by StairPanelGet but not needed, since
      // the pointer is the whole answer.
      return StairPanelHasRow(kLineRows, id) ? StairPanelGet(id, handled) : nullptr;
    }
  }
}

// Own rows are stored by the cases and shared rows by the default branch, and both then leave
// through StairPanelAfterSet with this kind's panel. The early HS_XPRC_NONE returns skip that
// step, so they are for input that changed nothing.
int SetLineStair(void* inst, unsigned long id, void* value) {
  using namespace stair_server_panels;
  st_LineStairData& d = *static_cast<st_LineStairData*>(inst);
  NetTool* tool = d.tool;
  if (!value || !tool) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  // Reading inside a lambda delays the cast until a case asks for it. An int row points at an int,
  // so reading a double there up front would run past the value.
  const auto dv = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_LINE_SIDE:
      StairStoreInt(CsTool::ExTagTarget(*tool, NetTool::TAG_SIDE), WrapIndex(iv(), 3), true);
      // Called after the side is stored, so that the width handle is refreshed from the new side
      // and not the old one.
      tool->RefreshWidthHnd();
      break;
    case ID_LINE_WIDTH:
      // The width is kept without a sign, so a typed -0.5 is stored as 0.5; the side it extends to
      // is chosen by the Side row.
      StairStoreDbl(CsTool::ExTagTarget(*tool, NetTool::TAG_WIDTH), std::abs(dv()), true);
      break;
    case ID_LINE_DEPTH_TYPE:
      StairStoreInt(tool->TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(iv(), 2), true);
      break;
    case ID_LINE_HEIGHT:
      SetStairHeight(*tool, d.heightTyped, dv());
      break;
    case ID_LINE_LOCKED:
      // The typed value is not used: the tool changes its own lock state. GetLineStair then reads
      // the result back from the tool's locked tag.
      tool->LockUnLock();
      break;
    case ID_LINE_AUTO_LOCK:
      StairStoreInt(Opt::OptTag(Opt::TAG_AUTO_LOCK), iv(), true);
      break;
    case ID_LINE_POINT:
      tool->ChangeIndex(iv());
      break;
    case ID_LINE_POSITION: {
      // The row is a distance3, so the value points at three doubles, which are converted together
      // before the point is moved.
      const double* p = tool->ConvHndPosUCStoLW(static_cast<const double*>(value));
      tool->ChangePos(Vec3<double>(p[0], p[1], p[2]));
      break;
    }
    case ID_LINE_DISTANCE:
      tool->ChangeDistance(dv());
      break;
    case ID_LINE_ANGLE:
      tool->ChangeAngle(dv());
      break;
    case ID_LINE_SHOW_DIST:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_CHAIN_SHOW_DIST), iv(), false);
      break;
    case ID_LINE_SHOW_ANG:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_CHAIN_SHOW_ANG), iv(), false);
      break;
    case ID_LINE_SHOW_ID:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_CHAIN_SHOW_ID), iv(), false);
      break;
    case ID_LINE_CLOSE:
    case ID_LINE_DELETE_LAST:
      return HS_XPRC_NONE;
    default:
      // Passing the record's heightTyped by reference lets a typed step height clear it inside the
      // shared code.
      if (!SetStairCommon(d.heightTyped, kLineRows, id, value)) return HS_XPRC_NONE;
  }
  return StairPanelAfterSet(d, tool, line_panel);
}

namespace stair_server_panels {

// Both button callbacks use this one slot, although it is named after Delete last. The result is
// null if the host offers no getData, so callers test it before touching the tool.
st_LineStairData* LineButtonRecord(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  return xp && xp->getData ? static_cast<st_LineStairData*>(xp->getData(panel, ID_LINE_DELETE_LAST)) : nullptr;
}

}  // namespace stair_server_panels

void BtnLineStairCloseClickFunc(LWXPanelID panel, int) {
  st_LineStairData* d = stair_server_panels::LineButtonRecord(panel);
  if (!d || !d->tool) return;
  d->tool->Close();
  // A click does not pass through SetLineStair and its StairPanelAfterSet, so the callback raises
  // test itself once the chain has changed.
  d->test = 1;
}

void BtnLineStairUndoClickFunc(LWXPanelID panel, int) {
  st_LineStairData* d = stair_server_panels::LineButtonRecord(panel);
  if (!d || !d->tool) return;
  d->tool->DeleteLast();
  d->test = 1;
}

LWXPanelID PanelLineStair(void* inst) {
  using namespace stair_server_panels;
  PanelHints hints;
  // The list names the rows that are followed by a divider, so its order does not have to follow
  // the table.
  StairCommonHints(hints, {STAIR_ID_RAIL_OFFSET, STAIR_ID_BEAM_OFFSET, STAIR_ID_SURFACE, STAIR_ID_REDUCE,
                           STAIR_ID_STEP_OFFSET, ID_LINE_HEIGHT, ID_LINE_DELETE_LAST, ID_LINE_ANGLE})
      .Items(ID_LINE_SIDE, kStairSideItems)
      .Items(STAIR_ID_PLATFORMS, kStairPlatformItems)
      .Items(ID_LINE_DEPTH_TYPE, kStairDepthTypeItems)
      .Button(ID_LINE_CLOSE, &BtnLineStairCloseClickFunc)
      .Button(ID_LINE_DELETE_LAST, &BtnLineStairUndoClickFunc);
  // The last argument keeps the record on the panel, which the Close and Delete last callbacks
  // depend on.
  LWXPanelID panel = OpenStairPanel(kLineRows, kLineData, GetLineStair, SetLineStair, inst, hints.End(), true);
  // A failed open leaves the earlier panel in place, so later edits still refresh the last panel
  // that was really made. The other three kinds do the same.
  if (panel) line_panel = panel;
  return panel;
}

// ---------------------------------------------------------------- arc

void* GetArcStair(void* inst, unsigned long id) {
  using namespace stair_server_panels;
  ArcTool* tool = static_cast<st_ArcStairData*>(inst)->tool;
  if (!tool) return nullptr;
  // The size record can be absent. Radius and angle then return null, while the mode, height and
  // show rows keep working because they read the tool or the options.
  ArcToolSize* size = tool->SizeRec();
  switch (id) {
    case ID_ARC_MODE:
      // The mode is read from the options' "Stairs", but SetArcStair changes it through the tool's
      // ChangeMode, not by storing into this tag.
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_ARC_MODE));
    case ID_ARC_RADIUS:
      return size ? PanelDblOf(size->TagAt(ArcToolSize::TAG_RADIUS)) : nullptr;
    case ID_ARC_ANGLE:
      return size ? PanelDblOf(size->TagAt(ArcToolSize::TAG_ANGLE)) : nullptr;
    case ID_ARC_DEPTH_TYPE:
      return StairToolInt(tool, CsTool::TAG_DEPTH_TYPE);
    case ID_ARC_HEIGHT:
      return StairIn3d() ? StairToolDbl(tool, CsTool::TAG_DEPTH) : nullptr;
    case ID_ARC_SHOW_DIM:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_ARC_SHOW_DIM));
    case ID_ARC_SHOW_ANG:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_ARC_SHOW_ANG));
    default: {
      bool handled = false;
      return StairPanelHasRow(kArcRows, id) ? StairPanelGet(id, handled) : nullptr;
    }
  }
}

int SetArcStair(void* inst, unsigned long id, void* value) {
  using namespace stair_server_panels;
  st_ArcStairData& d = *static_cast<st_ArcStairData*>(inst);
  ArcTool* tool = d.tool;
  if (!value || !tool) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  const auto dv = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_ARC_MODE:
      tool->ChangeMode(iv());
      break;
    case ID_ARC_RADIUS:
      tool->ChangeRadius(dv());
      break;
    case ID_ARC_ANGLE:
      // The angle is stored straight into the size record, whereas the radius goes through the
      // tool's ChangeRadius. Without a size record there is nowhere to store the angle and it is
      // dropped.
      if (ArcToolSize* size = tool->SizeRec()) StairStoreDbl(size->TagAt(ArcToolSize::TAG_ANGLE), dv(), true);
      break;
    case ID_ARC_DEPTH_TYPE:
      StairStoreInt(tool->TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(iv(), 2), true);
      break;
    case ID_ARC_HEIGHT:
      SetStairHeight(*tool, d.heightTyped, dv());
      break;
    case ID_ARC_SHOW_DIM:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_ARC_SHOW_DIM), iv(), false);
      break;
    case ID_ARC_SHOW_ANG:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_ARC_SHOW_ANG), iv(), false);
      break;
    default:
      // The arc table decides which shared rows are accepted, so a Platforms id is refused here
      // although the line panel takes it.
      if (!SetStairCommon(d.heightTyped, kArcRows, id, value)) return HS_XPRC_NONE;
  }
  return StairPanelAfterSet(d, tool, arc_panel);
}

LWXPanelID PanelArcStair(void* inst) {
  using namespace stair_server_panels;
  PanelHints hints;
  StairCommonHints(hints, {STAIR_ID_RAIL_OFFSET, STAIR_ID_BEAM_OFFSET, STAIR_ID_SURFACE, STAIR_ID_SIDES_PER_SEG,
                           STAIR_ID_STEP_OFFSET, ID_ARC_HEIGHT})
      .Items(STAIR_ID_GEOMETRY, kStairGeometryItems)
      .Items(ID_ARC_MODE, kStairArcModeItems)
      .Items(ID_ARC_DEPTH_TYPE, kStairDepthTypeItems);
  LWXPanelID panel = OpenStairPanel(kArcRows, kArcData, GetArcStair, SetArcStair, inst, hints.End(), false);
  if (panel) arc_panel = panel;
  return panel;
}

// ---------------------------------------------------------------- spiral

void* GetSpiralStair(void* inst, unsigned long id) {
  using namespace stair_server_panels;
  // Angle, outer radius and inner scale are tags of the tool itself, so unlike the arc there is no
  // separate size record to test for.
  AngleTool* tool = static_cast<st_SpiralStairData*>(inst)->tool;
  if (!tool) return nullptr;
  switch (id) {
    case ID_SPIRAL_ANGLE:
      return StairToolDbl(tool, AngleTool::TAG_ANGLE);
    case ID_SPIRAL_OUTER:
      return StairToolDbl(tool, AngleTool::TAG_RADIUS);
    case ID_SPIRAL_INNER:
      return StairToolDbl(tool, AngleTool::TAG_SCALE);
    case ID_SPIRAL_DEPTH_TYPE:
      return StairToolInt(tool, CsTool::TAG_DEPTH_TYPE);
    case ID_SPIRAL_HEIGHT:
      return StairIn3d() ? StairToolDbl(tool, CsTool::TAG_DEPTH) : nullptr;
    case ID_SPIRAL_SHOW_DIM:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_SPIRAL_SHOW_DIM));
    case ID_SPIRAL_SHOW_ANG:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_SPIRAL_SHOW_ANG));
    default: {
      bool handled = false;
      return StairPanelHasRow(kSpiralRows, id) ? StairPanelGet(id, handled) : nullptr;
    }
  }
}

int SetSpiralStair(void* inst, unsigned long id, void* value) {
  using namespace stair_server_panels;
  st_SpiralStairData& d = *static_cast<st_SpiralStairData*>(inst);
  AngleTool* tool = d.tool;
  if (!value || !tool) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  const auto dv = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_SPIRAL_ANGLE:
      StairStoreDbl(tool->TagAt(AngleTool::TAG_ANGLE), dv(), true);
      break;
    case ID_SPIRAL_OUTER:
      StairStoreDbl(tool->TagAt(AngleTool::TAG_RADIUS), dv(), true);
      break;
    // The value goes into the scale tag as the percent control delivers it, with no conversion to
    // a length.
    case ID_SPIRAL_INNER:
      StairStoreDbl(tool->TagAt(AngleTool::TAG_SCALE), dv(), true);
      break;
    case ID_SPIRAL_DEPTH_TYPE:
      StairStoreInt(tool->TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(iv(), 2), true);
      break;
    case ID_SPIRAL_HEIGHT:
      SetStairHeight(*tool, d.heightTyped, dv());
      break;
    case ID_SPIRAL_SHOW_DIM:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_SPIRAL_SHOW_DIM), iv(), false);
      break;
    case ID_SPIRAL_SHOW_ANG:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_SPIRAL_SHOW_ANG), iv(), false);
      break;
    default:
      if (!SetStairCommon(d.heightTyped, kSpiralRows, id, value)) return HS_XPRC_NONE;
  }
  return StairPanelAfterSet(d, tool, spiral_panel);
}

LWXPanelID PanelSpiralStair(void* inst) {
  using namespace stair_server_panels;
  PanelHints hints;
  // Platforms has no items here because the spiral table has no such row; Geometry Type gets its
  // items below instead.
  StairCommonHints(hints, {STAIR_ID_RAIL_OFFSET, STAIR_ID_BEAM_OFFSET, STAIR_ID_SURFACE, STAIR_ID_SIDES_PER_SEG,
                           STAIR_ID_STEP_OFFSET, ID_SPIRAL_HEIGHT})
      .Items(STAIR_ID_GEOMETRY, kStairGeometryItems)
      .Items(ID_SPIRAL_DEPTH_TYPE, kStairDepthTypeItems);
  LWXPanelID panel =
      OpenStairPanel(kSpiralRows, kSpiralData, GetSpiralStair, SetSpiralStair, inst, hints.End(), false);
  if (panel) spiral_panel = panel;
  return panel;
}

// ---------------------------------------------------------------- edge

namespace stair_server_panels {

// The height tag of the edge tool's last pick zone; null without a zone.
Tag* LastZoneHeightTag(st_EdgToStairData& d) {
  // With three zones the tag comes from items[2], the newest entry by position. No tool counts as
  // zero zones, so the index is never -1.
  SegTool* tool = d.tool;
  const int n = tool ? tool->zones.count : 0;
  Zone* z = n > 0 ? tool->zones.items[n - 1] : nullptr;
  return z ? z->TagAt(0) : nullptr;
}

// Values of the shown booleans, copied for the panel.
int auto_height_shown = 0;
// These stand outside the function because the panel is given a pointer, which must stay valid
// after GetEdgToStair returns. There is one pair for all edge panels, so the values are filled in
// again on each get.
int show_height_shown = 0;

}  // namespace stair_server_panels

void* GetEdgToStair(void* inst, unsigned long id) {
  using namespace stair_server_panels;
  // Unlike the other three kinds there is no early return without a tool: the ground axis and the
  // shared and option rows do not need one, and LastZoneHeightTag handles its absence.
  st_EdgToStairData& d = *static_cast<st_EdgToStairData*>(inst);
  switch (id) {
    case ID_EDGE_GROUND:
      return PanelIntOf(StairGroundAxisTag());
    case ID_EDGE_TOTAL_HEIGHT:
      return PanelDblOf(LastZoneHeightTag(d));
    case ID_EDGE_AUTO_HEIGHT:
      return StairBoolAsInt(StairStairsTag(StairsOpt::TAG_AUTO_HEIGHT), auto_height_shown);
    case ID_EDGE_SHOW_DIM:
      return StairBoolAsInt(StairStairsTag(StairsOpt::TAG_SHOW_HEIGHT), show_height_shown);
    default: {
      bool handled = false;
      return StairPanelHasRow(kEdgeRows, id) ? StairPanelGet(id, handled) : nullptr;
    }
  }
}

int SetEdgToStair(void* inst, unsigned long id, void* value) {
  using namespace stair_server_panels;
  st_EdgToStairData& d = *static_cast<st_EdgToStairData*>(inst);
  if (!value) return HS_XPRC_NONE;
  switch (id) {
    case ID_EDGE_GROUND:
      // The ground axis is an index into the six names of kStairPortAxisItems.
      StairStoreInt(StairGroundAxisTag(), WrapIndex(*static_cast<const int*>(value), 6), true);
      break;
    case ID_EDGE_TOTAL_HEIGHT:
      StairStoreDbl(LastZoneHeightTag(d), *static_cast<const double*>(value), true);
      break;
    case ID_EDGE_AUTO_HEIGHT:
      // The panel works with int booleans while the tag is stored as a bool, so any nonzero value
      // becomes true. StairBoolAsInt does the opposite on the way out.
      StairStoreBool(StairStairsTag(StairsOpt::TAG_AUTO_HEIGHT), *static_cast<const int*>(value) != 0, true);
      break;
    case ID_EDGE_SHOW_DIM:
      StairStoreBool(StairStairsTag(StairsOpt::TAG_SHOW_HEIGHT), *static_cast<const int*>(value) != 0, true);
      break;
    default:
      // The shared setter is called directly, not through SetStairCommon, because no edge row sets
      // a typed height flag that a step height would have to clear.
      if (!StairPanelHasRow(kEdgeRows, id) || !StairPanelSet(id, value)) return HS_XPRC_NONE;
  }
  return StairPanelAfterSet(d, d.tool, edge_panel);
}

LWXPanelID PanelEdgToStair(void* inst) {
  using namespace stair_server_panels;
  PanelHints hints;
  StairCommonHints(hints, {ID_EDGE_GROUND, STAIR_ID_SIDES_PER_SEG, STAIR_ID_STEP_OFFSET, STAIR_ID_RAIL_OFFSET,
                           STAIR_ID_BEAM_OFFSET, ID_EDGE_AUTO_HEIGHT})
      .Items(ID_EDGE_GROUND, kStairPortAxisItems)
      .Items(STAIR_ID_GEOMETRY, kStairGeometryItems);
  // Edge stairs have no button rows, so no record is kept on the panel.
  LWXPanelID panel = OpenStairPanel(kEdgeRows, kEdgeData, GetEdgToStair, SetEdgToStair, inst, hints.End(), false);
  if (panel) edge_panel = panel;
  return panel;
}
