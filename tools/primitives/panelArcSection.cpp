// The arc section tool's numeric panel: the sketch colour, the surface, the polygon boolean and
// its reduction, the geometry type, the sides, the band switch and width, the arc input's mode,
// centre, radius, angle and depth, the UV switches and sizes, and the two dimension switches.
#include <cstdint>
#include <initializer_list>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "options/Opt.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/ArcSectionTool.h"
#include "view/Hnd.h"

namespace {

enum : unsigned long {
  ID_ASEC_SIDES = 0x800f,
  ID_ASEC_INVERT = 0x8010,
  ID_ASEC_INV_RAD = 0x8011,
  ID_ASEC_MODE = 0x8012,
  ID_ASEC_CENTER = 0x8015,
  ID_ASEC_RADIUS = 0x8016,
  ID_ASEC_ANGLE = 0x8017,
  ID_ASEC_DEPTH_TYPE = 0x8018,
  ID_ASEC_DEPTH = 0x8019,
  ID_ASEC_SHOW_DIM = 0x8020,
  ID_ASEC_SHOW_ANG = 0x8021,
};

// Counts the real rows only; the array has one more for the zero row that ends it. A new row needs
// this raised, or the initialiser no longer fits.
constexpr int kAsecControls = 20;
constexpr st_XPControl kAsecControlRows[kAsecControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {PRIM_POL_ID_BOOL_MODE, "Polygon Boolean", "iChoice"},
    {PRIM_POL_ID_REDUCE, "Reduce", "iBoolean"},
    {PRIM_POL_ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_ASEC_SIDES, "Sides per Seg", "integer"},
    {ID_ASEC_INVERT, "Inverted Mode", "iBoolean"},
    {ID_ASEC_INV_RAD, "Inverted Radius", "distance"},
    {ID_ASEC_MODE, "Mode", "iChoice"},
    {ID_ASEC_CENTER, "Center", "distance3"},
    {ID_ASEC_RADIUS, "Radius", "distance"},
    {ID_ASEC_ANGLE, "Angle", "angle"},
    {ID_ASEC_DEPTH_TYPE, "", "iChoice"},
    {ID_ASEC_DEPTH, "Depth", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {ID_ASEC_SHOW_DIM, "Show Dimension", "iBoolean"},
    {ID_ASEC_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

// In these lists an item's position is the value stored: geometry 0 is polygons, and depth type 1
// is 3D. GetArcSection compares against those numbers, so the order must hold. A null ends each
// list.
const char* const kAsecGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kAsecBoolItems[] = {"off", "add", "sub", "int", nullptr};
const char* const kAsecModeItems[] = {"3point", "tangent", "angle", nullptr};
const char* const kAsecDepthItems[] = {"2D", "3D", nullptr};

// The cast is unchecked: inst must be the arc section tool's own record.
st_ArcSectionData& AsecData(void* inst) { return *static_cast<st_ArcSectionData*>(inst); }

// Gives null when the input has no size record, which leaves the radius and angle controls without
// a value.
Tag* AsecSizeTag(ArcTool& tool, int i) {
  ArcToolSize* s = tool.SizeRec();
  return s ? s->TagAt(i) : nullptr;
}

// Marks the tag dirty before the new value goes in, and does nothing when the tag yields no
// double.
void AsecStoreDbl(Tag* t, double v) {
  if (double* p = PanelDblOf(t)) {
    t->Dirty();
    *p = v;
  }
}

}  // namespace

// Answers with a pointer to the live value, not a copy, and with null when the control has nothing
// to show in the present state.
void* GetArcSection(void* inst, unsigned long id) {
  ArcTool& tool = *AsecData(inst).tool;
  bool shared = false;
  // The test is on shared, not on the pointer, so a shared control that has no value returns null
  // here instead of falling through to the switch.
  if (void* v = PrimPolPanelGet(id, shared); shared) return v;
  switch (id) {
    case ID_ASEC_SIDES:
      // The side count matters only for polygons; with NURBS geometry the control gets no value.
      return PrimPolGeometry() == 0 ? PanelIntOf(ArcsecOptTag(ArcsecObjOpt::TAG_SIDES)) : nullptr;
    case ID_ASEC_INVERT:
      return PanelIntOf(ArcsecOptTag(ArcsecObjOpt::TAG_INVERT));
    case ID_ASEC_INV_RAD:
      // The inverted radius has a value only while the inverted mode is on.
      return PanelIntVal(ArcsecOptTag(ArcsecObjOpt::TAG_INVERT)) != 0
                 ? PanelDblOf(ArcsecOptTag(ArcsecObjOpt::TAG_INV_RAD))
                 : nullptr;
    case ID_ASEC_MODE:
      return PanelIntOf(tool.TagAt(ArcTool::TAG_MODE));
    case ID_ASEC_CENTER: {
      return tool.HndPanelPos(tool.PivotHnd());
    }
    case ID_ASEC_RADIUS:
      return PanelDblOf(AsecSizeTag(tool, ArcToolSize::TAG_RADIUS));
    case ID_ASEC_ANGLE:
      return PanelDblOf(AsecSizeTag(tool, ArcToolSize::TAG_ANGLE));
    case ID_ASEC_DEPTH_TYPE:
      return PanelIntOf(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case ID_ASEC_DEPTH:
      // Depth is offered only for depth type 1, the "3D" item.
      return tool.DepthType() == 1 ? PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case ID_ASEC_SHOW_DIM:
      return PanelIntOf(ArcsecOptTag(ArcsecObjOpt::TAG_SHOW_DIM));
    case ID_ASEC_SHOW_ANG:
      return PanelIntOf(ArcsecOptTag(ArcsecObjOpt::TAG_SHOW_ANG));
    default:
      return nullptr;
  }
}

// Shared controls are tried first, then the tool's own. Every recognised id ends in
// LwTool::PanelSet, even when value is null and nothing was stored; an unknown id returns
// HS_XPRC_NONE without it.
int SetArcSection(void* inst, unsigned long id, void* value) {
  ArcTool& tool = *AsecData(inst).tool;
  if (PrimPolPanelSet(id, value)) return LwTool::PanelSet(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  // Neither helper tests for null, so each case checks value before calling one.
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_ASEC_SIDES:
      if (value) {
        // A reference into the caller's memory, so the clamp is written back as well as stored: an
        // entry of 0 becomes 1 in both places.
        int& v = *static_cast<int*>(value);
        if (v < 1) v = 1;
        PanelStoreInt(ArcsecOptTag(ArcsecObjOpt::TAG_SIDES), v);
      }
      break;
    case ID_ASEC_INVERT:
      if (value) PanelStoreInt(ArcsecOptTag(ArcsecObjOpt::TAG_INVERT), intOf());
      break;
    case ID_ASEC_INV_RAD:
      if (value) {
        // Clamped in place like the sides: -0.2 is written back and stored as 0.
        double& v = *static_cast<double*>(value);
        if (v < 0) v = 0;
        AsecStoreDbl(ArcsecOptTag(ArcsecObjOpt::TAG_INV_RAD), v);
      }
      break;
    case ID_ASEC_MODE:
      if (value) tool.ChangeMode(intOf());
      break;
    case ID_ASEC_CENTER:
      // The entered position is converted before use. A null value or a failed conversion leaves
      // the centre where it is.
      if (const double* w = value ? tool.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr) {
        // The whole input is marked dirty before its origin moves.
        tool.DirtyRecur();
        tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      }
      break;
    case ID_ASEC_RADIUS:
      // The radius goes through the tool's own ChangeRadius, while the angle below is written
      // straight into its tag.
      if (value) tool.ChangeRadius(dblOf());
      break;
    case ID_ASEC_ANGLE:
      if (value) AsecStoreDbl(AsecSizeTag(tool, ArcToolSize::TAG_ANGLE), dblOf());
      break;
    case ID_ASEC_DEPTH_TYPE:
      // WrapIndex keeps the stored type within the two items of the list.
      if (value) PanelStoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(intOf(), 2));
      break;
    case ID_ASEC_DEPTH:
      if (value) AsecStoreDbl(tool.TagAt(CsTool::TAG_DEPTH), dblOf());
      break;
    case ID_ASEC_SHOW_DIM:
      if (value) PanelStoreInt(ArcsecOptTag(ArcsecObjOpt::TAG_SHOW_DIM), intOf());
      break;
    case ID_ASEC_SHOW_ANG:
      if (value) PanelStoreInt(ArcsecOptTag(ArcsecObjOpt::TAG_SHOW_ANG), intOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelArcSection(void*) {
  // Derived from the control table at compile time, so rows and controls cannot drift apart.
  static constexpr auto rows = PanelRows(kAsecControlRows);
  PanelHints hints;
  hints.Items(PRIM_POL_ID_GEOMETRY, kAsecGeometryItems)
      .Items(PRIM_POL_ID_SKETCH_COLOR, kPanelSketchItems)
      .Items(PRIM_POL_ID_BOOL_MODE, kAsecBoolItems)
      .Items(ID_ASEC_MODE, kAsecModeItems)
      .Items(ID_ASEC_DEPTH_TYPE, kAsecDepthItems)
      .Popup(PRIM_POL_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName);
  // The ids name the rows that get a divider, splitting the panel into surface, boolean, shape,
  // input and UV groups, with the dimension switches last.
  hints.DividerEach({PRIM_POL_ID_SURFACE, PRIM_POL_ID_REDUCE, ID_ASEC_INV_RAD, ID_ASEC_DEPTH, PRIM_POL_ID_UV_SIZE_V});
  return LwTool::MakePanel(kAsecControlRows, rows, hints.End(), GetArcSection, SetArcSection);
}
