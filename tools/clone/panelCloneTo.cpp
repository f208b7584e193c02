// The numeric panels of the clone-to servers: the source section and the collision section every
// panel shares, the point panel (its kind's settings), the array panel (the grid's sizes and its
// spacing rules over the array options), the line and radial panels (their kind's settings and
// the rail section over the rail options) and the surface panel (the scatter's settings). The
// array, line and radial panels share the random section. Controls that do not apply show no
// value.
#include <cstdint>
#include <vector>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "document/LwScene.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/ArrayCloneObj.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/CloneToServer.h"
#include "tools/clone/LineCloneObj.h"
#include "tools/clone/PointCloneObj.h"
#include "tools/clone/RadialCloneObj.h"
#include "tools/clone/SurfaceCloneObj.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"

namespace clone_to_panel {
namespace {

// The panels made last, refreshed when the library type changes.
LWXPanelID panelPointClone = nullptr;
LWXPanelID panelArray = nullptr;
// This one belongs to the line panel: PanelLine fills it and SetLine passes it to FrameSet.
LWXPanelID panelClone = nullptr;
LWXPanelID panelRadial = nullptr;
LWXPanelID panelSpray = nullptr;

// Ids are unique within one panel, not across them: 0x8000 is the rotate handle, the chain lock or
// the area cut, depending on the panel. A getter or setter therefore works just with the table of
// its own kind. Ids of the shared sections must stay clear of those of each kind that uses the
// section.
enum : unsigned long {
  ID_SOURCE = 0x8100,
  ID_SRC_VIEWPORT = 0x8403,
  ID_PIVOT_X = 0x8102,
  ID_PIVOT_Y = 0x8103,
  ID_PIVOT_Z = 0x8104,
  ID_SRC_SCALE = 0x8105,
  ID_LIB_TYPE = 0x8106,
  ID_INSTANCES = 0x8107,
  ID_COLLISION = 0x8600,
  ID_RATIO = 0x8601,
  ID_SELF = 0x8602,
  ID_SCENE = 0x8603,
  // the point panel
  ID_ROT_HND = 0x8000,
  ID_POINT_ROT = 0x8504,
  ID_POINT_SCALE = 0x8505,
  // the array panel
  ID_SIZE_X = 0x8013,
  ID_SIZE_Y = 0x8014,
  ID_SIZE_Z = 0x8015,
  ID_SPACING = 0x8020,
  ID_PRIORITY = 0x8021,
  ID_SCALING = 0x8022,
  // The counts take 0x8023 to 0x8025 and the gaps 0x8028 to 0x802a. GetArray and SetArray add the
  // distance from the first id to the X tag, so both the ids and the matching tags have to stay
  // consecutive in the order X, Y, Z.
  ID_COUNT_X = 0x8023,
  ID_COUNT_Z = 0x8025,
  ID_GAP_X = 0x8028,
  ID_GAP_Z = 0x802a,
  ID_DRIFT_X = 0x802b,
  ID_ZIPPER = 0x802c,
  ID_RANDOM = 0x8502,
  ID_RAND_POS = 0x8503,
  ID_RAND_ROT = 0x8504,
  ID_RAND_SCALE = 0x8505,
  // the rail section: its spacing's id, then priority, scaling, count, gap and align
  ID_LINE_RAIL = 0x8011,
  ID_RADIAL_RAIL = 0x8020,
  // the line panel
  ID_LINE_MODE = 0x8010,
  ID_LINE_LOCKED = 0x8000,
  ID_LINE_CLOSE = 0x8001,
  ID_LINE_DELETE = 0x8002,
  ID_LINE_SCALE_END = 0x8003,
  // the radial panel
  ID_RADIUS = 0x8014,
  ID_ANGLE = 0x8015,
  ID_ANGLE_SEG = 0x8016,
  ID_DEPTH_TYPE = 0x8017,
  ID_DEPTH = 0x8019,
  ID_SPIRAL = 0x801a,
  ID_RADIUS_END = 0x801b,
  ID_RADIAL_SCALE_END = 0x801c,
  // the surface panel
  ID_AREA_CUT = 0x8000,
  ID_COUNT_MODE = 0x8001,
  ID_SPRAY_COUNT = 0x8002,
  ID_SPRAY_ROT = 0x8003,
  ID_SPRAY_SCALE = 0x8004,
};

// These are offsets from the base of a rail section: the gap is 0x8011 + 4 = 0x8015 in the line
// panel and 0x8020 + 4 = 0x8024 in the radial one. RAIL_ALIGN also serves as the upper end of the
// range in RailGet and RailSet, so it has to remain the largest offset.
constexpr unsigned long RAIL_SPACING = 0, RAIL_PRIORITY = 1, RAIL_SCALING = 2, RAIL_COUNT = 3, RAIL_GAP = 4,
                        RAIL_ALIGN = 5;

// The LIB ids use index 0, the same browser index that FrameGet, FrameSet and MakeCloneToPanel
// pass on and the slot of glv.lib that holds the library.
const st_XPControl kSourceRows[] = {
    {ID_SOURCE, "Source", "iChoice"},
    {ID_SRC_VIEWPORT, "Source Viewport", "iPopChoice"},
    {ID_PIVOT_X, "Pivot X", "percent"},
    {ID_PIVOT_Y, "Pivot Y", "percent"},
    {ID_PIVOT_Z, "Pivot Z", "percent"},
    {ID_SRC_SCALE, "Scale", "percent"},
    {ID_LIB_TYPE, "Lib Type", "iChoice"},
    {ID_INSTANCES, "Instances", "iBoolean"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
};
// The random turn and scale here belong to the point options. They carry the same ids as two
// controls of the random section, which is why this panel does not use RandGet and RandSet.
const st_XPControl kPointRows[] = {
    {ID_ROT_HND, "Rotate Handle", "iBoolean"},
    {ID_POINT_ROT, "Rand Rotate", "angle"},
    {ID_POINT_SCALE, "Rand Scale", "percent"},
};
const st_XPControl kArrayRows[] = {
    {ID_SIZE_X, "Size X", "distance"},     {ID_SIZE_Y, "Size Y", "distance"},      {ID_SIZE_Z, "Size Z", "distance"},
    {ID_SPACING, "Spacing", "iChoice"},    {ID_PRIORITY, "Priority", "iChoice"},   {ID_SCALING, "Clone Scaling", "iBoolean"},
    {0x8023, "Count X", "integer"},        {0x8024, "Count Y", "integer"},         {ID_COUNT_Z, "Count Z", "integer"},
    {ID_GAP_X, "Gap X", "distance"},       {0x8029, "Gap Y", "distance"},          {ID_GAP_Z, "Gap Z", "distance"},
    {ID_DRIFT_X, "Drift X", "percent"},    {ID_ZIPPER, "Zipper", "iBoolean"},      {ID_RANDOM, "Random", "iBoolean"},
    {ID_RAND_POS, "Pos", "distance3"},     {ID_RAND_ROT, "Rotate", "angle"},       {ID_RAND_SCALE, "Scale", "percent"},
};
// The rail rows are written as base plus offset, so that RailGet and RailSet can serve this panel
// and the radial one with the same code.
const st_XPControl kLineRows[] = {
    {ID_LINE_MODE, "Mode", "iChoice"},
    {ID_LINE_LOCKED, "Locked", "iBoolean"},
    {ID_LINE_CLOSE, "Close", "vButton"},
    {ID_LINE_DELETE, "Delete last", "vButton"},
    {ID_LINE_SCALE_END, "Scale End", "percent"},
    {ID_LINE_RAIL + RAIL_SPACING, "Spacing", "iChoice"},
    {ID_LINE_RAIL + RAIL_PRIORITY, "Priority", "iChoice"},
    {ID_LINE_RAIL + RAIL_SCALING, "Clone Scaling", "iBoolean"},
    {ID_LINE_RAIL + RAIL_COUNT, "Count", "integer"},
    {ID_LINE_RAIL + RAIL_GAP, "Gap", "distance"},
    {ID_LINE_RAIL + RAIL_ALIGN, "Align", "iChoice"},
    {ID_RANDOM, "Random", "iBoolean"},
    {ID_RAND_POS, "Pos", "distance3"},
    {ID_RAND_ROT, "Rotate", "angle"},
    {ID_RAND_SCALE, "Scale", "percent"},
};
const st_XPControl kRadialRows[] = {
    {ID_RADIUS, "Radius", "distance"},
    {ID_ANGLE, "Angle", "angle"},
    {ID_ANGLE_SEG, "Angle Segment", "angle"},
    {ID_DEPTH_TYPE, "", "iChoice"},
    {ID_DEPTH, "Depth", "distance"},
    {ID_SPIRAL, "Spiral", "iBoolean"},
    {ID_RADIUS_END, "Radius End", "percent"},
    {ID_RADIAL_SCALE_END, "Scale End", "percent"},
    {ID_RADIAL_RAIL + RAIL_SPACING, "Spacing", "iChoice"},
    {ID_RADIAL_RAIL + RAIL_PRIORITY, "Priority", "iChoice"},
    {ID_RADIAL_RAIL + RAIL_SCALING, "Clone Scaling", "iBoolean"},
    {ID_RADIAL_RAIL + RAIL_COUNT, "Count", "integer"},
    {ID_RADIAL_RAIL + RAIL_GAP, "Gap", "distance"},
    {ID_RADIAL_RAIL + RAIL_ALIGN, "Align", "iChoice"},
    {ID_RANDOM, "Random", "iBoolean"},
    {ID_RAND_POS, "Pos", "distance3"},
    {ID_RAND_ROT, "Rotate", "angle"},
    {ID_RAND_SCALE, "Scale", "percent"},
};
const st_XPControl kSurfaceRows[] = {
    {ID_AREA_CUT, "Area Cut", "iBoolean"},
    {ID_COUNT_MODE, "Count Mode", "iChoice"},
    {ID_SPRAY_COUNT, "Count", "integer"},
    {ID_SPRAY_ROT, "Rand Rotate", "iBoolean"},
    {ID_SPRAY_SCALE, "Rand Scale", "percent"},
};
// The "Self" row is left out by MakeTables when its self argument is false, as it is for the point
// panel.
const st_XPControl kCollRows[] = {
    {ID_COLLISION, "Collision", "iChoice"},
    {ID_RATIO, "Ratio", "percent"},
    {ID_SELF, "Self", "iChoice"},
    {ID_SCENE, "Scene", "iChoice"},
};

// A null entry ends each list, and an item's position is the integer kept in the option. A new
// item therefore also needs a larger limit where the setter wraps the value: kCollItems has four
// names and FrameSet wraps the collision type at 4.
const char* const kSourceItems[] = {"Scene", "Lib", nullptr};
const char* const kViewItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};
const char* const kLibTypeItems[] = {"1D", "2D", "3D", nullptr};
const char* const kCollItems[] = {"Off", "Bubb", "Box", "Cyl", nullptr};
const char* const kCollActItems[] = {"None", "Del", nullptr};
const char* const kSpacingItems[] = {"Pivot", "Bound", nullptr};
const char* const kPriorityItems[] = {"Count", "Spacing", nullptr};
const char* const kAlignItems[] = {"Rail", "Ucs", nullptr};
// The order is that of the line types in LineCloneObj::AllocLineCurs, so reordering the names
// alone would make the panel show the wrong type.
const char* const kLineModeItems[] = {"Line", "Curve", "Spline", nullptr};
const char* const kDepthTypeItems[] = {"2D", "3D", nullptr};
const char* const kCountModeItems[] = {"absolute", "per sq.unit", nullptr};

// A panel's control list (the source section, the kind's rows, the collision section, then an
// all-zero row) and its data rows.
struct s_CloneToTables {
  // The host gets pointers into both vectors when a panel is made. The Panel functions keep their
  // tables in static variables, so these pointers stay valid after the call.
  std::vector<st_XPControl> controls;
  std::vector<st_XPData> data;
};

template <size_t N>
s_CloneToTables MakeTables(const st_XPControl (&own)[N], bool self) {
  s_CloneToTables t;
  t.controls.assign(std::begin(kSourceRows), std::end(kSourceRows));
  t.controls.insert(t.controls.end(), std::begin(own), std::end(own));
  for (const st_XPControl& c : kCollRows)
    if (self || c.cid != ID_SELF) t.controls.push_back(c);
  // n counts the rows before the closing one. The point panel has 12 source rows, 3 of its own and
  // 3 collision rows, so n is 18 and both vectors end with 19 entries.
  const int n = int(t.controls.size());
  // The closing row is added before data() is taken, since adding to a vector can move its
  // storage.
  t.controls.push_back({0, nullptr, nullptr});
  t.data.resize(n + 1);
  PanelDataRows(t.controls.data(), n, t.data.data());
  return t;
}

// The record is cast and dereferenced without a test, so inst must be a non-null st_CloneToData.
st_CloneToData& Data(void* inst) { return *static_cast<st_CloneToData*>(inst); }

// A null node gives a null tag, so the lookup itself needs no test when a kind has no such options
// or tool.
Tag* TagOf(HCell* node, int i) { return node ? node->TagAt(i) : nullptr; }

// The pointer is read directly. Callers have to rule out null and know that the control delivers
// an int; the same goes for DblOf and a double.
int IntOf(const void* value) { return *static_cast<const int*>(value); }
double DblOf(const void* value) { return *static_cast<const double*>(value); }

// Marks the tag dirty and stores v into its double.
void StoreDbl(Tag* t, double v) {
  // The double is looked up before the tag is marked, so a tag that holds none is neither marked
  // nor changed.
  if (double* p = PanelDblOf(t)) {
    t->Dirty();
    *p = v;
  }
}

// The component k of the Vec3DCell at node's tag i.
double* VecPart(HCell* node, int i, int k) {
  // A missing node or a cell of another type gives null. Components 0 and 1 are x and y, and any
  // other k gives z, so callers keep k within 0 to 2.
  Vec3DCell* c = node ? TagValueAs<Vec3DCell>(*node, i) : nullptr;
  if (!c) return nullptr;
  return k == 0 ? &c->value.x : k == 1 ? &c->value.y : &c->value.z;
}

void StoreVecPart(HCell* node, int i, int k, double v) {
  if (double* p = VecPart(node, i, k)) {
    // VecPart has already found a cell at this tag, so the tag can be used here without another
    // test.
    node->TagAt(i)->Dirty();
    *p = v;
  }
}

// 0 is a scene source and 1 a library source, in the order of kSourceItems. Missing options count
// as a scene source.
int SrcType(const CloneObj& c) { return OptTagInt(c.Src(), CloneSrcOpt::TAG_TYPE, 0); }

bool IsLibBlock(unsigned long id) {
  return id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0];
}

// The library record the source type selects: the flat options' type for a library source, the
// scene's record otherwise.
void SelectLibrary(st_CloneToData& d) {
  const OPTIONS* o = options.object;
  // The library types the panel stores run from 0 to 2, so 3 is a separate record for the scene.
  // It is also chosen when the options object is missing, even for a library source.
  if (CShapeLibrary* lib = d.Library())
    lib->ChangeLibIndex_LOCK(SrcType(*d.clone) == 1 && o ? o->i1424 : 3, true);
}

// ---- the sections every panel shares ----

// The value of a source or collision control; handled false for other ids. A pivot axis the kind
// measures by bounds shows none when bound.
void* FrameGet(st_CloneToData& d, unsigned long id, bool bound, bool& handled) {
  CloneObj& c = *d.clone;
  CloneSrcOpt* src = c.Src();
  CloneCollOpt* coll = c.Coll();
  const bool lib = SrcType(c) == 1;
  // A null result has two meanings, and handled tells them apart: true with null is a control of
  // this section that has no value to show now, false is an id for the caller to look up
  // elsewhere. Callers must test handled and not the pointer.
  handled = true;
  switch (id) {
    case ID_SOURCE:
      return PanelIntOf(TagOf(src, CloneSrcOpt::TAG_TYPE));
    case ID_SRC_VIEWPORT:
      return SrcType(c) == 0 ? PanelIntOf(TagOf(src, CloneSrcOpt::TAG_AXIS)) : nullptr;
    case ID_PIVOT_X:
      // With bounds spacing along an axis, the pivot has no part in the spacing on it, so the
      // value is hidden. The point and surface panels pass bound as false and show all three axes.
      return bound && c.IsBoundX() ? nullptr : VecPart(src, CloneSrcOpt::TAG_PIVOT, 0);
    case ID_PIVOT_Y:
      return bound && c.IsBoundY() ? nullptr : VecPart(src, CloneSrcOpt::TAG_PIVOT, 1);
    case ID_PIVOT_Z:
      return bound && c.IsBoundZ() ? nullptr : VecPart(src, CloneSrcOpt::TAG_PIVOT, 2);
    case ID_SRC_SCALE:
      return PanelDblOf(TagOf(src, CloneSrcOpt::TAG_SCALE));
    case ID_LIB_TYPE:
      // This pointer leads into the global options and not to a tag of the clone object, so the
      // library type is shared by the panels.
      return lib && options.object ? &options.object->i1424 : nullptr;
    case ID_INSTANCES:
      return c.IsLib3D() ? PanelIntOf(TagOf(src, CloneSrcOpt::TAG_INSTANCE)) : nullptr;
    case ID_COLLISION:
      // The collision type appears for a 3D library source with instances on. The ratio and the
      // two actions below depend on IsColl instead.
      return c.IsLib3D() && OptTagInt(src, CloneSrcOpt::TAG_INSTANCE, 0) != 0
                 ? PanelIntOf(TagOf(coll, CloneCollOpt::TAG_TYPE))
                 : nullptr;
    case ID_RATIO:
      return c.IsColl() ? PanelDblOf(TagOf(coll, CloneCollOpt::TAG_RATIO)) : nullptr;
    case ID_SELF:
      return c.IsColl() ? PanelIntOf(TagOf(coll, CloneCollOpt::TAG_SELF)) : nullptr;
    case ID_SCENE:
      return c.IsColl() ? PanelIntOf(TagOf(coll, CloneCollOpt::TAG_SCENE)) : nullptr;
    default:
      break;
  }
  // handled is still true here, so a library control is claimed even when a scene source leaves it
  // without a value.
  if (IsLibBlock(id)) return lib ? LibBrowserGet(0, id) : nullptr;
  handled = false;
  return nullptr;
}

// The store of a source or collision control; false for other ids.
bool FrameSet(st_CloneToData& d, unsigned long id, const void* value, LWXPanelID panel) {
  CloneObj& c = *d.clone;
  CloneSrcOpt* src = c.Src();
  CloneCollOpt* coll = c.Coll();
  // Library controls are passed on before the test for a null value, so LibBrowserSet also
  // receives null.
  if (IsLibBlock(id)) {
    LibBrowserSet(0, id, const_cast<void*>(value), nullptr);
    return true;
  }
  // The first switch just decides whether the id belongs here, and the second one stores. Split
  // this way, a known id with a null value returns true without a store, and an unknown id returns
  // false whatever its value.
  switch (id) {
    case ID_SOURCE:
    case ID_SRC_VIEWPORT:
    case ID_PIVOT_X:
    case ID_PIVOT_Y:
    case ID_PIVOT_Z:
    case ID_SRC_SCALE:
    case ID_LIB_TYPE:
    case ID_INSTANCES:
    case ID_COLLISION:
    case ID_RATIO:
    case ID_SELF:
    case ID_SCENE:
      break;
    default:
      return false;
  }
  if (!value) return true;
  switch (id) {
    case ID_SOURCE:
      PanelStoreInt(TagOf(src, CloneSrcOpt::TAG_TYPE), WrapIndex(IntOf(value), 2));
      // The library is selected after the store, because SelectLibrary reads the source type back
      // from the options.
      SelectLibrary(d);
      break;
    case ID_SRC_VIEWPORT:
      PanelStoreInt(TagOf(src, CloneSrcOpt::TAG_AXIS), IntOf(value));
      break;
    case ID_PIVOT_X:
    case ID_PIVOT_Y:
    case ID_PIVOT_Z:
      // The three pivot ids are consecutive, so the distance from ID_PIVOT_X is the component:
      // ID_PIVOT_Z gives 0x8104 - 0x8102 = 2.
      StoreVecPart(src, CloneSrcOpt::TAG_PIVOT, int(id - ID_PIVOT_X), DblOf(value));
      break;
    case ID_SRC_SCALE:
      StoreDbl(TagOf(src, CloneSrcOpt::TAG_SCALE), DblOf(value));
      break;
    case ID_LIB_TYPE:
      if (OPTIONS* o = options.object) {
        // The wrapped number is stored first and then used for the library, so the option and the
        // selected record agree.
        o->i1424 = WrapIndex(IntOf(value), 3);
        if (CShapeLibrary* lib = d.Library()) lib->ChangeLibIndex_LOCK(o->i1424, true);
      }
      // A new type changes what the library controls show, so the panel is refreshed. panel is
      // null as long as none of this kind has been made.
      if (const st_LWXPanelFuncs* xp = glv.xpanel; xp && xp->viewRefresh && panel) xp->viewRefresh(panel);
      break;
    case ID_INSTANCES:
      PanelStoreInt(TagOf(src, CloneSrcOpt::TAG_INSTANCE), IntOf(value));
      break;
    case ID_COLLISION:
      PanelStoreInt(TagOf(coll, CloneCollOpt::TAG_TYPE), WrapIndex(IntOf(value), 4));
      break;
    case ID_RATIO:
      StoreDbl(TagOf(coll, CloneCollOpt::TAG_RATIO), DblOf(value));
      break;
    case ID_SELF:
      PanelStoreInt(TagOf(coll, CloneCollOpt::TAG_SELF), WrapIndex(IntOf(value), 2));
      break;
    case ID_SCENE:
      PanelStoreInt(TagOf(coll, CloneCollOpt::TAG_SCENE), WrapIndex(IntOf(value), 2));
      break;
    default:
      break;
  }
  return true;
}

// What every handled set leaves: both options files saved, the clone object refreshed, a rebuild
// and a redraw asked.
int AfterSet(st_CloneToData& d) {
  SaveOptions(options, g_opt);
  // The setters just write values into the tags. This refresh lets the clone object clamp them and
  // hand them to its tool before the rebuild, as with the line type that LineCloneObj::Refresh
  // passes to its chain.
  d.clone->Refresh();
  return LwTool::PanelChanged(d);
}

// The panel over the tables with the frame's hints, the kind's item lists and dividers.
LWXPanelID MakeCloneToPanel(st_CloneToData& d, const s_CloneToTables& t, XPGetFunc get, XPSetFunc set,
                            std::initializer_list<std::pair<unsigned long, const char* const*>> items,
                            std::initializer_list<unsigned long> dividers, LWXPanelID& holder,
                            std::initializer_list<std::pair<unsigned long, XPButtonFunc>> buttons = {}) {
  // The function table is fetched again for each panel and kept in glv, where FrameSet, LineRecord
  // and PanelLine read it later.
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Slot 0 is the browser index used by the library controls, so the library of this record has to
  // be in place before LibBrowserHints runs below.
  glv.lib[0] = d.Library();
  glv.other[0] = glv.other[1] = nullptr;
  const st_LWXPanelFuncs* xp = glv.xpanel;
  // A failure here or in create returns before holder is written, so holder keeps the panel made
  // earlier.
  if (!xp || !xp->create) return nullptr;
  LWXPanelID panel = xp->create(HS_XPANEL_VIEW, t.controls.data());
  if (!panel) return nullptr;
  holder = panel;
  // The data rows and the two callbacks are attached before the hints are given. As with hint and
  // create, the host's function is tested before it is called.
  if (xp->describe) xp->describe(panel, t.data.data(), get, set);
  PanelHints hints;
  for (const auto& [id, click] : buttons) hints.Button(id, click);
  for (const auto& [id, list] : {std::pair{ID_SOURCE, kSourceItems}, std::pair{ID_SRC_VIEWPORT, kViewItems},
                                 std::pair{ID_LIB_TYPE, kLibTypeItems}})
    hints.Items(id, list);
  for (const auto& [id, list] : items) hints.Items(id, list);
  hints.Items(ID_COLLISION, kCollItems);
  // Each table is searched for the two ids, so no hint is added for a control the panel lacks. The
  // point panel has no "Self" row and gets just the list for "Scene".
  for (unsigned long id : {ID_SELF, ID_SCENE})
    for (const st_XPControl& c : t.controls)
      if (c.cid == id) hints.Items(id, kCollActItems);
  LibBrowserHints(hints, 0);
  // Dividers are the last additions. End is called once, after them, and its result goes to the
  // host.
  for (unsigned long id : dividers) hints.Divider(id);
  if (xp->hint) xp->hint(panel, 0, hints.End());
  return panel;
}

// ---- the random section (array, line and radial panels) ----

void* RandGet(CloneObj& c, unsigned long id, bool& handled) {
  CloneRandOpt* rand = c.Rand();
  // While the section is off, its switch still shows a value but position, turn and scale show
  // none. Their stored numbers are kept and appear again when it is switched on.
  const bool on = OptTagInt(rand, CloneRandOpt::TAG_ENABLED, 0) != 0;
  handled = true;
  switch (id) {
    case ID_RANDOM:
      return PanelIntOf(TagOf(rand, CloneRandOpt::TAG_ENABLED));
    case ID_RAND_POS:
      // The control takes three doubles, so the address of x stands for the whole vector, with y
      // and z read right behind it. RandSet reads its value in the same way, as elements 0 to 2.
      return on ? VecPart(rand, CloneRandOpt::TAG_POS, 0) : nullptr;
    case ID_RAND_ROT:
      return on ? PanelDblOf(TagOf(rand, CloneRandOpt::TAG_ROT)) : nullptr;
    case ID_RAND_SCALE:
      return on ? PanelDblOf(TagOf(rand, CloneRandOpt::TAG_SCALE)) : nullptr;
    default:
      handled = false;
      return nullptr;
  }
}

bool RandSet(CloneObj& c, unsigned long id, const void* value) {
  CloneRandOpt* rand = c.Rand();
  // The id is tested before the value, so a null value for one of these controls is reported as
  // handled and nothing is stored.
  if (id != ID_RANDOM && id != ID_RAND_POS && id != ID_RAND_ROT && id != ID_RAND_SCALE) return false;
  if (!value) return true;
  switch (id) {
    case ID_RANDOM:
      PanelStoreInt(TagOf(rand, CloneRandOpt::TAG_ENABLED), IntOf(value));
      break;
    case ID_RAND_POS:
      for (int k = 0; k < 3; ++k) StoreVecPart(rand, CloneRandOpt::TAG_POS, k, static_cast<const double*>(value)[k]);
      break;
    case ID_RAND_ROT:
      StoreDbl(TagOf(rand, CloneRandOpt::TAG_ROT), DblOf(value));
      break;
    default:
      StoreDbl(TagOf(rand, CloneRandOpt::TAG_SCALE), DblOf(value));
      break;
  }
  return true;
}

// ---- the rail section (line and radial panels), its ids from base ----

void* RailGet(CloneObj& c, unsigned long base, unsigned long id, bool& handled) {
  CloneRailOpt* rail = c.Rail();
  const int spacing = OptTagInt(rail, CloneRailOpt::TAG_SPACING, 0);
  const int priority = OptTagInt(rail, CloneRailOpt::TAG_PRIORITY, 0);
  // With spacing by bounds and priority on spacing, the gap is given and the copies follow from
  // it. The gap and the scaling switch then show values, and the count does not.
  const bool gapFirst = spacing == 1 && priority == 1;
  // The section covers six ids from base on. For the line panel that is 0x8011 to 0x8016, so
  // 0x8015 has offset 4 and is the gap.
  handled = id >= base && id <= base + RAIL_ALIGN;
  if (!handled) return nullptr;
  switch (id - base) {
    case RAIL_SPACING:
      return PanelIntOf(TagOf(rail, CloneRailOpt::TAG_SPACING));
    case RAIL_PRIORITY:
      // IsBoundX is true for spacing 1 in both rail kinds, so the priority has a value just while
      // there is a choice between count and gap.
      return c.IsBoundX() ? PanelIntOf(TagOf(rail, CloneRailOpt::TAG_PRIORITY)) : nullptr;
    case RAIL_SCALING:
      return gapFirst ? PanelIntOf(TagOf(rail, CloneRailOpt::TAG_SCALING)) : nullptr;
    case RAIL_COUNT:
      // For settings of 0 and 1 this is the exact opposite of gapFirst, so either the count or the
      // gap is shown, not both.
      return priority == 0 || spacing == 0 ? PanelIntOf(TagOf(rail, CloneRailOpt::TAG_COPY_COUNT)) : nullptr;
    case RAIL_GAP:
      return gapFirst ? PanelDblOf(TagOf(rail, CloneRailOpt::TAG_GAP)) : nullptr;
    default:
      return PanelIntOf(TagOf(rail, CloneRailOpt::TAG_ALIGN));
  }
}

bool RailSet(CloneObj& c, unsigned long base, unsigned long id, const void* value) {
  // The same range as in RailGet decides who owns the id, and as id is unsigned, the lower bound
  // is tested before base is subtracted.
  if (id < base || id > base + RAIL_ALIGN) return false;
  if (!value) return true;
  CloneRailOpt* rail = c.Rail();
  switch (id - base) {
    case RAIL_SPACING:
      PanelStoreInt(TagOf(rail, CloneRailOpt::TAG_SPACING), WrapIndex(IntOf(value), 2));
      break;
    case RAIL_PRIORITY:
      PanelStoreInt(TagOf(rail, CloneRailOpt::TAG_PRIORITY), WrapIndex(IntOf(value), 2));
      break;
    case RAIL_SCALING:
      PanelStoreInt(TagOf(rail, CloneRailOpt::TAG_SCALING), IntOf(value));
      break;
    case RAIL_COUNT:
      PanelStoreInt(TagOf(rail, CloneRailOpt::TAG_COPY_COUNT), IntOf(value));
      break;
    case RAIL_GAP:
      StoreDbl(TagOf(rail, CloneRailOpt::TAG_GAP), DblOf(value));
      break;
    // The range test above leaves RAIL_ALIGN as the one offset that gets here.
    default:
      PanelStoreInt(TagOf(rail, CloneRailOpt::TAG_ALIGN), WrapIndex(IntOf(value), 2));
      break;
  }
  return true;
}

// ---- the array panel ----

void* GetArray(void* inst, unsigned long id) {
  st_CloneToData& d = Data(inst);
  bool handled = false;
  // The frame section is asked first, then the random section, and the array's own ids come last.
  // A handled null is returned at once, so a hidden control does not fall through to the switch.
  if (void* v = FrameGet(d, id, true, handled); handled) return v;
  // The cast is not checked at run time, so GetArray and SetArray may serve just records whose
  // clone is an ArrayCloneObj.
  ArrayCloneObj& c = *static_cast<ArrayCloneObj*>(d.clone);
  if (void* v = RandGet(c, id, handled); handled) return v;
  ArrayCloneOpt* data = c.Data();
  ArrayTool* tool = c.ArrT();
  const int spacing = OptTagInt(data, ArrayCloneOpt::TAG_SPACING, 0);
  const int priority = OptTagInt(data, ArrayCloneOpt::TAG_PRIORITY, 0);
  const bool gapFirst = spacing == 1 && priority == 1;
  // The rule is the one of the rail section, here for all three axes at once: counts show unless
  // spacing is by bounds with the gap given first.
  const bool counts = priority == 0 || spacing == 0;
  switch (id) {
    case ID_SIZE_X:
      return PanelDblOf(TagOf(tool, ArrayTool::TAG_SIZE_X));
    case ID_SIZE_Y:
      return PanelDblOf(TagOf(tool, ArrayTool::TAG_SIZE_Y));
    case ID_SIZE_Z:
      // The third size is the depth that the tool has from CsTool, not a size tag next to the X
      // and Y ones.
      return PanelDblOf(TagOf(tool, CsTool::TAG_DEPTH));
    case ID_SPACING:
      return PanelIntOf(TagOf(data, ArrayCloneOpt::TAG_SPACING));
    case ID_PRIORITY:
      return c.IsBoundX() ? PanelIntOf(TagOf(data, ArrayCloneOpt::TAG_PRIORITY)) : nullptr;
    case ID_SCALING:
      return gapFirst ? PanelIntOf(TagOf(data, ArrayCloneOpt::TAG_SCALING)) : nullptr;
    case 0x8023:
    case 0x8024:
    case ID_COUNT_Z:
      // 0x8024 lies one after 0x8023 and so reads the tag one after TAG_COUNT_X.
      return counts ? PanelIntOf(TagOf(data, ArrayCloneOpt::TAG_COUNT_X + int(id - 0x8023))) : nullptr;
    case ID_GAP_X:
    case 0x8029:
    case ID_GAP_Z:
      return gapFirst ? PanelDblOf(TagOf(data, ArrayCloneOpt::TAG_GAP_X + int(id - ID_GAP_X))) : nullptr;
    case ID_DRIFT_X:
      return PanelDblOf(TagOf(data, ArrayCloneOpt::TAG_DRIFT_X));
    case ID_ZIPPER:
      return PanelIntOf(TagOf(data, ArrayCloneOpt::TAG_ZIPPER));
    default:
      return nullptr;
  }
}

int SetArray(void* inst, unsigned long id, void* value) {
  st_CloneToData& d = Data(inst);
  // A section that owns the id has already stored the value, so what remains is the common work of
  // AfterSet.
  if (FrameSet(d, id, value, panelArray)) return AfterSet(d);
  ArrayCloneObj& c = *static_cast<ArrayCloneObj*>(d.clone);
  if (RandSet(c, id, value)) return AfterSet(d);
  ArrayCloneOpt* data = c.Data();
  ArrayTool* tool = c.ArrT();
  switch (id) {
    case ID_SIZE_X:
    case ID_SIZE_Y:
    case ID_SIZE_Z:
      // A null value stores nothing, but the id is still known, so the code goes on to AfterSet
      // and reports the set as handled.
      if (value) {
        const int tag = id == ID_SIZE_X ? int(ArrayTool::TAG_SIZE_X) : id == ID_SIZE_Y ? int(ArrayTool::TAG_SIZE_Y) : int(CsTool::TAG_DEPTH);
        StoreDbl(TagOf(tool, tag), DblOf(value));
      }
      break;
    case ID_SPACING:
    case ID_PRIORITY:
      if (value)
        PanelStoreInt(TagOf(data, id == ID_SPACING ? ArrayCloneOpt::TAG_SPACING : ArrayCloneOpt::TAG_PRIORITY),
                      WrapIndex(IntOf(value), 2));
      break;
    case ID_SCALING:
      if (value) PanelStoreInt(TagOf(data, ArrayCloneOpt::TAG_SCALING), IntOf(value));
      break;
    case 0x8023:
    case 0x8024:
    case ID_COUNT_Z:
      if (value) PanelStoreInt(TagOf(data, ArrayCloneOpt::TAG_COUNT_X + int(id - 0x8023)), IntOf(value));
      break;
    case ID_GAP_X:
    case 0x8029:
    case ID_GAP_Z:
      if (value) StoreDbl(TagOf(data, ArrayCloneOpt::TAG_GAP_X + int(id - ID_GAP_X)), DblOf(value));
      break;
    case ID_DRIFT_X:
      if (value) StoreDbl(TagOf(data, ArrayCloneOpt::TAG_DRIFT_X), DblOf(value));
      break;
    case ID_ZIPPER:
      if (value) PanelStoreInt(TagOf(data, ArrayCloneOpt::TAG_ZIPPER), IntOf(value));
      break;
    default:
      // An unknown id returns here, so the options are not saved and no rebuild is asked for.
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}


void* GetPoint(void* inst, unsigned long id) {
  st_CloneToData& d = Data(inst);
  bool handled = false;
  // This kind places one copy, so no axis is spaced by bounds and bound is false. "Self" gives no
  // value, in line with the table, which leaves that row out.
  if (void* v = FrameGet(d, id, false, handled); handled) return id == ID_SELF ? nullptr : v;
  PointCloneOpt* data = static_cast<PointCloneObj*>(d.clone)->Data();
  switch (id) {
    case ID_ROT_HND:
      return PanelIntOf(TagOf(data, PointCloneOpt::TAG_ROT_HND));
    case ID_POINT_ROT:
      return PanelDblOf(TagOf(data, PointCloneOpt::TAG_RAND_ROT));
    case ID_POINT_SCALE:
      return PanelDblOf(TagOf(data, PointCloneOpt::TAG_RAND_SCALE));
    default:
      return nullptr;
  }
}

int SetPoint(void* inst, unsigned long id, void* value) {
  st_CloneToData& d = Data(inst);
  // ID_SELF is kept from FrameSet, which would store it. It falls through to the default case and
  // comes back as not handled.
  if (id != ID_SELF && FrameSet(d, id, value, panelPointClone)) return AfterSet(d);
  PointCloneOpt* data = static_cast<PointCloneObj*>(d.clone)->Data();
  switch (id) {
    case ID_ROT_HND:
      if (value) PanelStoreInt(TagOf(data, PointCloneOpt::TAG_ROT_HND), IntOf(value));
      break;
    case ID_POINT_ROT:
    case ID_POINT_SCALE:
      if (value)
        StoreDbl(TagOf(data, id == ID_POINT_ROT ? PointCloneOpt::TAG_RAND_ROT : PointCloneOpt::TAG_RAND_SCALE),
                 DblOf(value));
      break;
    default:
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}

LWXPanelID PanelPoint(void* inst) {
  // The tables are built on the first call and shared by the point panels made later. The same
  // pattern is used for the other kinds.
  static const s_CloneToTables tables = MakeTables(kPointRows, false);
  return MakeCloneToPanel(Data(inst), tables, GetPoint, SetPoint, {}, {ID_ROT_HND, ID_POINT_SCALE}, panelPointClone);
}

LWXPanelID PanelArray(void* inst) {
  // With true, the collision section keeps its "Self" row, as an array has several copies that can
  // meet.
  static const s_CloneToTables tables = MakeTables(kArrayRows, true);
  return MakeCloneToPanel(Data(inst), tables, GetArray, SetArray,
                          {{ID_SPACING, kSpacingItems}, {ID_PRIORITY, kPriorityItems}},
                          {ID_SIZE_Z, ID_ZIPPER, ID_RAND_SCALE}, panelArray);
}


// ---- the line panel ----

void* GetLine(void* inst, unsigned long id) {
  st_CloneToData& d = Data(inst);
  LineCloneObj& c = *static_cast<LineCloneObj*>(d.clone);
  bool handled = false;
  if (void* v = FrameGet(d, id, true, handled); handled) return v;
  // The base turns the shared rail code to this panel's ids. No id belongs to two of the sections
  // asked here, so their order does not change the result.
  if (void* v = RailGet(c, ID_LINE_RAIL, id, handled); handled) return v;
  if (void* v = RandGet(c, id, handled); handled) return v;
  LineCloneOpt* data = c.Data();
  NetTool* tool = c.NetT();
  switch (id) {
    case ID_LINE_MODE:
      return PanelIntOf(TagOf(data, LineCloneOpt::TAG_MODE));
    case ID_LINE_LOCKED:
      // The lock is what AllocLineCurs reads as a closed rail. It shows a value just while the
      // tool says that the chain can be locked.
      return tool && tool->IsLockable() ? PanelIntOf(TagOf(tool, NetTool::TAG_LOCKED)) : nullptr;
    case ID_LINE_SCALE_END:
      return PanelDblOf(TagOf(data, LineCloneOpt::TAG_SCALE_END));
    default:
      return nullptr;
  }
}

int SetLine(void* inst, unsigned long id, void* value) {
  st_CloneToData& d = Data(inst);
  LineCloneObj& c = *static_cast<LineCloneObj*>(d.clone);
  // The first section that owns the id stores the value and ends the chain of tests, so a value is
  // stored in one section at most.
  if (FrameSet(d, id, value, panelClone) || RailSet(c, ID_LINE_RAIL, id, value) || RandSet(c, id, value))
    return AfterSet(d);
  LineCloneOpt* data = c.Data();
  switch (id) {
    case ID_LINE_MODE:
      // The limit of 3 keeps the stored number within the line types that AllocLineCurs can build.
      if (value) PanelStoreInt(TagOf(data, LineCloneOpt::TAG_MODE), WrapIndex(IntOf(value), 3));
      break;
    case ID_LINE_LOCKED:
      // The control toggles whatever value it is given.
      if (NetTool* tool = c.NetT()) tool->LockUnLock();
      break;
    case ID_LINE_SCALE_END:
      if (value) StoreDbl(TagOf(data, LineCloneOpt::TAG_SCALE_END), DblOf(value));
      break;
    // The "Close" and "Delete last" buttons have no value to set. They work through their click
    // functions, so their ids end here as not handled.
    default:
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}

// The record the line panel keeps on its "Delete last" control.
st_CloneToData* LineRecord(LWXPanelID panel) {
  // PanelLine puts the record on this control, and both buttons fetch it from there. Without a
  // panel, a function table or getData the result is null, and the click does nothing.
  const st_LWXPanelFuncs* xp = glv.xpanel;
  return xp && xp->getData && panel ? static_cast<st_CloneToData*>(xp->getData(panel, ID_LINE_DELETE)) : nullptr;
}

// ---- the radial panel ----

void* GetRadialValue(void* inst, unsigned long id) {
  st_CloneToData& d = Data(inst);
  RadialCloneObj& c = *static_cast<RadialCloneObj*>(d.clone);
  bool handled = false;
  if (void* v = FrameGet(d, id, true, handled); handled) return v;
  // The base 0x8020 places the rail ids 0x8020 to 0x8025 after the panel's own ones, which end at
  // 0x801c.
  if (void* v = RailGet(c, ID_RADIAL_RAIL, id, handled); handled) return v;
  if (void* v = RandGet(c, id, handled); handled) return v;
  RadialCloneOpt* data = c.Data();
  AngleTool* tool = c.AngT();
  // The end radius and end scale show values just while the spiral is on.
  const bool spiral = OptTagInt(data, RadialCloneOpt::TAG_SPIRAL, 0) != 0;
  switch (id) {
    case ID_RADIUS:
      return PanelDblOf(TagOf(tool, AngleTool::TAG_RADIUS));
    case ID_ANGLE:
      return PanelDblOf(TagOf(tool, AngleTool::TAG_ANGLE));
    case ID_ANGLE_SEG: {
      // The count is read through the link that RadialCloneObj::Refresh sets up or cuts. With no
      // target, or fewer than two segments, no segment angle is shown.
      const Tag* count = tool ? CsTool::ExTagTarget(*tool, AngleTool::TAG_SEG_COUNT) : nullptr;
      return count && count->Int() >= 2 ? PanelDblOf(TagOf(tool, AngleTool::TAG_ANGLE_SEG)) : nullptr;
    }
    case ID_DEPTH_TYPE:
      return PanelIntOf(TagOf(tool, CsTool::TAG_DEPTH_TYPE));
    case ID_DEPTH:
      return PanelDblOf(TagOf(tool, CsTool::TAG_DEPTH));
    case ID_SPIRAL:
      return PanelIntOf(TagOf(data, RadialCloneOpt::TAG_SPIRAL));
    case ID_RADIUS_END:
      return spiral ? PanelDblOf(TagOf(data, RadialCloneOpt::TAG_RADIUS_END)) : nullptr;
    case ID_RADIAL_SCALE_END:
      return spiral ? PanelDblOf(TagOf(data, RadialCloneOpt::TAG_SCALE_END)) : nullptr;
    default:
      return nullptr;
  }
}

int SetRadialValue(void* inst, unsigned long id, void* value) {
  st_CloneToData& d = Data(inst);
  RadialCloneObj& c = *static_cast<RadialCloneObj*>(d.clone);
  if (FrameSet(d, id, value, panelRadial) || RailSet(c, ID_RADIAL_RAIL, id, value) || RandSet(c, id, value))
    return AfterSet(d);
  RadialCloneOpt* data = c.Data();
  AngleTool* tool = c.AngT();
  switch (id) {
    case ID_RADIUS:
      // The radius goes through the tool's own method, whereas the angle and depth are written
      // straight into their tags. This is why the tool pointer is tested here.
      if (value && tool) tool->ChangeRadius(DblOf(value));
      break;
    case ID_ANGLE:
      if (value) StoreDbl(TagOf(tool, AngleTool::TAG_ANGLE), DblOf(value));
      break;
    case ID_ANGLE_SEG:
      if (value) StoreDbl(TagOf(tool, AngleTool::TAG_ANGLE_SEG), DblOf(value));
      break;
    case ID_DEPTH_TYPE:
      if (value) PanelStoreInt(TagOf(tool, CsTool::TAG_DEPTH_TYPE), WrapIndex(IntOf(value), 2));
      break;
    case ID_DEPTH:
      if (value) StoreDbl(TagOf(tool, CsTool::TAG_DEPTH), DblOf(value));
      break;
    case ID_SPIRAL:
      if (value) PanelStoreInt(TagOf(data, RadialCloneOpt::TAG_SPIRAL), IntOf(value));
      break;
    case ID_RADIUS_END:
      if (value) StoreDbl(TagOf(data, RadialCloneOpt::TAG_RADIUS_END), DblOf(value));
      break;
    case ID_RADIAL_SCALE_END:
      if (value) StoreDbl(TagOf(data, RadialCloneOpt::TAG_SCALE_END), DblOf(value));
      break;
    default:
      // As in the other setters, an id that no section and no case claims leaves the options and
      // the clone object alone.
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}

// ---- the surface panel ----

void* GetSpray(void* inst, unsigned long id) {
  st_CloneToData& d = Data(inst);
  SurfaceCloneObj& c = *static_cast<SurfaceCloneObj*>(d.clone);
  bool handled = false;
  // Copies scattered over a surface are not spaced along axes, so bound is false and the pivot
  // values stay visible.
  if (void* v = FrameGet(d, id, false, handled); handled) return v;
  SurfaceCloneOpt* data = c.Data();
  switch (id) {
    case ID_AREA_CUT:
      // The area cut is a tag of the clone object itself, not of the surface options, and it has a
      // value just for an area pick.
      return c.IsAreaPick() ? PanelIntOf(c.TagAt(CloneObj::TAG_BOOLEAN)) : nullptr;
    case ID_COUNT_MODE:
      return PanelIntOf(TagOf(data, SurfaceCloneOpt::TAG_COUNT_MODE));
    case ID_SPRAY_COUNT:
      return PanelIntOf(TagOf(data, SurfaceCloneOpt::TAG_COPY_COUNT));
    case ID_SPRAY_ROT:
      return PanelIntOf(TagOf(data, SurfaceCloneOpt::TAG_RAND_ROT));
    case ID_SPRAY_SCALE:
      return PanelDblOf(TagOf(data, SurfaceCloneOpt::TAG_RAND_SCALE));
    default:
      return nullptr;
  }
}

int SetSpray(void* inst, unsigned long id, void* value) {
  st_CloneToData& d = Data(inst);
  SurfaceCloneObj& c = *static_cast<SurfaceCloneObj*>(d.clone);
  // The panel handle is passed along because a new library type has to refresh the panel that
  // shows it.
  if (FrameSet(d, id, value, panelSpray)) return AfterSet(d);
  SurfaceCloneOpt* data = c.Data();
  switch (id) {
    case ID_AREA_CUT:
      if (value) PanelStoreInt(c.TagAt(CloneObj::TAG_BOOLEAN), IntOf(value));
      break;
    case ID_COUNT_MODE:
      if (value) PanelStoreInt(TagOf(data, SurfaceCloneOpt::TAG_COUNT_MODE), WrapIndex(IntOf(value), 2));
      break;
    case ID_SPRAY_COUNT:
    case ID_SPRAY_ROT:
      // The count is stored as given. SurfaceCloneObj::Refresh, which AfterSet calls, then runs
      // RefreshCount on it.
      if (value)
        PanelStoreInt(TagOf(data, id == ID_SPRAY_COUNT ? SurfaceCloneOpt::TAG_COPY_COUNT : SurfaceCloneOpt::TAG_RAND_ROT),
                      IntOf(value));
      break;
    case ID_SPRAY_SCALE:
      if (value) StoreDbl(TagOf(data, SurfaceCloneOpt::TAG_RAND_SCALE), DblOf(value));
      break;
    default:
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}

LWXPanelID PanelLine(void* inst) {
  static const s_CloneToTables tables = MakeTables(kLineRows, true);
  // The callbacks are GetClone and SetClone, which look at the kind of the clone object and pass
  // the call on to GetLine and SetLine for this one.
  const LWXPanelID panel = MakeCloneToPanel(
      Data(inst), tables, GetClone, SetClone,
      {{ID_LINE_MODE, kLineModeItems}, {ID_LINE_RAIL + RAIL_SPACING, kSpacingItems},
       {ID_LINE_RAIL + RAIL_PRIORITY, kPriorityItems}, {ID_LINE_RAIL + RAIL_ALIGN, kAlignItems}},
      {ID_LINE_SCALE_END, ID_LINE_RAIL + RAIL_ALIGN, ID_RAND_SCALE}, panelClone,
      {{ID_LINE_CLOSE, &BtnLineCloneCloseClickFunc}, {ID_LINE_DELETE, &BtnLineCloneUndoClickFunc}});
  // The click functions receive just the panel, so the record is stored on one control for
  // LineRecord to find. inst must stay alive as long as the buttons can be pressed.
  if (const st_LWXPanelFuncs* xp = glv.xpanel; panel && xp->setData) xp->setData(panel, ID_LINE_DELETE, inst);
  return panel;
}

LWXPanelID PanelRadial(void* inst) {
  static const s_CloneToTables tables = MakeTables(kRadialRows, true);
  // GetRadial and SetRadial are the outer wrappers of GetRadialValue and SetRadialValue, so the
  // host reaches the same code through them.
  return MakeCloneToPanel(Data(inst), tables, GetRadial, SetRadial,
                          {{ID_DEPTH_TYPE, kDepthTypeItems}, {ID_RADIAL_RAIL + RAIL_SPACING, kSpacingItems},
                           {ID_RADIAL_RAIL + RAIL_PRIORITY, kPriorityItems}, {ID_RADIAL_RAIL + RAIL_ALIGN, kAlignItems}},
                          {ID_RADIAL_SCALE_END, ID_RADIAL_RAIL + RAIL_ALIGN, ID_RAND_SCALE}, panelRadial);
}

LWXPanelID PanelSpray(void* inst) {
  static const s_CloneToTables tables = MakeTables(kSurfaceRows, true);
  // The surface kind has neither a rail nor the shared random section, so its own count mode is
  // the one list it adds.
  return MakeCloneToPanel(Data(inst), tables, GetSpray, SetSpray, {{ID_COUNT_MODE, kCountModeItems}},
                          {ID_SPRAY_SCALE}, panelSpray);
}

}  // namespace
}  // namespace clone_to_panel

void* GetClone(void* inst, unsigned long id) {
  const CloneObj* c = static_cast<st_CloneToData*>(inst)->clone;
  // The kind is told by its key. A clone that is not a LineCloneObj is treated as a PointCloneObj
  // and cast to it, so other kinds must not be given these callbacks.
  return c->CellSKey() == LineCloneObj::SKEY ? clone_to_panel::GetLine(inst, id) : clone_to_panel::GetPoint(inst, id);
}
int SetClone(void* inst, unsigned long id, void* value) {
  const CloneObj* c = static_cast<st_CloneToData*>(inst)->clone;
  // The test has to stay the same as in GetClone, or values would be read from one kind and stored
  // into another.
  return c->CellSKey() == LineCloneObj::SKEY ? clone_to_panel::SetLine(inst, id, value)
                                               : clone_to_panel::SetPoint(inst, id, value);
}
// The functions behind these wrappers sit in an unnamed namespace and cannot be named from other
// source files.
void* GetRadial(void* inst, unsigned long id) { return clone_to_panel::GetRadialValue(inst, id); }
int SetRadial(void* inst, unsigned long id, void* value) { return clone_to_panel::SetRadialValue(inst, id, value); }

// A click does not go through AfterSet, so no options are saved and the clone object is not
// refreshed here. The chain is closed and the record's test flag is set, even when there is no
// tool.
void BtnLineCloneCloseClickFunc(LWXPanelID panel, int) {
  if (st_CloneToData* d = clone_to_panel::LineRecord(panel)) {
    if (NetTool* t = static_cast<LineCloneObj*>(d->clone)->NetT()) t->Close();
    d->test = 1;
  }
}

void BtnLineCloneUndoClickFunc(LWXPanelID panel, int) {
  if (st_CloneToData* d = clone_to_panel::LineRecord(panel)) {
    // The last point is removed by the tool itself. As the chain's points are linked to the line
    // type tag in the LineCloneObj constructor, a change of the chain reaches that tag too.
    if (NetTool* t = static_cast<LineCloneObj*>(d->clone)->NetT()) t->DeleteLast();
    d->test = 1;
  }
}
// The five entry points give access to the panel makers in the unnamed namespace. inst has to be a
// record whose clone is of the kind in question, since the makers and their callbacks cast it
// unchecked.
LWXPanelID PanelCloneToPoint(void* inst) { return clone_to_panel::PanelPoint(inst); }
LWXPanelID PanelCloneToArray(void* inst) { return clone_to_panel::PanelArray(inst); }
LWXPanelID PanelCloneToLine(void* inst) { return clone_to_panel::PanelLine(inst); }
LWXPanelID PanelCloneToRadial(void* inst) { return clone_to_panel::PanelRadial(inst); }
LWXPanelID PanelCloneToSurface(void* inst) { return clone_to_panel::PanelSpray(inst); }
