// The Profile server's numeric panel and its two buttons.
#include <algorithm>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/VecCells.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "hostsdk/xpanel.h"
#include "math/Angles.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/EditPlugin.h"
#include "tools/edit/ProfilePreset.h"
#include "tools/edit/ProfileServer.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "view/HPick.h"
#include "view/Zone.h"

namespace profile_panel {

// The id ties a control's row in kControlRows to its cases in GetProfile and Store, so a new
// control needs all three. The library browser's four controls take their ids from the LIB_ arrays
// instead and are answered by the LibBrowser calls.
enum : unsigned long {
  ID_SURFACE = 0x8402,
  ID_GROUND = 0x8403,
  ID_ALIGN = 0x8014,
  ID_HND_MODE = 0x8010,
  ID_PLACEMENT = 0x8011,
  ID_DIAMETER = 0x8021,
  ID_DEFAULT = 0x8022,
  ID_ANGLE = 0x8023,
  ID_ROT90 = 0x8024,
  ID_GEOMETRY = 0x8404,
  ID_RAIL_DIV = 0x8017,
  ID_FREEZE = 0x8018,
  ID_KEEP = 0x8013,
  ID_PIVOT_X = 0x8015,
  ID_PIVOT_Y = 0x8016,
  ID_FLIP_H = 0x8025,
  ID_FLIP_V = 0x8026,
  ID_CLIENT_LAST = 0x8027,  // the record rides on 0x8024 to here
  ID_LIB_TYPE = 0x8019,
  ID_MAKE_UV = 0x8410,
  ID_REAL_WORLD = 0x8411,
  ID_U_SIZE = 0x8412,
  ID_V_SIZE = 0x8413,
  ID_SHOW_HND = 0x8031,
  ID_SHOW_DIM = 0x8032,
  ID_SHOW_XY = 0x8033,
};

// Counts the rows without the closing zero row, which is why the array is one longer. A row added
// without raising this number fails to compile.
constexpr int kControls = 29;
// The third column fixes what the value pointer refers to: choices, booleans and integers travel
// as int, distances, angles and percents as double. GetProfile must return that type and Store
// must read it, so changing a control's type here means changing both.
constexpr st_XPControl kControlRows[kControls + 1] = {
    {ID_SURFACE, "Surface", "iPopChoice"},
    {ID_GROUND, "Ground Viewport", "iPopChoice"},
    {ID_ALIGN, "Align Mode", "iPopChoice"},
    {ID_HND_MODE, "Handle Mode", "iChoice"},
    {ID_PLACEMENT, "Placement", "iPopChoice"},
    {ID_DIAMETER, "Diameter <shift>", "distance"},
    {ID_DEFAULT, "Set Default", "vButton"},
    {ID_ANGLE, "Angle <shift>", "angle"},
    {ID_ROT90, "Rotate 90", "vButton"},
    {ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_RAIL_DIV, "Rail Divisions", "integer"},
    {ID_FREEZE, "shape freeze error", "distance"},
    {ID_KEEP, "Keep Curves", "iBoolean"},
    {ID_PIVOT_X, "Pivot X", "percent"},
    {ID_PIVOT_Y, "Pivot Y", "percent"},
    {ID_FLIP_H, "Flip Horizontal", "iBoolean"},
    {ID_FLIP_V, "Flip Vertical", "iBoolean"},
    {ID_LIB_TYPE, "Lib Type", "iChoice"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_MAKE_UV, "Make UV Map", "iBoolean"},
    {ID_REAL_WORLD, "Real-World Size", "iBoolean"},
    {ID_U_SIZE, "U Size", "distance"},
    {ID_V_SIZE, "V Size", "distance"},
    {ID_SHOW_HND, "Show Handles", "iBoolean"},
    {ID_SHOW_DIM, "Show Dimensions", "iBoolean"},
    {ID_SHOW_XY, "Show Profiles XY", "iBoolean"},
    {0, nullptr, nullptr},
};

// A choice is stored as its position in these lists, so reordering entries changes the meaning of
// stored values. Each list ends with a null pointer, and its length must agree with the count
// given to WrapIndex in Store where there is one.
const char* const kAlignItems[] = {"Align To Rail", "Align To Ground", nullptr};
const char* const kHndModeItems[] = {"Diameter", "Angle", nullptr};
const char* const kPlacementItems[] = {"Segment Ends", "Corner Ends", "Rail Ends", nullptr};
const char* const kGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kLibTypeItems[] = {"LIB1D", "LIB2D", nullptr};

st_ProfileData& Data(void* inst) { return *static_cast<st_ProfileData*>(inst); }

// Gives the address of one component so that the same helper serves reading in GetProfile and
// writing in Store. Null when there is no pivot cell.
double* PivotPart(int k) {
  Vec2DCell* v = ProfilePivotCell();
  return !v ? nullptr : k == 0 ? &v->value.x : &v->value.y;
}

// Zero is the position of "polygons" in kGeometryItems. The freeze distance and the UV controls
// have a value only in this mode.
bool Polygons() { return PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) == 0; }

bool EventHasView() { return lw_scene.object && lw_scene.object->event.view.Obj(); }

// The shown handle's size or turn; null while no zone has handle picks.
double* HandleValue(ProfileTool& tool, int tag) {
  // Reading shows one handle's value, while a change made through EveryHandle goes to the handles
  // of all zones.
  ProfileHPick* node = tool.ProfileHPickP();
  return node ? PanelDblOf(node->TagAt(tag)) : nullptr;
}

// "HndMode" set to mode, the tool refreshed, and every zone's handles given v (or v added).
void EveryHandle(ProfileTool& tool, int mode, double v, bool add) {
  // The mode goes in before the values because v itself does not say whether it is a size or an
  // angle: 0 is Diameter and 1 is Angle, as in kHndModeItems. As a side effect, typing an angle
  // leaves the tool in Angle mode.
  PanelStoreInt(tool.TagAt(ProfileTool::TAG_HND_MODE), mode);
  tool.Refresh();
  // The relative change is handed to the tool in one call; the absolute one is given to the zones
  // one by one below, skipping empty slots.
  if (add) {
    tool.AddValues(v);
    return;
  }
  for (int i = 0; i < tool.zones.count; ++i)
    if (Zone* z = tool.zones.items[i]) z->SetValues(v);
}

int SurfCount(void*) { return get_surfcount(nullptr); }
const char* SurfName(void*, int i) { return get_surfname(nullptr, i); }

// Both stay null until PanelProfile has run, so their users test them first. They hold the latest
// panel, and ViewRefresh reaches no other.
const st_LWXPanelFuncs* profile_xpanel = nullptr;
LWXPanelID profile_panel_id = nullptr;

void ViewRefresh() {
  if (profile_xpanel && profile_xpanel->viewRefresh && profile_panel_id) profile_xpanel->viewRefresh(profile_panel_id);
}

// A button callback receives the panel but not the instance, so the record is fetched back from
// the panel. PanelProfile stored it under ID_ROT90 among others, and both buttons read it from
// there. Null makes the button do nothing.
st_ProfileData* ButtonRecord(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = profile_xpanel;
  return xp && xp->getData && panel ? static_cast<st_ProfileData*>(xp->getData(panel, ID_ROT90)) : nullptr;
}

void DefaultButton(LWXPanelID panel, int) {
  if (st_ProfileData* d = ButtonRecord(panel)) BtnDefaultProfile(*d);
}
void Rot90Button(LWXPanelID panel, int) {
  if (st_ProfileData* d = ButtonRecord(panel)) BtnRot90Profile(*d);
}

}  // namespace profile_panel

void BtnDefaultProfile(st_ProfileData& d) {
  // Without a library or with an empty one there is no preset to take a size from, and the handles
  // keep theirs.
  if (!d.lib || d.lib->files.count == 0) return;
  Shape* shape = ProfilePresetM(*d.lib);
  if (!shape) return;
  profile_panel::EveryHandle(*d.tool, 0, shape->dimension.x, false);
  // Buttons do not pass through SetProfile, so neither SaveOptions nor PanelChanged follows; the
  // record is marked here instead.
  d.test = 1;
}

void BtnRot90Profile(st_ProfileData& d) {
  // The quarter turn is in radians and is added rather than set, so a handle at 30 degrees goes to
  // 120 and handles with different angles keep their differences.
  profile_panel::EveryHandle(*d.tool, 1, kHalfPi, true);
  d.test = 1;
}

// The pointers returned here refer to options, cells or the record itself, not to locals, so they
// remain valid after the call. Null means the control has no value at the moment.
void* GetProfile(void* inst, unsigned long id) {
  using namespace profile_panel;
  if (!inst) return nullptr;
  st_ProfileData& d = Data(inst);
  ProfileTool& t = *d.tool;
  OPTIONS* o = options.object;
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0])
    return LibBrowserGet(0, id);
  switch (id) {
    case ID_SURFACE: {
      const char* name = get_active_surface_name();
      return get_surfindex(name ? name : "");
    }
    case ID_GROUND: return PanelIntOf(ProfileGroundTag());
    case ID_ALIGN: return PanelIntOf(ProfileAlignTag());
    case ID_HND_MODE: return PanelIntOf(t.TagAt(ProfileTool::TAG_HND_MODE));
    case ID_PLACEMENT: return PanelIntOf(t.TagAt(ProfileTool::TAG_PLACEMENT));
    case ID_DIAMETER: return HandleValue(t, ProfileHPick::TAG_RADIUS);
    case ID_ANGLE: return HandleValue(t, ProfileHPick::TAG_ANGLE);
    case ID_GEOMETRY: return PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
    case ID_PIVOT_X: return PivotPart(0);
    case ID_PIVOT_Y: return PivotPart(1);
    case ID_FLIP_H: return &d.flipH;
    case ID_FLIP_V: return &d.flipV;
    default: break;
  }
  // The controls above do not need the options record and work without it; those below point
  // straight into it.
  if (!o) return nullptr;
  switch (id) {
    case ID_RAIL_DIV: return &o->i2876;
    case ID_FREEZE: return Polygons() && EventHasView() ? &o->d2880 : nullptr;
    case ID_KEEP: return &o->i2552;
    case ID_LIB_TYPE: return &o->i2556;
    case ID_MAKE_UV: return Polygons() ? &o->uv2624.Active : nullptr;
    case ID_REAL_WORLD: return Polygons() && o->uv2624.Active ? &o->uv2624.RealWorld : nullptr;
    case ID_U_SIZE:
    case ID_V_SIZE:
      // The sizes hang on three settings in a row: polygon output, the UV map and real-world size.
      // With nurbs chosen both are null even if the two UV switches are still on.
      if (!Polygons() || !o->uv2624.Active || !o->uv2624.RealWorld) return nullptr;
      return id == ID_U_SIZE ? &o->uv2624.SizeU : &o->uv2624.SizeV;
    case ID_SHOW_HND: return &o->i2672;
    case ID_SHOW_DIM: return o->i2672 ? &o->i2676 : nullptr;
    case ID_SHOW_XY: return &o->i2680;
    default: return nullptr;
  }
}

namespace profile_panel {

// The change of an option-record or tool control; false for an id the panel does not know.
bool Store(st_ProfileData& d, unsigned long id, const void* value) {
  ProfileTool& t = *d.tool;
  OPTIONS* o = options.object;
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  // The cast is deferred to the case because the same pointer may refer to an int or a double;
  // reading a double for an integer control would run past the value.
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_SURFACE: set_active_surface(intOf()); return true;
    case ID_GROUND: PanelStoreInt(ProfileGroundTag(), intOf()); return true;
    case ID_ALIGN: PanelStoreInt(ProfileAlignTag(), intOf()); return true;
    case ID_HND_MODE:
    case ID_PLACEMENT:
      if (id == ID_HND_MODE)
        PanelStoreInt(t.TagAt(ProfileTool::TAG_HND_MODE), WrapIndex(intOf(), 2));
      else
        PanelStoreInt(t.TagAt(ProfileTool::TAG_PLACEMENT), WrapIndex(intOf(), 3));
      t.Refresh();
      return true;
    case ID_DIAMETER: EveryHandle(t, 0, dblOf(), false); return true;
    case ID_ANGLE: EveryHandle(t, 1, dblOf(), false); return true;
    case ID_GEOMETRY: PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), WrapIndex(intOf(), 2)); return true;
    case ID_PIVOT_X:
    case ID_PIVOT_Y:
      if (double* p = PivotPart(id == ID_PIVOT_X ? 0 : 1)) {
        *p = dblOf();
        // The component was written directly through its address, which the tag cannot notice, so
        // it has to be marked dirty by hand.
        ProfileOptTag(ProfileObjOpt::TAG_PIVOT)->Dirty();
      }
      return true;
    case ID_FLIP_H: d.flipH = intOf() != 0; return true;
    case ID_FLIP_V: d.flipV = intOf() != 0; return true;
    default: break;
  }
  if (!o) return false;
  st_UV_OPTIONS& uv = o->uv2624;
  switch (id) {
    // At least one division is kept: 0 or a negative entry becomes 1.
    case ID_RAIL_DIV: o->i2876 = std::max(1, intOf()); return true;
    case ID_FREEZE:
      // With a view at hand the distance is not let below a tenth of the event's pixel size. At a
      // pixel size of 0.02 the floor is 0.002, so an entry of 0.0005 is stored as 0.002. Without a
      // view there is no pixel size to measure by and the entry is taken as it is.
      o->d2880 = EventHasView() ? std::max(dblOf(), PanelEventPixSize() * 0.1) : dblOf();
      return true;
    case ID_KEEP: o->i2552 = intOf(); return true;
    case ID_LIB_TYPE:
      o->i2556 = WrapIndex(intOf(), 2);
      // Uses the wrapped index just stored, not the raw entry, so the option and the library
      // agree. The view is refreshed afterwards because other controls of the panel depend on the
      // library.
      if (d.lib) d.lib->ChangeLibIndex_LOCK(o->i2556, true);
      ViewRefresh();
      return true;
    case ID_MAKE_UV: uv.Active = intOf(); return true;
    case ID_REAL_WORLD:
      // While the UV map is off the entry is dropped, but the id still counts as handled, so
      // SetProfile goes on to save and report.
      if (uv.Active) uv.RealWorld = intOf();
      return true;
    case ID_U_SIZE:
    case ID_V_SIZE:
      // Negative sizes become 0. The entry is ignored unless both switches are on.
      if (uv.Active && uv.RealWorld) (id == ID_U_SIZE ? uv.SizeU : uv.SizeV) = std::max(0.0, dblOf());
      return true;
    case ID_SHOW_HND: o->i2672 = intOf(); return true;
    case ID_SHOW_DIM: o->i2676 = intOf(); return true;
    case ID_SHOW_XY: o->i2680 = intOf(); return true;
    default: return false;
  }
}

}  // namespace profile_panel

int SetProfile(void* inst, unsigned long id, void* value) {
  using namespace profile_panel;
  if (!inst) return HS_XPRC_NONE;
  st_ProfileData& d = Data(inst);
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0]) {
    LibBrowserSet(0, id, value, &d);
  } else if (id == ID_DEFAULT || id == ID_ROT90) {
    // The buttons act through their own callbacks and carry no value to store.
    return HS_XPRC_NONE;
  } else if (!value || !Store(d, id, value)) {
    // Leaving here keeps a missing value or an unknown id from rewriting the saved options or
    // reporting a change.
    return HS_XPRC_NONE;
  }
  // No tool refresh here, unlike PanelSet.
  SaveOptions(options, g_opt);
  return LwTool::PanelChanged(d);
}

LWXPanelID PanelProfile(void* inst) {
  using namespace profile_panel;
  if (!inst) return nullptr;
  st_ProfileData& d = Data(inst);
  // Kept at file scope because ButtonRecord and ViewRefresh are called later, without access to
  // this function's locals.
  profile_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  glv.xpanel = profile_xpanel;
  glv.lib[0] = d.lib;
  // Static, because MakePanel is given a pointer into it; the rows then outlast this call.
  static constexpr auto rows = PanelRows(kControlRows);
  PanelHints hints;
  hints.Items(ID_GROUND, kViewAxisItems)
      .Items(ID_ALIGN, kAlignItems)
      .Items(ID_HND_MODE, kHndModeItems)
      .Items(ID_PLACEMENT, kPlacementItems)
      .Items(ID_GEOMETRY, kGeometryItems)
      .Items(ID_LIB_TYPE, kLibTypeItems)
      .Popup(ID_SURFACE, &SurfCount, &SurfName)
      .Button(ID_DEFAULT, &DefaultButton)
      .Button(ID_ROT90, &Rot90Button);
  LibBrowserHints(hints, 0);
  for (unsigned long id : {ID_ALIGN, ID_ROT90, ID_KEEP, ID_FLIP_V, ID_V_SIZE}) hints.Divider(id);
  LWXPanelID panel = LwTool::MakePanel(kControlRows, rows.r, hints.End(), GetProfile, SetProfile);
  // If the panel could not be made this becomes null, and ViewRefresh does nothing.
  profile_panel_id = panel;
  // Attaches the instance for the button callbacks. ID_ROT90 must stay in this list, since
  // ButtonRecord looks there. The panel holds a bare pointer, so the instance has to outlive the
  // use of its buttons.
  if (panel && profile_xpanel && profile_xpanel->setData)
    for (unsigned long id : {ID_ROT90, ID_FLIP_H, ID_FLIP_V, ID_CLIENT_LAST}) profile_xpanel->setData(panel, id, inst);
  return panel;
}
