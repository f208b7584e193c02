// The circle tool's numeric panel: the sketch colour, the boolean choice, the work area's polygon
// switch, the input's mode, centre and radii, and the dimension switch it shares with the
// cylinder.
#include <cstdint>

#include "cells/Tag.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/CircleLwTool.h"
#include "view/Hnd.h"

namespace {

enum : unsigned long {
  ID_CIRC_BASE_MODE = 0x8010,
  ID_CIRC_CENTER = 0x8011,
  ID_CIRC_RADIUS_A = 0x8012,
  ID_CIRC_RADIUS_B = 0x8013,
  ID_CIRC_SHOW_DIM = 0x8015,
};

constexpr int kCircControls = 10;
constexpr st_XPControl kCircControlRows[kCircControls + 1] = {
    {PRIM_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_ID_BOOL_GEOMETRY, "Boolean Geometry", "iChoice"},
    {PRIM_ID_BOOL_MODE, "Boolean Mode", "iChoice"},
    {PRIM_ID_POLYGON, "Polygon", "iBoolean"},
    {ID_CIRC_BASE_MODE, "Base Mode", "iChoice"},
    {PRIM_ID_FREEZE_ERR, "max freeze error", "distance"},
    {ID_CIRC_CENTER, "Center", "distance3"},
    {ID_CIRC_RADIUS_A, "Radius A", "distance"},
    {ID_CIRC_RADIUS_B, "Radius B", "distance"},
    {ID_CIRC_SHOW_DIM, "show radius (diameter)", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kCircGeometryItems[] = {"curves", "polygons", nullptr};
const char* const kCircBoolItems[] = {"off", "add", "sub", "int", "cut", nullptr};
const char* const kCircModeItems[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

st_CircleData& CircData(void* inst) { return *static_cast<st_CircleData*>(inst); }

}  // namespace

void* GetCircle(void* inst, unsigned long id) {
  st_CircleData& d = CircData(inst);
  CircTool& tool = *d.tool;
  bool shared = false;
  if (void* v = PrimCurPanelGet(id, d.boolean, *d.layer, true, shared); shared) return v;
  switch (id) {
    case ID_CIRC_BASE_MODE:
      return PanelIntOf(tool.TagAt(CircTool::TAG_MODE));
    case ID_CIRC_CENTER:
      return CircInputPanelGet(tool, CIRC_INPUT_CENTER);
    case ID_CIRC_RADIUS_A:
      return CircInputPanelGet(tool, CIRC_INPUT_RADIUS_A);
    case ID_CIRC_RADIUS_B:
      return CircInputPanelGet(tool, CIRC_INPUT_RADIUS_B);
    case ID_CIRC_SHOW_DIM:
      return PanelIntOf(CylOptTag(CylObjOpt::TAG_SHOW_DIM));
    default:
      return nullptr;
  }
}

int SetCircle(void* inst, unsigned long id, void* value) {
  st_CircleData& d = CircData(inst);
  CircTool& tool = *d.tool;
  if (PrimCurPanelSet(id, value, d.boolean)) return LwTool::PanelSet(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case ID_CIRC_BASE_MODE:
      if (value) tool.ChangeMode(intOf());
      break;
    case ID_CIRC_CENTER:
      CircInputPanelSet(tool, CIRC_INPUT_CENTER, value);
      break;
    case ID_CIRC_RADIUS_A:
      CircInputPanelSet(tool, CIRC_INPUT_RADIUS_A, value);
      break;
    case ID_CIRC_RADIUS_B:
      CircInputPanelSet(tool, CIRC_INPUT_RADIUS_B, value);
      break;
    case ID_CIRC_SHOW_DIM:
      if (value) PanelStoreInt(CylOptTag(CylObjOpt::TAG_SHOW_DIM), intOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelCircle(void*) {
  static constexpr auto rows = PanelRows(kCircControlRows);
  PanelHints hints;
  hints.Items(PRIM_ID_SKETCH_COLOR, kPanelSketchItems)
      .Items(PRIM_ID_BOOL_GEOMETRY, kCircGeometryItems)
      .Items(PRIM_ID_BOOL_MODE, kCircBoolItems)
      .Items(ID_CIRC_BASE_MODE, kCircModeItems)
      .Hint(HS_XPH_CHOICESTYLE, ID_CIRC_BASE_MODE, 1)
      .Divider(PRIM_ID_POLYGON)
      .Divider(PRIM_ID_FREEZE_ERR)
      .Divider(ID_CIRC_RADIUS_B);
  return LwTool::MakePanel(kCircControlRows, rows, hints.End(), GetCircle, SetCircle);
}
