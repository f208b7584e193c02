// The wall tool's numeric panel: the sketch colour, the surface, the side surfaces and the
// polygon boolean; the side, the width with its presets, 2D/3D and the height; the chain's lock,
// buttons, point, position, last distance and angle; the wall UV block; the display switches.
#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/cut/RtBool.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WallTool.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"

// Ties the host's numeric panel to the wall tool. One table lists the controls, GetWall hands out
// a pointer to a control's current value and SetWall stores a new one, the values living either in
// the shared options or in the tool itself. Both functions try the option switches first, then the
// UV block, then their own cases. PanelWall has to bind wall_sizeSL and store the instance on the
// panel, because the popup callbacks ignore their argument and the button callbacks receive a
// panel id instead of an instance.
SSlave<Cell> wall_sizeSL;

namespace wall_panel_detail {

using namespace chain_panel;

// The UV ids are the shared constants because UvBlockPanelGet and UvBlockPanelSet receive the raw
// id and must recognise it.
enum : unsigned long {
  WL_SKETCH_COLOR = PRIM_POL_ID_SKETCH_COLOR,
  WL_SURFACE = PRIM_POL_ID_SURFACE,
  WL_SIDE_SURFACES = 0x8000,
  WL_BOOL = PRIM_POL_ID_BOOL_MODE,
  WL_SIDE = 0x8006,
  WL_WIDTH_PRESET = 0x8005,
  WL_WIDTH = 0x8004,
  WL_DEPTH_TYPE = 0x8007,
  WL_HEIGHT = 0x8008,
  WL_LOCKED = 0x8800,
  WL_AUTO_LOCK = 0x8801,
  WL_CLOSE = 0x8802,
  WL_DELETE_LAST = 0x8803,
  WL_POINT_INDEX = 0x8804,
  WL_POSITION = 0x8805,
  WL_DISTANCE = 0x8806,
  WL_ANGLE = 0x8807,
  WL_UV_ACTIVE = PRIM_POL_ID_UV_ACTIVE,
  WL_UV_SIZE_V = PRIM_POL_ID_UV_SIZE_V,
  WL_SHOW_ID = 0x8022,
  WL_SHOW_DIST = 0x8020,
  WL_SHOW_ANG = 0x8021,
};

// Counts the rows below without their zero terminator. A row added without raising this fails to
// compile; raising it without adding a row leaves a zeroed row that ends the table early.
constexpr int kWallControls = 24;
const st_XPControl kWallControlRows[kWallControls + 1] = {
    {WL_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {WL_SURFACE, "Surface", "iPopChoice"},
    {WL_SIDE_SURFACES, "Side Surfaces", "iBoolean"},
    {WL_BOOL, "Polygon Boolean", "iChoice"},
    {WL_SIDE, "Side", "iChoice"},
    {WL_WIDTH_PRESET, "Width preset", "iPopChoice"},
    {WL_WIDTH, "Width", "distance"},
    {WL_DEPTH_TYPE, "", "iChoice"},
    {WL_HEIGHT, "Height", "distance"},
    {WL_LOCKED, "Locked", "iBoolean"},
    {WL_AUTO_LOCK, "Auto Lock", "iBoolean"},
    {WL_CLOSE, "Close", "vButton"},
    {WL_DELETE_LAST, "Delete last", "vButton"},
    {WL_POINT_INDEX, "Point Index", "integer"},
    {WL_POSITION, "Position", "distance3"},
    {WL_DISTANCE, "Distance", "distance"},
    {WL_ANGLE, "Angle", "angle"},
    {WL_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {WL_UV_SIZE_V, "V Size", "distance"},
    {WL_SHOW_ID, "Show Point Index", "iBoolean"},
    {WL_SHOW_DIST, "Show Distance", "iBoolean"},
    {WL_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

// Builds the data table on the first call and keeps it in a function static, so the returned
// pointer stays valid for the life of the program.
const st_XPData* WallDataRows() {
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kWallControls + 1];
    } d{};
    // d{} has zeroed the whole array, which is one row longer than the count passed here, so there
    // is room for a terminating row.
    PanelDataRows(kWallControlRows, kWallControls, d.r);
    return d;
  }();
  return rows.r;
}

// The boolean list's items stand for the modes 0, 1, 2 and 4: "cut" is the cut in every tool.
const char* const kWallBoolItems[] = {"off", "add", "sub", "cut", nullptr};
// The index is the stored depth type; GetWall shows the height for 1, which is 3D.
const char* const kWallDepthItems[] = {"2D", "3D", nullptr};
// SetWall wraps the side to 3, the number of items here, so a new side needs both places changed.
const char* const kWallSideItems[] = {"left", "right", "center", nullptr};

st_WallPanData& WallOf(void* inst) { return *static_cast<st_WallPanData*>(inst); }

// Fetches the instance that PanelWall stored under WL_DELETE_LAST; the key has to be the same in
// both. Gives null if the host's panel table, its getData or the panel is missing, which the click
// functions test for.
st_WallPanData* WallOfPanel(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  return xp && xp->getData && panel ? static_cast<st_WallPanData*>(xp->getData(panel, WL_DELETE_LAST))
                                    : nullptr;
}

// The mode sits one level down, in the BoolObjOpt held by the option tag, so a missing object
// gives null here instead of a tag.
Tag* WallBoolTag() {
  BoolObjOpt* b = TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT));
  return b ? b->TagAt(BoolObjOpt::TAG_BOOL_MODE) : nullptr;
}

st_UV_OPTIONS& WallUv() {
  // Stands in when there is no options record, so that callers get a reference in either case. It
  // is one shared static: what is written to it stays for later callers but does not enter the
  // options.
  static st_UV_OPTIONS none{};
  OPTIONS* o = options.object;
  return o ? o->uv1840 : none;
}

// The option switch a control shows; -1 for none.
int WallSwitchOf(unsigned long id) {
  // No switch is -1 and not 0, because 0 would pass the callers' test s >= 0 and be taken for a
  // tag.
  switch (id) {
    case WL_SIDE_SURFACES:
      return WallObjOpt::TAG_CUST_SURF;
    case WL_SHOW_ID:
      return WallObjOpt::TAG_SHOW_ID;
    case WL_SHOW_DIST:
      return WallObjOpt::TAG_SHOW_DIST;
    case WL_SHOW_ANG:
      return WallObjOpt::TAG_SHOW_ANG;
    default:
      return -1;
  }
}

// The position of the stored boolean mode in the list: 4 is "cut", 3 (intersection) none.
int* WallBoolShown() {
  // Static because its address is handed out. Each call overwrites it, so it is a copy for display
  // and writing to it does not change the stored mode.
  static int shown = 0;
  const e_RTBOOL mode = RtBoolOf(TagIntV(WallBoolTag()));
  // Undoes the mapping in SetWall: a stored 4 shows as position 3, 0 to 2 show as themselves, and
  // 3 shows as -1.
  shown = mode == e_RTBOOL_CUT ? 3 : mode == e_RTBOOL_INT ? -1 : mode;
  return &shown;
}

// A double option value, or null.
double* WallDbl(Tag* t) {
  // The kind is checked before the cast, so a tag holding another kind of cell yields null instead
  // of being read as a double.
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? &static_cast<DblCell*>(c)->value : nullptr;
}

}  // namespace wall_panel_detail

void* GetWall(void* inst, unsigned long id) {
  using namespace wall_panel_detail;
  NetTool& tool = *WallOf(inst).tool;
  if (const int s = WallSwitchOf(id); s >= 0) return TagIntP(WallOptTag(s));
  bool handled = false;
  // handled separates a UV control that has no value now, where null is the answer, from an id the
  // block does not know, which goes on to the switch below.
  if (void* v = UvBlockPanelGet(WallUv(), id, true, handled); handled) return v;
  switch (id) {
    case WL_SKETCH_COLOR:
      return TagIntP(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case WL_SURFACE:
      return get_surfindex(get_active_surface_name());
    case WL_BOOL:
      return WallBoolShown();
    case WL_SIDE:
      return TagIntP(CsTool::ExTagTarget(tool, NetTool::TAG_SIDE));
    case WL_WIDTH_PRESET: {
      static int none = -1;
      // Set again on every call, since the caller holds a writable pointer to it and -1 has to go
      // on meaning no current entry.
      none = -1;
      return &none;
    }
    case WL_WIDTH:
      return WallDbl(CsTool::ExTagTarget(tool, NetTool::TAG_WIDTH));
    case WL_DEPTH_TYPE:
      return TagIntP(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case WL_HEIGHT:
      // A 2D wall has no height, so the value appears for depth type 1 alone.
      return tool.DepthType() == 1 ? WallDbl(tool.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case WL_LOCKED:
      return TagIntP(tool.TagAt(NetTool::TAG_LOCKED));
    case WL_AUTO_LOCK:
      return TagIntP(Opt::OptTag(Opt::TAG_AUTO_LOCK));
    case WL_POINT_INDEX:
      // The cast drops const to fit the void pointer. A new index comes back through SetWall and
      // ChangeIndex, not by writing here.
      return const_cast<int*>(tool.ChainI_MP());
    case WL_POSITION:
      return HandlePosition(tool);
    case WL_DISTANCE:
      return const_cast<double*>(tool.DistanceMP());
    case WL_ANGLE:
      return const_cast<double*>(tool.AngleMP());
    default:
      return nullptr;
  }
}

// Applies one edited control. Known ids end in LwTool::PanelSet, even when value is null and
// nothing was stored; an unknown id returns HS_XPRC_NONE without it.
int SetWall(void* inst, unsigned long id, void* value) {
  using namespace wall_panel_detail;
  NetTool& tool = *WallOf(inst).tool;
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  if (const int s = WallSwitchOf(id); s >= 0) {
    // intOf dereferences value, so the null test has to come first, here and in the cases below
    // that read a number.
    if (value) TagStoreInt(WallOptTag(s), intOf());
    return LwTool::PanelSet(inst);
  }
  if (UvBlockPanelSet(WallUv(), id, value)) return LwTool::PanelSet(inst);
  switch (id) {
    case WL_SKETCH_COLOR:
      if (value) TagStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      break;
    case WL_SURFACE:
      if (value) set_active_surface(intOf());
      break;
    case WL_BOOL:
      if (value) {
        const int position = WrapIndex(intOf(), 4);
        // Position 3 is cut and is stored as mode 4; 0, 1 and 2 are stored as they are. Mode 3,
        // the intersection, cannot be chosen from this list.
        TagStoreInt(WallBoolTag(), position == 3 ? e_RTBOOL_CUT : position);
      }
      break;
    case WL_SIDE:
      if (value) TagStoreInt(CsTool::ExTagTarget(tool, NetTool::TAG_SIDE), WrapIndex(intOf(), 3));
      // Runs after the store, so the width handle is refreshed with the new side in place.
      tool.RefreshWidthHnd();
      break;
    case WL_WIDTH_PRESET:
      if (Cell* c = wall_sizeSL.Obj(); c && value)
        if (PresetPopupCellManager* m = c->PopupManagerM()) m->ChangePopupI(intOf());
      // ChangePopupI works on the bound cell and not on this tag, so the tag is marked dirty here,
      // ahead of the refresh.
      if (Tag* w = CsTool::ExTagTarget(tool, NetTool::TAG_WIDTH)) w->Dirty();
      tool.Refresh();
      break;
    case WL_WIDTH:
      if (Tag* w = CsTool::ExTagTarget(tool, NetTool::TAG_WIDTH); w && value)
        if (double* p = WallDbl(w)) {
          *p = std::fabs(dblOf());
          w->Dirty();
        }
      break;
    case WL_DEPTH_TYPE:
      if (value) TagStoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(intOf(), 2));
      break;
    case WL_HEIGHT:
      if (Tag* h = tool.TagAt(CsTool::TAG_DEPTH); h && value)
        if (double* p = WallDbl(h)) {
          *p = dblOf();
          h->Dirty();
        }
      break;
    case WL_LOCKED:
      // The value sent is not used; LockUnLock works from the tool's own state.
      tool.LockUnLock();
      break;
    case WL_AUTO_LOCK:
      if (value) TagStoreInt(Opt::OptTag(Opt::TAG_AUTO_LOCK), intOf());
      break;
    case WL_CLOSE:
    // The work of both buttons is done by their click functions, so nothing is stored here.
    case WL_DELETE_LAST:
      break;
    case WL_POINT_INDEX:
      if (value) tool.ChangeIndex(intOf());
      break;
    case WL_POSITION:
      SetHandlePosition(tool, value);
      break;
    case WL_DISTANCE:
      if (value) tool.ChangeDistance(dblOf());
      break;
    case WL_ANGLE:
      if (value) tool.ChangeAngle(dblOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

// No instance is used here: the list comes from the cell in wall_sizeSL, and a null manager is
// passed on when no width cell is bound.
int wallsize_popupcount(void*) {
  Cell* c = wall_sizeSL.Obj();
  return PresetPopupCount(c ? c->PopupManagerM() : nullptr);
}

const char* wallsize_popupname(void*, int i) {
  Cell* c = wall_sizeSL.Obj();
  return PresetPopupName(c ? c->PopupManagerM() : nullptr, i);
}

// Clicks do not pass through SetWall, so test, the flag for a pending change, is raised here by
// hand. A panel without a record is ignored.
void BtnWallCloseClickFunc(LWXPanelID panel, int) {
  using namespace wall_panel_detail;
  if (st_WallPanData* d = WallOfPanel(panel)) {
    d->tool->Close();
    d->test = 1;
  }
}

void BtnWallUndoClickFunc(LWXPanelID panel, int) {
  using namespace wall_panel_detail;
  if (st_WallPanData* d = WallOfPanel(panel)) {
    d->tool->DeleteLast();
    d->test = 1;
  }
}

LWXPanelID PanelWall(void* inst) {
  using namespace wall_panel_detail;
  HCell* width = TagValueAs<HCell>(WallOptTag(WallObjOpt::TAG_WIDTH));
  // Rebinds when the option holds another cell; a missing width leaves the earlier binding in
  // place.
  if (width && wall_sizeSL.Obj() != width) wall_sizeSL = static_cast<Cell*>(width);
  const auto w = [](auto v) { return uintptr_t(v); };
  // A flat list of words: a popup entry has two function pointers after its id and a button has
  // one, while an item list or a divider closes with its own 0. The last 0 ends the whole list, so
  // a dropped word would shift everything after it.
  const uintptr_t hints[] = {HS_XPH_POPUP,
                             WL_SURFACE,
                             w(&PrimPolSurfCount),
                             w(&PrimPolSurfName),
                             HS_XPH_BUTTON,
                             WL_CLOSE,
                             w(&BtnWallCloseClickFunc),
                             HS_XPH_BUTTON,
                             WL_DELETE_LAST,
                             w(&BtnWallUndoClickFunc),
                             HS_XPH_ITEMS,
                             WL_SKETCH_COLOR,
                             w(SketchItems()),
                             0,
                             HS_XPH_ITEMS,
                             WL_BOOL,
                             w(kWallBoolItems),
                             0,
                             HS_XPH_ITEMS,
                             WL_DEPTH_TYPE,
                             w(kWallDepthItems),
                             0,
                             HS_XPH_ITEMS,
                             WL_SIDE,
                             w(kWallSideItems),
                             0,
                             HS_XPH_POPUP,
                             WL_WIDTH_PRESET,
                             w(&wallsize_popupcount),
                             w(&wallsize_popupname),
                             HS_XPH_DIVIDER,
                             WL_BOOL,
                             0,
                             HS_XPH_DIVIDER,
                             WL_HEIGHT,
                             0,
                             HS_XPH_DIVIDER,
                             WL_DELETE_LAST,
                             0,
                             HS_XPH_DIVIDER,
                             WL_POSITION,
                             0,
                             HS_XPH_DIVIDER,
                             WL_ANGLE,
                             0,
                             HS_XPH_DIVIDER,
                             WL_UV_SIZE_V,
                             0,
                             0};
  LWXPanelID panel = LwTool::MakePanel(kWallControlRows, WallDataRows(), hints, GetWall, SetWall);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Needs the finished panel, so the record is attached after MakePanel. Without it the click
  // functions find no instance and do nothing.
  if (panel && xp && xp->setData) xp->setData(panel, WL_DELETE_LAST, inst);
  return panel;
}
