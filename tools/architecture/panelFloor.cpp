// The floor tool's numeric panel: sketch colour, surface and ground viewport; geometry type and
// freeze tolerance; floor mode, reduce, count, offset and offset tolerance; 2D/3D and thickness;
// the floor UV block; show dimension.
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"
#include "tools/architecture/FloorTool.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/library/CShapeLibrary.h"
#include "view/LwViewport.h"

namespace floor_panel_detail {

using namespace chain_panel;

// Controls shared with the other primitive panels take their ids from the common constants, which
// lets the UV block helpers recognise theirs.
enum : unsigned long {
  FL_SKETCH_COLOR = PRIM_POL_ID_SKETCH_COLOR,
  FL_SURFACE = PRIM_POL_ID_SURFACE,
  FL_GROUND = 0x8403,
  FL_GEOMETRY = PRIM_POL_ID_GEOMETRY,
  FL_FREEZE = 0x8409,
  FL_MODE = 0x8000,
  FL_REDUCE = 0x8001,
  FL_COUNT = 0x8003,
  FL_OFFSET = 0x8005,
  FL_OFFSET_TOL = 0x840a,
  FL_2D3D = 0x8002,
  FL_THICKNESS = 0x8004,
  FL_UV_ACTIVE = PRIM_POL_ID_UV_ACTIVE,
  FL_UV_SIZE_V = PRIM_POL_ID_UV_SIZE_V,
  FL_SHOW_DIM = 0x8008,
};

// Must equal the number of rows before the closing zero row; the array has one place more for that
// row.
constexpr int kFloorControls = 17;
const st_XPControl kFloorControlRows[kFloorControls + 1] = {
    {FL_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {FL_SURFACE, "Surface", "iPopChoice"},
    {FL_GROUND, "Ground Viewport", "iPopChoice"},
    {FL_GEOMETRY, "Geometry Type", "iChoice"},
    {FL_FREEZE, "Freeze Tolerance", "distance"},
    {FL_MODE, "Floor Mode", "iChoice"},
    {FL_REDUCE, "Reduce", "iBoolean"},
    {FL_COUNT, "Count", "integer"},
    {FL_OFFSET, "Offset", "distance"},
    {FL_OFFSET_TOL, "Offset Tolerance", "distance"},
    {FL_2D3D, "Geom Mode", "iChoice"},
    {FL_THICKNESS, "Thickness", "distance"},
    {FL_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {FL_UV_SIZE_V, "V Size", "distance"},
    {FL_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

// Built on the first call and kept for the program's life, so the returned pointer stays valid.
// The struct is there because a lambda cannot return a bare array, and its zero initialisation
// leaves the last row as the terminator.
const st_XPData* FloorDataRows() {
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kFloorControls + 1];
    } d{};
    PanelDataRows(kFloorControlRows, kFloorControls, d.r);
    return d;
  }();
  return rows.r;
}

// An item's position in these lists is the value its control stores, so reordering the names would
// change the meaning of saved settings.
const char* const kFloorGroundItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};
const char* const kFloorGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kFloorModeItems[] = {"Floor", "Ceiling", nullptr};
const char* const kFloor2D3DItems[] = {"2D", "3D", nullptr};

// Never refreshed: its pixel size stays the default one, a tenth of which is the least tolerance.
LwViewport floor_draw_viewport;

// Shared by GetFloor and SetFloor, so reading and writing the offset tolerance hold to the same
// lower limit.
double LeastFloorTolerance() { return floor_draw_viewport.PixSize() * 0.1; }

// The cast is unchecked: inst must be the st_FloorData of this tool.
st_FloorData& FloorOf(void* inst) { return *static_cast<st_FloorData*>(inst); }

st_UV_OPTIONS& FloorUv() {
  static st_UV_OPTIONS none{};
  OPTIONS* o = options.object;
  return o ? o->uv1888 : none;
}

// Gives the address of the cell's own value, so a write through it changes the option directly;
// null when the tag yields no such cell.
double* FloorDbl(Tag* t) {
  DblCell* c = TagValueAs<DblCell>(t);
  return c ? &c->value : nullptr;
}

// The option switch or choice a control stores as it comes; -1 for none.
int FloorTagOf(unsigned long id) {
  switch (id) {
    case FL_MODE:
      return FloorObjOpt::TAG_MODE;
    case FL_REDUCE:
      return FloorObjOpt::TAG_REDUCE;
    case FL_2D3D:
      return FloorObjOpt::TAG_MODE_2D3D;
    case FL_SHOW_DIM:
      return FloorObjOpt::TAG_SHOW_DIM;
    default:
      return -1;
  }
}

// Zero is the first entry of kFloorGeometryItems, "polygons".
bool FloorPolygons() { return TagIntV(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) == 0; }

}  // namespace floor_panel_detail

// Answers with a pointer to the live value, or null when the control has none at present. Directly
// mapped tags are tried first, then the UV block, then the remaining controls.
void* GetFloor(void* inst, unsigned long id) {
  using namespace floor_panel_detail;
  st_FloorData& d = FloorOf(inst);
  if (const int t = FloorTagOf(id); t >= 0) return TagIntP(FloorOptTag(t));
  // Needed because the UV block may own the id and still answer null; the pointer alone could not
  // tell that from an id it does not know.
  bool handled = false;
  if (void* v = UvBlockPanelGet(FloorUv(), id, FloorPolygons(), handled); handled) return v;
  switch (id) {
    case FL_SKETCH_COLOR:
      return TagIntP(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case FL_SURFACE:
      return get_surfindex(get_active_surface_name());
    case FL_GROUND:
      return &d.groundAxis;
    case FL_GEOMETRY:
      return TagIntP(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
    case FL_FREEZE:
      // The freeze tolerance has a value just for polygons; with nurbs the control gets null.
      return FloorPolygons() ? FloorDbl(Opt::OptTag(Opt::TAG_FREEZE_ERR)) : nullptr;
    case FL_COUNT:
      return TagIntP(FloorOptTag(FloorObjOpt::TAG_SLABS));
    case FL_OFFSET:
      return FloorDbl(FloorOptTag(FloorObjOpt::TAG_OFFSET));
    case FL_OFFSET_TOL: {
      OPTIONS* o = options.object;
      if (!o) return nullptr;
      // Reading also repairs: a stored tolerance below the limit is raised in the options
      // themselves. With a pixel size of 0.01 the limit is 0.001, so 0.0005 becomes 0.001.
      if (o->d480 < LeastFloorTolerance()) o->d480 = LeastFloorTolerance();
      return &o->d480;
    }
    case FL_THICKNESS:
      // A flat floor has no thickness, so in 2D mode the control gets null.
      return TagIntV(FloorOptTag(FloorObjOpt::TAG_MODE_2D3D)) != 0 ? FloorDbl(FloorOptTag(FloorObjOpt::TAG_THICKNESS))
                                                                   : nullptr;
    default:
      return nullptr;
  }
}

// Stores the value in the same order of lookup as GetFloor, then saves the options and asks for a
// redraw. A null value stores nothing in the cases below, yet a known id still goes through the
// save and redraw.
int SetFloor(void* inst, unsigned long id, void* value) {
  using namespace floor_panel_detail;
  st_FloorData& d = FloorOf(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  if (const int t = FloorTagOf(id); t >= 0) {
    // The mode is wrapped into its two choices, while the other mapped controls are stored as they
    // come.
    if (value) TagStoreInt(FloorOptTag(t), id == FL_MODE ? WrapIndex(intOf(), 2) : intOf());
  } else if (!UvBlockPanelSet(FloorUv(), id, value)) {
    switch (id) {
      case FL_SKETCH_COLOR:
        if (value) TagStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
        SaveOptions(options, g_opt);
        break;
      case FL_SURFACE:
        if (value) set_active_surface(intOf());
        break;
      case FL_GROUND:
        if (value) d.groundAxis = WrapIndex(intOf(), 8);
        break;
      case FL_GEOMETRY:
        if (value) TagStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), WrapIndex(intOf(), 2));
        break;
      case FL_FREEZE:
        if (double* p = FloorDbl(Opt::OptTag(Opt::TAG_FREEZE_ERR)); p && value) {
          *p = dblOf();
          // Runs after the store because it corrects the value already held in the options, using
          // the default pixel size of the unrefreshed viewport.
          if (g_opt.object) g_opt.object->FreezeErrFix(floor_draw_viewport.PixSize());
        }
        break;
      case FL_COUNT:
        // At least one slab is kept: an entry of 0 or -3 is stored as 1.
        if (value) TagStoreInt(FloorOptTag(FloorObjOpt::TAG_SLABS), intOf() < 1 ? 1 : intOf());
        break;
      case FL_OFFSET:
      case FL_THICKNESS:
        if (Tag* t = FloorOptTag(id == FL_OFFSET ? FloorObjOpt::TAG_OFFSET : FloorObjOpt::TAG_THICKNESS); t && value)
          if (double* p = FloorDbl(t)) {
            // The number is written through a bare pointer, which the tag cannot notice, so it is
            // marked dirty explicitly.
            t->Dirty();
            *p = dblOf();
          }
        break;
      case FL_OFFSET_TOL:
        if (OPTIONS* o = options.object; o && value) {
          const double least = LeastFloorTolerance();
          // Clamped on entry, so the value is already valid before GetFloor next reads it.
          o->d480 = dblOf() < least ? least : dblOf();
        }
        break;
      default:
        // An unknown id leaves here, before the options are saved or the tool is flagged.
        return HS_XPRC_NONE;
    }
  }
  SaveOptions(options, g_opt);
  // Both flags are raised after the value is stored, so the work they trigger sees the new
  // setting.
  d.test = 1;
  d.redraw = 1;
  return HS_XPRC_DRAW;
}

LWXPanelID PanelFloor(void*) {
  using namespace floor_panel_detail;
  // The shared panel globals are reset and the XPanel functions fetched before MakePanel is
  // called.
  glv.other[0] = glv.other[1] = nullptr;
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Hints mix ids, string lists and function pointers in one integer array, so each pointer is
  // cast to uintptr_t.
  const auto w = [](auto v) { return uintptr_t(v); };
  // Groups differ in length: a popup takes an id and two functions, an item list an id, the list
  // and a 0, a divider an id and a 0. The last 0 ends the whole array, so a missing entry would
  // shift everything after it.
  const uintptr_t hints[] = {HS_XPH_POPUP,  FL_SURFACE,   w(&PrimPolSurfCount), w(&PrimPolSurfName),
                             HS_XPH_ITEMS,  FL_SKETCH_COLOR, w(SketchItems()),  0,
                             HS_XPH_ITEMS,  FL_GROUND,    w(kFloorGroundItems), 0,
                             HS_XPH_ITEMS,  FL_GEOMETRY,  w(kFloorGeometryItems), 0,
                             HS_XPH_ITEMS,  FL_MODE,      w(kFloorModeItems),   0,
                             HS_XPH_ITEMS,  FL_2D3D,      w(kFloor2D3DItems),   0,
                             HS_XPH_DIVIDER, FL_GROUND,   0,
                             HS_XPH_DIVIDER, FL_FREEZE,   0,
                             HS_XPH_DIVIDER, FL_OFFSET_TOL, 0,
                             HS_XPH_DIVIDER, FL_THICKNESS, 0,
                             HS_XPH_DIVIDER, FL_UV_SIZE_V, 0,
                             0};
  return LwTool::MakePanel(kFloorControlRows, FloorDataRows(), hints, GetFloor, SetFloor);
}
