// The fence server's host panel: the placement switches of the options record, the fence and
// column parts each with a library browser, and the polyline input's controls.
#include <cstdint>

#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/stairs/FenceServer.h"
#include "view/Hnd.h"

namespace fence_panel_detail {

// An id ties a row of kFenceRows to its branches in GetFence and SetFence and to its hints, so a
// new control needs all of these. The ids of the two library browsers come from the LIB_ arrays
// instead.
enum : unsigned long {
  ID_LAST_SEGMENT = 0x8000,
  ID_TERRAIN = 0x8001,
  ID_FENCE = 0x8002,
  ID_FENCE_DEPTH = 0x8003,
  ID_COLUMN = 0x8004,
  ID_COLUMN_DEPTH = 0x8005,
  ID_SHOW_DIST = 0x8020,
  ID_SHOW_ANG = 0x8021,
  ID_INSTANCES = 0x8647,
  ID_LOCKED = 0x8800,
  ID_AUTO_LOCK = 0x8801,
  ID_CLOSE = 0x8802,
  ID_DELETE_LAST = 0x8803,
  ID_POINT = 0x8804,
  ID_POSITION = 0x8805,
  ID_DISTANCE = 0x8806,
  ID_ANGLE = 0x8807,
};

// The panel created last, or null when that failed. SetFence refreshes it, since it receives only
// the record and not the panel.
LWXPanelID panelFence = nullptr;

// Library rows use index 0 for the fence and 1 for the column, the same order as in BrowserOf,
// PartOn and glv.lib. The zero row ends the list.
constexpr st_XPControl kFenceRows[] = {
    {ID_INSTANCES, "Shape Instances", "iChoice"},
    {ID_FENCE, "Fence", "iBoolean"},
    {ID_FENCE_DEPTH, "Depth", "distance"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_COLUMN, "Column", "iBoolean"},
    {ID_COLUMN_DEPTH, "Depth", "distance"},
    {LIB_THUMB_ID[1], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[1], "Shape", "iPopChoice"},
    {LIB_DIR_ID[1], "Library", "iPopChoice"},
    {LIB_ROWS_ID[1], "preview rows", "integer"},
    {ID_LOCKED, "Locked", "iBoolean"},
    {ID_AUTO_LOCK, "Auto Lock", "iBoolean"},
    {ID_CLOSE, "Close", "vButton"},
    {ID_DELETE_LAST, "Delete last", "vButton"},
    {ID_POINT, "Point Index", "integer"},
    {ID_POSITION, "Position", "distance3"},
    {ID_DISTANCE, "Distance", "distance"},
    {ID_ANGLE, "Angle", "angle"},
    {ID_LAST_SEGMENT, "Last segment only", "iBoolean"},
    {ID_TERRAIN, "Project to terrain", "iBoolean"},
    {ID_SHOW_DIST, "Show Distance", "iBoolean"},
    {ID_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};
// The data rows name each control as its label; the choices and switches carry integers.
constexpr auto kFenceData = PanelRows(kFenceRows);

const char* const kInstanceItems[] = {"polygons", "instances", nullptr};

const st_LWXPanelFuncs* XPanelFuncs() { return HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL); }

// The int32 field of the options record behind a switch; null for other ids.
int32_t* OptionsInt(unsigned long id) {
  // Without an options record every switch answers null, so GetFence has no value for it and
  // SetFence returns HS_XPRC_NONE.
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  switch (id) {
    case ID_INSTANCES: return &o->i2040;
    case ID_LAST_SEGMENT: return &o->i2332;
    case ID_TERRAIN: return &o->i2336;
    case ID_FENCE: return &o->i2340;
    case ID_COLUMN: return &o->i2344;
    case ID_SHOW_DIST: return &o->i2432;
    case ID_SHOW_ANG: return &o->i2436;
    default: return nullptr;
  }
}

// The browser an id of the library blocks belongs to, and whether its part is on; -1 for others.
int BrowserOf(unsigned long id) {
  for (int b = 0; b < 2; ++b)
    if (id == LIB_THUMB_ID[b] || id == LIB_SHAPE_ID[b] || id == LIB_DIR_ID[b] || id == LIB_ROWS_ID[b]) return b;
  return -1;
}
// A missing options record counts as the part being off, which also takes the values away from its
// depth and library rows.
bool PartOn(int b) {
  const int32_t* on = OptionsInt(b == 0 ? ID_FENCE : ID_COLUMN);
  return on && *on != 0;
}

// These two only cast the untyped record back, so that GetFence and SetFence fit the callback form
// that describe is given.
void* GetFenceOf(void* inst, unsigned long id) { return GetFence(static_cast<st_FenceData*>(inst), id); }
int SetFenceOf(void* inst, unsigned long id, void* value) {
  return SetFence(static_cast<st_FenceData*>(inst), id, value);
}

// Gets back the record that PanelFence stored under ID_DELETE_LAST. Both buttons look it up by
// that one id, Close included, so this key and the one in the setData call must stay the same.
st_FenceData* ButtonRecord(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = XPanelFuncs();
  return xp && xp->getData ? static_cast<st_FenceData*>(xp->getData(panel, ID_DELETE_LAST)) : nullptr;
}

}  // namespace fence_panel_detail

// Answers with a pointer to the live value, or null when the control has none at present. The
// switches come first because they need only the options record, the depth and library rows depend
// on their part's switch, and everything after that needs the record's tool.
void* GetFence(st_FenceData* data, unsigned long id) {
  using namespace fence_panel_detail;
  OPTIONS* o = options.object;
  NetTool* tool = data ? data->tool : nullptr;
  if (int32_t* v = OptionsInt(id)) return v;
  if (id == ID_FENCE_DEPTH) return o && PartOn(0) ? &o->d2352 : nullptr;
  if (id == ID_COLUMN_DEPTH) return o && PartOn(1) ? &o->d2360 : nullptr;
  if (const int b = BrowserOf(id); b >= 0) return PartOn(b) ? LibBrowserGet(b, id) : nullptr;
  if (!tool) return nullptr;
  switch (id) {
    case ID_LOCKED: return PanelIntOf(tool->TagAt(NetTool::TAG_LOCKED));
    case ID_AUTO_LOCK: return PanelIntOf(Opt::OptTag(Opt::TAG_AUTO_LOCK));
    case ID_POINT: return const_cast<int*>(tool->ChainI_MP());
    case ID_POSITION: {
      return tool->HndPanelPos(tool->hnd.Obj());
    }
    case ID_DISTANCE: return const_cast<double*>(tool->DistanceMP());
    case ID_ANGLE: return const_cast<double*>(tool->AngleMP());
    default: return nullptr;
  }
}

// Finds the place for a value by id, stores it, and lets LwTool::PanelSet finish the change. A
// value with nowhere to go returns HS_XPRC_NONE before that call.
int SetFence(st_FenceData* data, unsigned long id, void* value) {
  using namespace fence_panel_detail;
  if (!data || !value) return HS_XPRC_NONE;
  OPTIONS* o = options.object;
  NetTool* tool = data->tool;
  // Distances and angles pass a double, the others an int32.
  const auto iv = [value] { return *static_cast<const int32_t*>(value); };
  auto dv = [value] { return *static_cast<const double*>(value); };
  if (int32_t* field = OptionsInt(id)) {
    *field = iv();
    // Switching a part on or off changes which depth and library rows have a value, so the view
    // has to be refreshed.
    if (id == ID_FENCE || id == ID_COLUMN) PanelViewRefresh(panelFence);
  } else if (id == ID_FENCE_DEPTH || id == ID_COLUMN_DEPTH) {
    if (!o) return HS_XPRC_NONE;
    (id == ID_FENCE_DEPTH ? o->d2352 : o->d2360) = dv();
  } else if (const int b = BrowserOf(id); b >= 0) {
    // A value for the thumbnail is dropped, since it has nothing to store, yet the id still counts
    // as handled and runs on to PanelSet.
    if (id != LIB_THUMB_ID[b]) LibBrowserSet(b, id, value, nullptr);
  } else if (tool && id == ID_LOCKED) {
    // The call takes no argument, so the value passed in plays no part.
    tool->LockUnLock();
  } else if (id == ID_AUTO_LOCK) {
    Tag* t = Opt::OptTag(Opt::TAG_AUTO_LOCK);
    int* v = t ? PanelIntOf(t) : nullptr;
    if (!v) return HS_XPRC_NONE;
    // The store below goes through a bare pointer, which tells the tag nothing, so the tag is
    // marked dirty explicitly.
    t->Dirty();
    *v = iv();
  } else if (tool && id == ID_POINT) {
    tool->ChangeIndex(iv());
  } else if (tool && id == ID_POSITION) {
    // The value is three doubles, and they pass through the tool's own conversion before ChangePos
    // takes them.
    const double* p = tool->ConvHndPosUCStoLW(static_cast<const double*>(value));
    tool->ChangePos(Vec3<double>(p[0], p[1], p[2]));
  } else if (tool && id == ID_DISTANCE) {
    tool->ChangeDistance(dv());
  } else if (tool && id == ID_ANGLE) {
    tool->ChangeAngle(dv());
  } else {
    return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(static_cast<LwToolData*>(data));
}

// Runs the tool's Close and then sets test in the record, just as the other button does after
// DeleteLast. Without a record or a tool neither step happens.
void BtnFenceCloseClickFunc(LWXPanelID panel, int) {
  st_FenceData* d = fence_panel_detail::ButtonRecord(panel);
  if (!d || !d->tool) return;
  d->tool->Close();
  d->test = 1;
}

void BtnFenceUndoClickFunc(LWXPanelID panel, int) {
  st_FenceData* d = fence_panel_detail::ButtonRecord(panel);
  if (!d || !d->tool) return;
  d->tool->DeleteLast();
  d->test = 1;
}

// Collects the hints, fills the shared glv entries, creates the panel, and only then attaches the
// record and the callbacks. With null data the panel can still show the values of the options
// record, but SetFence turns down each change.
LWXPanelID PanelFence(st_FenceData* data) {
  using namespace fence_panel_detail;
  PanelHints hints;
  hints.Items(ID_INSTANCES, kInstanceItems);
  for (int b : {0, 1}) LibBrowserHints(hints, b);
  hints.Button(ID_CLOSE, &BtnFenceCloseClickFunc).Button(ID_DELETE_LAST, &BtnFenceUndoClickFunc);
  for (unsigned long id : {ID_INSTANCES, ID_TERRAIN, ID_DELETE_LAST, ID_POSITION, ID_ANGLE}) hints.Divider(id);

  const st_LWXPanelFuncs* xp = XPanelFuncs();
  glv.xpanel = xp;
  glv.other[0] = glv.other[1] = nullptr;
  glv.lib[0] = data ? data->fenceLib : nullptr;
  glv.lib[1] = data ? data->columnLib : nullptr;
  panelFence = xp && xp->create ? xp->create(HS_XPANEL_VIEW, kFenceRows) : nullptr;
  if (!panelFence) return nullptr;
  // ButtonRecord reads the record back under this same id.
  if (xp->setData) xp->setData(panelFence, ID_DELETE_LAST, data);
  if (xp->describe)
    xp->describe(panelFence, kFenceData, &GetFenceOf, &SetFenceOf);
  if (xp->hint) xp->hint(panelFence, 0, hints.End());
  return panelFence;
}
