// The cylinder tool's numeric panel: the sketch colour, the surface, the polygon boolean, the
// kind, the geometry type, sides and tube offset, the input's mode, centre, radii and depth, the
// UV switches and sizes, and the dimension switch.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/primitives/CylinderTool.h"
#include "view/Hnd.h"

namespace {

enum : unsigned long {
  ID_CYL_PRIMITIVE = 0x8000,
  ID_CYL_SIDES = 0x8001,
  ID_CYL_OFFSET = 0x8002,
  ID_CYL_BASE_MODE = 0x8010,
  ID_CYL_CENTER = 0x8011,
  ID_CYL_RADIUS_A = 0x8012,
  ID_CYL_RADIUS_B = 0x8013,
  ID_CYL_DEPTH_TYPE = 0x8014,
  ID_CYL_DEPTH = 0x8015,
  ID_CYL_SHOW_DIM = 0x8016,
};

constexpr int kCylControls = 19;
// The table is constexpr because PanelCylinder turns it into data rows at compile time. Its order
// is independent of the id values: the shared PRIM_POL_ID_ rows stand between the panel's own.
constexpr st_XPControl kCylControlRows[kCylControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {PRIM_POL_ID_BOOL_MODE, "Polygon Boolean", "iChoice"},
    {PRIM_POL_ID_REDUCE, "Reduce", "iBoolean"},
    {ID_CYL_PRIMITIVE, "Primitive", "iChoice"},
    {PRIM_POL_ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_CYL_SIDES, "Sides per Seg", "integer"},
    {ID_CYL_OFFSET, "Offset", "distance"},
    {ID_CYL_BASE_MODE, "Base Mode", "iChoice"},
    {ID_CYL_CENTER, "Center", "distance3"},
    {ID_CYL_RADIUS_A, "Radius A", "distance"},
    {ID_CYL_RADIUS_B, "Radius B", "distance"},
    {ID_CYL_DEPTH_TYPE, "", "iChoice"},
    {ID_CYL_DEPTH, "Depth", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {ID_CYL_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kCylGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kCylBoolItems[] = {"off", "add", "sub", "int", nullptr};
// GetCylinder compares the stored kind with 2 to find "Tube", so a change of order here must be
// made there too.
const char* const kCylPrimItems[] = {"Cylinder", "Cone", "Tube", nullptr};
const char* const kCylBaseModeItems[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};
const char* const kCylDepthItems[] = {"2D", "3D", nullptr};

st_CylinderData& CylData(void* inst) { return *static_cast<st_CylinderData*>(inst); }

}  // namespace

// Returns a pointer to the value behind a control, or null when the control has nothing to show in
// the present state. Shared controls are answered first, and their null is final.
void* GetCylinder(void* inst, unsigned long id) {
  st_CylinderData& d = CylData(inst);
  CircTool& tool = *d.tool;
  bool shared = false;
  if (void* v = PrimPolPanelGet(id, shared); shared) return v;
  switch (id) {
    case ID_CYL_PRIMITIVE:
      return PanelIntOf(CylOptTag(CylObjOpt::TAG_PRIM));
    case ID_CYL_SIDES:
      // Sides have a meaning for geometry 0, "polygons", and the control is empty for "nurbs".
      return PrimPolGeometry() == 0 ? PanelIntOf(CylOptTag(CylObjOpt::TAG_SIDES)) : nullptr;
    case ID_CYL_OFFSET:
      // The offset shows for the tube alone, kind 2. A cylinder (0) or cone (1) gives null, though
      // the stored offset stays as it was.
      return PanelIntVal(CylOptTag(CylObjOpt::TAG_PRIM)) == 2 ? PanelDblOf(CylOptTag(CylObjOpt::TAG_OFFSET))
                                                               : nullptr;
    case ID_CYL_BASE_MODE:
      return PanelIntOf(tool.TagAt(CircTool::TAG_MODE));
    case ID_CYL_CENTER:
      return CircInputPanelGet(tool, CIRC_INPUT_CENTER);
    case ID_CYL_RADIUS_A:
      return CircInputPanelGet(tool, CIRC_INPUT_RADIUS_A);
    case ID_CYL_RADIUS_B:
      return CircInputPanelGet(tool, CIRC_INPUT_RADIUS_B);
    case ID_CYL_DEPTH_TYPE:
      return PanelIntOf(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case ID_CYL_DEPTH: {
      double* v = PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH));
      // The depth shows when the type is 1 ("3D"), the tool is phased and the depth is not 0. The
      // last test is for zero, not for sign, so a depth of -2.5 is still shown.
      return tool.DepthType() == 1 && tool.IsPhased() && v && *v != 0 ? v : nullptr;
    }
    case ID_CYL_SHOW_DIM:
      return PanelIntOf(CylOptTag(CylObjOpt::TAG_SHOW_DIM));
    default:
      return nullptr;
  }
}

// Takes a new value from the panel. Cases that read the value skip a null, yet still end in
// LwTool::PanelSet; an id that no case knows returns HS_XPRC_NONE without it.
int SetCylinder(void* inst, unsigned long id, void* value) {
  st_CylinderData& d = CylData(inst);
  CircTool& tool = *d.tool;
  if (PrimPolPanelSet(id, value)) return LwTool::PanelSet(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_CYL_PRIMITIVE:
      // The 3 given to WrapIndex is the number of entries in kCylPrimItems, so a new kind needs
      // both changed.
      if (value) PanelStoreInt(CylOptTag(CylObjOpt::TAG_PRIM), WrapIndex(intOf(), 3));
      break;
    case ID_CYL_SIDES:
      if (value) {
        // The reference lets the limit reach the panel's own value as well as the option: an entry
        // of 0 becomes 1 in both.
        int& v = *static_cast<int*>(value);
        if (v < 1) v = 1;
        PanelStoreInt(CylOptTag(CylObjOpt::TAG_SIDES), v);
      }
      break;
    case ID_CYL_OFFSET:
      // The offset is stored only when the tag, the value and the tag's number cell are all there.
      // No lower limit is set, so a negative offset goes in as entered.
      if (Tag* t = CylOptTag(CylObjOpt::TAG_OFFSET); t && value)
        if (double* v = PanelDblOf(t)) {
          t->Dirty();
          *v = dblOf();
        }
      break;
    case ID_CYL_BASE_MODE:
      if (value) {
        // The mode is wrapped once so that the option and the tool get the same number.
        // GetCylinder reads the mode back from the tool, not from the option.
        const int mode = WrapIndex(intOf(), CircTool::MODE_COUNT);
        PanelStoreInt(CylOptTag(CylObjOpt::TAG_MODE), mode);
        tool.ChangeMode(mode);
      }
      break;
    case ID_CYL_CENTER:
      CircInputPanelSet(tool, CIRC_INPUT_CENTER, value);
      break;
    case ID_CYL_RADIUS_A:
      CircInputPanelSet(tool, CIRC_INPUT_RADIUS_A, value);
      break;
    case ID_CYL_RADIUS_B:
      CircInputPanelSet(tool, CIRC_INPUT_RADIUS_B, value);
      break;
    case ID_CYL_DEPTH_TYPE:
      // Two entries, as in kCylDepthItems. Type 1 is the one GetCylinder asks for before it shows
      // a depth.
      if (value) PanelStoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(intOf(), 2));
      break;
    case ID_CYL_DEPTH:
      // The new depth goes through the tool's ChangeRadiusC, not straight into the TAG_DEPTH cell
      // that GetCylinder reads.
      if (value) tool.ChangeRadiusC(dblOf());
      break;
    case ID_CYL_SHOW_DIM:
      if (value) PanelStoreInt(CylOptTag(CylObjOpt::TAG_SHOW_DIM), intOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelCylinder(void*) {
  // Made at compile time with static storage, so the rows stay valid after this function returns.
  static constexpr auto rows = PanelRows(kCylControlRows);
  PanelHints hints;
  hints.Items(PRIM_POL_ID_GEOMETRY, kCylGeometryItems)
      .Items(PRIM_POL_ID_SKETCH_COLOR, kPanelSketchItems)
      .Popup(PRIM_POL_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Items(PRIM_POL_ID_BOOL_MODE, kCylBoolItems)
      .Items(ID_CYL_PRIMITIVE, kCylPrimItems)
      .Items(ID_CYL_BASE_MODE, kCylBaseModeItems)
      .Items(ID_CYL_DEPTH_TYPE, kCylDepthItems)
      .Hint(HS_XPH_CHOICESTYLE, ID_CYL_BASE_MODE, 1);
  // Dividers must be added before hints.End() is called in the next statement to finish the list.
  // The hints are local, so they last only until this function returns.
  hints.DividerEach({PRIM_POL_ID_SURFACE, PRIM_POL_ID_REDUCE, ID_CYL_OFFSET, ID_CYL_DEPTH, PRIM_POL_ID_UV_SIZE_V});
  return LwTool::MakePanel(kCylControlRows, rows, hints.End(), GetCylinder, SetCylinder);
}
