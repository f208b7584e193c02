// The circle tool's numeric panel: the sketch colour, the boolean choice, the work area's polygon
// switch, the input's mode, centre and radii, and the dimension switch it shares with the
// cylinder.
#include <cstdint>

#include "cells/Tag.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/CircleLwTool.h"
#include "view/Hnd.h"

namespace {

// Ids count only within their own panel: 0x8015 is the dimension switch here but the depth in the
// cylinder's panel. The PRIM_ID_ rows in the table belong to the shared handlers, which GetCircle
// and SetCircle ask first.
enum : unsigned long {
  ID_CIRC_BASE_MODE = 0x8010,
  ID_CIRC_CENTER = 0x8011,
  ID_CIRC_RADIUS_A = 0x8012,
  ID_CIRC_RADIUS_B = 0x8013,
  ID_CIRC_SHOW_DIM = 0x8015,
};

// The count leaves out the closing zero row. A new control needs its row and a higher count
// together, and PanelCircle sizes its data rows by the same number.
constexpr int kCircControls = 10;
const st_XPControl kCircControlRows[kCircControls + 1] = {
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
// An item's place is the number its choice stands for, so "sub" is 2. Reordering a list changes
// what the stored numbers mean. The null ends the list.
const char* const kCircBoolItems[] = {"off", "add", "sub", "int", "cut", nullptr};
const char* const kCircModeItems[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

st_CircleData& CircData(void* inst) { return *static_cast<st_CircleData*>(inst); }

}  // namespace

void* GetCircle(void* inst, unsigned long id) {
  st_CircleData& d = CircData(inst);
  CircTool& tool = *d.tool;
  bool shared = false;
  // The test is on shared, not on v: a shared control without a value returns its null here and
  // does not go on to the switch.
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
      // The raw pointer goes on, null included, because this case reads no value itself.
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
  // Built once, on the first call, and kept until the program ends. The struct is needed because a
  // lambda cannot return a bare array, and d{} starts the rows at zero, the spare closing one
  // included.
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kCircControls + 1];
    } d{};
    PanelDataRows(kCircControlRows, kCircControls, d.r);
    return d;
  }();
  // The 64 words must hold the four item lists and the 3 + 9 + 1 = 13 words written directly
  // below. Nothing compares n with the size, so recount when adding hints.
  uintptr_t hints[64];
  int n = 0;
  n = PanelItemsHint(hints, n, PRIM_ID_SKETCH_COLOR, kPanelSketchItems);
  n = PanelItemsHint(hints, n, PRIM_ID_BOOL_GEOMETRY, kCircGeometryItems);
  n = PanelItemsHint(hints, n, PRIM_ID_BOOL_MODE, kCircBoolItems);
  n = PanelItemsHint(hints, n, ID_CIRC_BASE_MODE, kCircModeItems);
  for (uintptr_t v : {uintptr_t(HS_XPH_CHOICESTYLE), uintptr_t(ID_CIRC_BASE_MODE), uintptr_t(1)}) hints[n++] = v;
  const unsigned long dividers[] = {PRIM_ID_POLYGON, PRIM_ID_FREEZE_ERR, ID_CIRC_RADIUS_B};
  for (unsigned long id : dividers) {
    hints[n++] = HS_XPH_DIVIDER;
    hints[n++] = id;
    hints[n++] = 0;
  }
  // This 0 closes the whole list, while the 0 after a divider's id closes that entry alone.
  hints[n++] = 0;
  return LwTool::MakePanel(kCircControlRows, rows.r, hints, GetCircle, SetCircle);
}
