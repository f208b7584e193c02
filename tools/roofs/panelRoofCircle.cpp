// The polygon roof's numeric panel: sketch colour and surface, tip or edge, the slope, the side
// count, the circle input's mode, centre and radii, the UV block and the dimension switch.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "tools/construction/CircTool.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/roofs/RoofTools.h"

namespace panel_roof_circle_detail {

enum : unsigned long {
  RC_TIP_EDGE = 0x8009,
  RC_SLOPE = 0x8653,
  RC_SIDES = 0x8651,
  RC_BASE_MODE = 0x8010,
  RC_CENTER = 0x8011,
  RC_RADIUS_A = 0x8012,
  RC_RADIUS_B = 0x8013,
  RC_SHOW_DIM = 0x8015,
};

constexpr int kRoofCircControls = 14;
// The row of zeros ends the table. The data rows below are derived from this one at compile time,
// so the ids are written only once.
constexpr st_XPControl kRoofCircRows[kRoofCircControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {RC_TIP_EDGE, "Mode", "iChoice"},
    {RC_SLOPE, "Slope", "angle"},
    {RC_SIDES, "Edge Count", "integer"},
    {RC_BASE_MODE, "Base Mode", "iChoice"},
    {RC_CENTER, "Center", "distance3"},
    {RC_RADIUS_A, "Radius A", "distance"},
    {RC_RADIUS_B, "Radius B", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {RC_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};
constexpr auto kRoofCircData = PanelRows(kRoofCircRows);

const char* const kRoofTipEdgeItems[] = {"Tip", "Edge", nullptr};
const char* const kRoofCircBaseItems[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

st_RoofCircleData& RoofCircOf(void* inst) { return *static_cast<st_RoofCircleData*>(inst); }

// The controls of the shared set this panel has.
bool RoofCircShared(unsigned long id) {
  // RC_SLOPE belongs to this list although its id is declared above with the panel's own, which is
  // why neither switch below has a case for it.
  switch (id) {
    case PRIM_POL_ID_SKETCH_COLOR:
    case PRIM_POL_ID_SURFACE:
    case RC_SLOPE:
    case PRIM_POL_ID_UV_ACTIVE:
    case PRIM_POL_ID_UV_REAL_WORLD:
    case PRIM_POL_ID_UV_SIZE_U:
    case PRIM_POL_ID_UV_SIZE_V:
      return true;
    default:
      return false;
  }
}

}  // namespace panel_roof_circle_detail

using namespace panel_roof_circle_detail;

void* GetRoofCircle(void* inst, unsigned long id) {
  // The tool is dereferenced before the id is looked at, so inst must carry one for every query.
  CircTool& tool = *RoofCircOf(inst).tool;
  bool shared = false;
  // RoofCircShared has already settled who owns the id, so the flag that RoofPanelGet fills is not
  // read here.
  if (RoofCircShared(id)) return RoofPanelGet(id, shared);
  switch (id) {
    case RC_TIP_EDGE:
      return PanelIntOf(NGonRoofOptTag(NGonRoofObjOpt::TAG_TIP_EDGE));
    case RC_SIDES:
      return PanelIntOf(NGonRoofOptTag(NGonRoofObjOpt::TAG_SIDES));
    case RC_BASE_MODE:
      return PanelIntOf(tool.TagAt(CircTool::TAG_MODE));
    case RC_CENTER:
      return CircInputPanelGet(tool, CIRC_INPUT_CENTER);
    case RC_RADIUS_A:
      return CircInputPanelGet(tool, CIRC_INPUT_RADIUS_A);
    case RC_RADIUS_B:
      return CircInputPanelGet(tool, CIRC_INPUT_RADIUS_B);
    case RC_SHOW_DIM:
      // The switch lives in the cylinder's options, not in the roof's; the setter writes the same
      // tag.
      return PanelIntOf(CylOptTag(CylObjOpt::TAG_SHOW_DIM));
    default:
      return nullptr;
  }
}

int SetRoofCircle(void* inst, unsigned long id, void* value) {
  CircTool& tool = *RoofCircOf(inst).tool;
  // Reads value only when called, so building it with a null value does no harm; each case that
  // uses it tests value first.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  if (RoofCircShared(id)) {
    // The result is not looked at: the id is known to be shared, and PanelSet follows in either
    // case.
    RoofPanelSet(id, value, false);
    return LwTool::PanelSet(inst);
  }
  switch (id) {
    case RC_TIP_EDGE:
      // The 2 is the number of names in kRoofTipEdgeItems before the null; a longer list needs a
      // larger number here.
      if (value) PanelStoreInt(NGonRoofOptTag(NGonRoofObjOpt::TAG_TIP_EDGE), WrapIndex(intOf(), 2));
      break;
    case RC_SIDES:
      // A polygon needs three sides, so lower counts are raised: 2 or -5 is stored as 3, while 7
      // stays 7.
      if (value) PanelStoreInt(NGonRoofOptTag(NGonRoofObjOpt::TAG_SIDES), intOf() < 3 ? 3 : intOf());
      break;
    case RC_BASE_MODE:
      // The mode goes through the tool rather than straight into TAG_MODE, where the getter reads
      // it.
      if (value) tool.ChangeMode(intOf());
      break;
    case RC_CENTER:
      // The centre is a triple and the radii are single distances, so the raw pointer is handed on
      // and intOf is not used.
      CircInputPanelSet(tool, CIRC_INPUT_CENTER, value);
      break;
    case RC_RADIUS_A:
      CircInputPanelSet(tool, CIRC_INPUT_RADIUS_A, value);
      break;
    case RC_RADIUS_B:
      CircInputPanelSet(tool, CIRC_INPUT_RADIUS_B, value);
      break;
    case RC_SHOW_DIM:
      if (value) PanelStoreInt(CylOptTag(CylObjOpt::TAG_SHOW_DIM), intOf());
      break;
    default:
      // Unknown ids return here, past the PanelSet below that all the handled cases share.
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelRoofCircle(void*) {
  PanelHints hints;
  RoofPanelHints(hints, {{RC_TIP_EDGE, kRoofTipEdgeItems}, {RC_BASE_MODE, kRoofCircBaseItems}});
  hints.Hint(HS_XPH_CHOICESTYLE, RC_BASE_MODE, 1);
  // Each id named is the last row of its group in kRoofCircRows, for instance RC_RADIUS_B for the
  // circle input. If rows move, this list has to follow.
  hints.Dividers({PRIM_POL_ID_SURFACE, RC_SIDES, RC_RADIUS_B, PRIM_POL_ID_UV_SIZE_V});
  return LwTool::MakePanel(kRoofCircRows, kRoofCircData, hints.End(), GetRoofCircle, SetRoofCircle);
}
