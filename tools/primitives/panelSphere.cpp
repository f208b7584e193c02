// The sphere tool's numeric panel: the sketch colour, the surface, the polygon boolean, the
// geometry type, the sides, the input's mode, centre, radii and depth, the UV switches and sizes,
// and the radius labels.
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
#include "tools/primitives/SphereTool.h"
#include "view/Hnd.h"

namespace {

// Describes the sphere tool's numeric panel and carries values between the host and the tool.
// PanelSphere hands the control table, its data rows, the hints and both callbacks to
// LwTool::MakePanel. GetSphere and SetSphere first turn away the reduce id, then offer the id to
// the shared polygon controls, and only then look at the sphere's own. Sides and the label switch
// are kept in the sphere options, while centre, radii and depth are read from the tool. Handled
// edits end in LwTool::PanelSet.
enum : unsigned long {
  ID_SPH_SIDES = 0x8001,
  ID_SPH_BASE_MODE = 0x8010,
  ID_SPH_CENTER = 0x8011,
  ID_SPH_RADIUS_A = 0x8012,
  ID_SPH_RADIUS_B = 0x8013,
  ID_SPH_DEPTH = 0x8014,
  ID_SPH_SHOW_RAD = 0x8015,
};

constexpr int kSphControls = 15;
// This table is constexpr because PanelSphere derives its static data rows from it at compile
// time. The row of zeros ends the 15 controls.
constexpr st_XPControl kSphControlRows[kSphControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {PRIM_POL_ID_BOOL_MODE, "Polygon Boolean", "iChoice"},
    {PRIM_POL_ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_SPH_SIDES, "Sides per Seg", "integer"},
    {ID_SPH_BASE_MODE, "Base Mode", "iChoice"},
    {ID_SPH_CENTER, "Center", "distance3"},
    {ID_SPH_RADIUS_A, "Radius A", "distance"},
    {ID_SPH_RADIUS_B, "Radius B", "distance"},
    {ID_SPH_DEPTH, "Depth", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {ID_SPH_SHOW_RAD, "show radius (diameter)", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kSphGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kSphBoolItems[] = {"off", "add", "sub", "int", nullptr};
// The position is the mode number given to ChangeMode, so the order has to follow CircTool's
// modes: "Elliptic" arrives as 3.
const char* const kSphBaseModeItems[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

st_SphereData& SphData(void* inst) { return *static_cast<st_SphereData*>(inst); }

// Null where the tool has no size record, which the getter passes on as no value.
double* SphRadius(CircTool& tool, int i) {
  CircToolSize* s = tool.SizeRec();
  return s ? PanelDblOf(s->TagAt(i)) : nullptr;
}

}  // namespace

void* GetSphere(void* inst, unsigned long id) {
  CircTool& tool = *SphData(inst).tool;
  // The sphere has no "Reduce".
  bool shared = false;
  if (id == PRIM_POL_ID_REDUCE) return nullptr;
  if (void* v = PrimPolPanelGet(id, shared); shared) return v;
  switch (id) {
    case ID_SPH_SIDES:
      // A side count is offered only for geometry 0, "polygons"; with "nurbs" the control gets
      // null.
      return PrimPolGeometry() == 0 ? PanelIntOf(SphOptTag(SphObjOpt::TAG_SIDES)) : nullptr;
    case ID_SPH_BASE_MODE:
      return PanelIntOf(tool.TagAt(CircTool::TAG_MODE));
    case ID_SPH_CENTER: {
      return tool.HndPanelPos(tool.HndAt(CircTool::HND_CENTER));
    }
    case ID_SPH_RADIUS_A:
      return tool.IsPhased() ? SphRadius(tool, CircToolSize::TAG_RADIUS_A) : nullptr;
    case ID_SPH_RADIUS_B:
      // The second radius needs the elliptic mode as well as a phased tool; in the other modes the
      // control has no value.
      return tool.IsPhased() && tool.Mode() == CircTool::MODE_ELLIPTIC ? SphRadius(tool, CircToolSize::TAG_RADIUS_B)
                                                                       : nullptr;
    case ID_SPH_DEPTH: {
      double* v = PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH));
      // The pointer is tested before it is read. A depth of exactly 0 also gives null, so with the
      // other conditions met 0.25 is shown and 0 is not.
      return tool.DepthType() == 1 && tool.IsPhased() && v && *v != 0 ? v : nullptr;
    }
    case ID_SPH_SHOW_RAD:
      return PanelIntOf(SphOptTag(SphObjOpt::TAG_SHOW_RAD));
    default:
      return nullptr;
  }
}

int SetSphere(void* inst, unsigned long id, void* value) {
  CircTool& tool = *SphData(inst).tool;
  if (id == PRIM_POL_ID_REDUCE) return HS_XPRC_NONE;
  if (PrimPolPanelSet(id, value)) return LwTool::PanelSet(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_SPH_SIDES:
      if (value) {
        // The reference writes the lower limit into the caller's own buffer, so buffer and option
        // end up equal: 0 or -4 becomes 1, while 6 stays 6.
        int& v = *static_cast<int*>(value);
        if (v < 1) v = 1;
        PanelStoreInt(SphOptTag(SphObjOpt::TAG_SIDES), v);
      }
      break;
    case ID_SPH_BASE_MODE:
      if (value) {
        const int mode = WrapIndex(intOf(), CircTool::MODE_COUNT);
        // Both steps are needed: GetSphere reads the mode from the tool's tag, not from this
        // option. Each gets the same wrapped number.
        PanelStoreInt(SphOptTag(SphObjOpt::TAG_MODE), mode);
        tool.ChangeMode(mode);
      }
      break;
    case ID_SPH_CENTER:
      if (const double* w = value ? tool.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr) {
        // Reached only when the conversion gave a position, so a null value or a failed conversion
        // neither marks the tool dirty nor moves it.
        tool.DirtyRecur();
        tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      }
      break;
    case ID_SPH_RADIUS_A:
      if (value) tool.ChangeRadiusA(dblOf());
      break;
    case ID_SPH_RADIUS_B:
      if (value) tool.ChangeRadiusB(dblOf());
      break;
    case ID_SPH_DEPTH:
      // The depth is set as the third radius here, though GetSphere reads it from the tool's depth
      // tag.
      if (value) tool.ChangeRadiusC(dblOf());
      break;
    case ID_SPH_SHOW_RAD:
      if (value) PanelStoreInt(SphOptTag(SphObjOpt::TAG_SHOW_RAD), intOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelSphere(void*) {
  static constexpr auto rows = PanelRows(kSphControlRows);
  PanelHints hints;
  hints.Items(PRIM_POL_ID_GEOMETRY, kSphGeometryItems)
      .Items(PRIM_POL_ID_SKETCH_COLOR, kPanelSketchItems)
      .Popup(PRIM_POL_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Items(PRIM_POL_ID_BOOL_MODE, kSphBoolItems)
      .Items(ID_SPH_BASE_MODE, kSphBaseModeItems)
      .Hint(HS_XPH_CHOICESTYLE, ID_SPH_BASE_MODE, 1);
  hints.DividerEach({PRIM_POL_ID_SURFACE, PRIM_POL_ID_BOOL_MODE, ID_SPH_SIDES, ID_SPH_DEPTH, PRIM_POL_ID_UV_SIZE_V});
  // End closes the hint list, so further hints have to be added before this call.
  return LwTool::MakePanel(kSphControlRows, rows, hints.End(), GetSphere, SetSphere);
}
