/*
 * Turns two handle positions and the crosswalk fields of the options record into crossing
 * geometry, and offers those fields in a numeric panel. A drag passes through AdjustCrossWalk,
 * which keeps an edge direction per handle in the record. Compute then has BuildCrossWalk write
 * the crossing into the record's store, while DrawMore reads the same directions and options for
 * its sidewalk lines. The panel getter mostly returns addresses inside the options record, and the
 * setter writes there before finishing through LwTool::PanelSet. Length and sketch colour are the
 * exceptions, held by the vector tool and by an Opt tag.
 */
#include "tools/primitives/CrossWalkServer.h"

#include <cstdint>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/VectorTool.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

// The position of "zebra" in kStyleNames. This style ignores the sidewalk option: DrawMore leaves
// its lines out and the panel gives the align row no value.
constexpr int kZebraStyle = 4;
// Must equal the number of names in kStyleNames before the closing null, since it bounds the style
// index.
constexpr int kCrossStyleCount = 6;

st_CrossWalkData& WalkRec(void* inst) { return *static_cast<st_CrossWalkData*>(inst); }

// The settings live in the options record; a record is always there once the options loaded.
OPTIONS& WalkOpt() {
  // Static, so the returned reference stays valid after the call even when no options record
  // exists.
  static OPTIONS fallback{};
  return options.object ? *options.object : fallback;
}

// The dragged handle's edge: the snapped segment's or edge's direction, zero for a snap to
// nothing, kept for a snap to anything else.
void RecordEdge(const CSnap& snap, Vec3<double>& dir) {
  const SnapRes& res = snap.SnapResult();
  if (res.pnts.count == 0 || res.best.value < 0) {
    dir = Vec3<double>();
    return;
  }
  // The snap writes into a temporary, and dir changes only on success, so a failed query keeps the
  // previous edge.
  Vec3<double> d;
  if (snap.GetGeomSnapNorm(d)) dir = d;
}

}  // namespace

st_CrossWalkData::st_CrossWalkData() {
  static SNAP_OPTIONS noSnap{};
  // The store comes first because the snap engine is constructed over it.
  store = new LwElements();
  snap = new CSnap(*store, options.object ? options.object->snapOptions : noSnap);
  tool = new VectorTool();
  if (Tag* mode = tool->TagAt(VectorTool::TAG_MODE)) {
    ec_TVecMode line;
    line.value = 2;
    if (mode->value.object) mode->value.object->Copy(line);
  }
  tool->FocusOptTags();
  // Starts at 1; BuildCrossWalk sets it to 0 after every pass, whether or not it laid a crossing.
  test = 1;
}

// Deletes in the reverse order of creation, so the store outlives the engine built over it.
st_CrossWalkData::~st_CrossWalkData() {
  delete tool;
  delete snap;
  delete store;
}

BTool* st_CrossWalkData::ToolM() { return tool; }

void st_CrossWalkData::ReadStores(st_MeshEditOp* op) {
  store->AddLwMesh(0, 0, SnapLayers(), op);
  // The engine's read appends: without the reset it would hold what a kept edit removed.
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
}

void st_CrossWalkData::Compute(st_MeshEditOp* op) { BuildCrossWalk(*this, op); }

void st_CrossWalkData::DrawMore(Viewport& viewport) {
  const OPTIONS& o = WalkOpt();
  tool->DrawHelpers(viewport, o.i2872 != 0);
  // The stored style is wrapped before the comparison, as in the build, so drawing and geometry
  // agree on which style is active.
  if (o.i2808 == 0 || WrapIndex(o.i2812, kCrossStyleCount) == kZebraStyle) return;
  const double half = o.d2816 / 2;
  const auto sidewalk = [&](const Hnd* h, const Vec3<double>& dir) {
    if (!h) return;
    const Vec3<double> n = UnitVec(dir) * half;
    viewport.DRAW_LINE(h->pos + n, h->pos - n, 1);
  };
  sidewalk(tool->pivotHnd.object, startDir);
  sidewalk(tool->dirHnd.object, endDir);
}

int AdjustCrossWalk(void* inst, st_LWToolEvent* event, int i) {
  // The shared adjust runs first, so the active handle and snap result read below already reflect
  // this event. Its return code is passed on unchanged.
  const int r = LwTool::Adjust(inst, event, i);
  st_CrossWalkData& d = WalkRec(inst);
  const Hnd* active = d.tool->hnd.Obj();
  if (active && active == d.tool->pivotHnd.object) RecordEdge(*d.snap, d.startDir);
  if (active && active == d.tool->dirHnd.object) RecordEdge(*d.snap, d.endDir);
  return r;
}

void BuildCrossWalk(st_CrossWalkData& d, st_MeshEditOp*) {
  VectorTool& t = *d.tool;
  // Both handles are needed; without them the store gets no crossing, but test is still cleared
  // below.
  if (t.IsPhased() && t.pivotHnd.object && t.dirHnd.object) {
    const OPTIONS& o = WalkOpt();
    const Ucs* u = t.WorkUcs();
    // Without a work plane the crossing lies on the ground plane.
    CSys<double> plane = u ? u->cs : Ucs::GroundCSys();
    const Tag* colour = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
    GObj walk(*d.store);
    // The doubles go by position: width, cross line width and space, zebra offset, then side line
    // length, width and space. Length (d2856) therefore stands before width (d2848), against the
    // order of the field names.
    walk.buildCrossWalk(WrapIndex(o.i2800, 2), t.pivotHnd.object->pos, t.dirHnd.object->pos, d.startDir,
                        d.endDir, WrapIndex(o.i2812, kCrossStyleCount), o.i2804, o.i2808, o.d2816, o.d2824,
                        o.d2832, o.d2840, o.d2856, o.d2848, o.d2864, plane, colour ? colour->Int() : -1,
                        BuildTolerance());
  }
  d.test = 0;
}

// The numeric panel; its names are the crosswalk's own.
namespace cross_walk_panel {

// These ids join the rows of kControls to the cases of the getter and setter. The values are
// hexadecimal, so 0x8010 does not directly follow 0x8009.
enum : unsigned long {
  ID_SKETCH_COLOR = 0x8400,
  ID_GEOMETRY = 0x8000,
  ID_FIT = 0x8001,
  ID_ALIGN = 0x8002,
  ID_MODE = 0x8003,
  ID_LENGTH = 0x8004,
  ID_WIDTH = 0x8005,
  ID_CROSS_WIDTH = 0x8006,
  ID_CROSS_SPACE = 0x8007,
  ID_ZEBRA_OFFSET = 0x8008,
  ID_SIDE_WIDTH = 0x8009,
  ID_SIDE_SPACE = 0x8010,
  ID_SIDE_LENGTH = 0x8011,
  ID_SHOW_DIMS = 0x8012,
};

constexpr int kControlCount = 14;
// The extra row of zero and nulls ends the table and is not part of kControlCount.
const st_XPControl kControls[kControlCount + 1] = {
    {ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_MODE, "Mode", "iChoice"},
    {ID_FIT, "Fit to Length", "iBoolean"},
    {ID_ALIGN, "Align To Sidewalk", "iBoolean"},
    {ID_LENGTH, "Length", "distance"},
    {ID_WIDTH, "Width", "distance"},
    {ID_CROSS_WIDTH, "Cross Line Width", "distance"},
    {ID_CROSS_SPACE, "Cross Line Space", "distance"},
    {ID_ZEBRA_OFFSET, "Zebra Offset", "distance"},
    {ID_SIDE_LENGTH, "Side Line Length", "distance"},
    {ID_SIDE_WIDTH, "Side Line Width", "distance"},
    {ID_SIDE_SPACE, "Side Line Space", "distance"},
    {ID_SHOW_DIMS, "Show Dimensions", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kGeometryNames[] = {"curves", "polygons", nullptr};
// A name's position is the stored style number, which the literals in HasStripes, HasSideLines and
// GetCrossWalk rely on; reordering the names means changing those too.
const char* const kStyleNames[] = {"solid", "standard", "continental", "dashed", "zebra", "ladder", nullptr};

LWXPanelID panelCrossWalk = nullptr;

// Styles 2, 4, 5 have cross stripes; 1, 3, 4, 5 side lines.
bool HasStripes(int style) { return style == 2 || style == 4 || style == 5; }
// Style 0, "solid", is in neither group, so its stripe and side line rows have no value. Style 3,
// "dashed", has side lines without stripes.
bool HasSideLines(int style) { return style == 1 || style == 3 || style == 4 || style == 5; }

}  // namespace cross_walk_panel

LWXPanelID PanelCrossWalk(void*) {
  using namespace cross_walk_panel;
  static st_XPData data[kControlCount + 1];
  static uintptr_t hints[40];
  // The tables are static and filled once; a nonzero id in the first row marks them as ready, and
  // later calls only make the panel again.
  if (!data[0].vid) {
    PanelDataRows(kControls, kControlCount, data);
    // n is the next free slot in hints: each helper returns the advanced index, and the final zero
    // closes the list there.
    int n = 0;
    n = PanelItemsHint(hints, n, ID_SKETCH_COLOR, kPanelSketchItems);
    n = PanelItemsHint(hints, n, ID_GEOMETRY, kGeometryNames);
    n = PanelItemsHint(hints, n, ID_MODE, kStyleNames);
    n = PanelHint(hints, n, HS_XPH_CHOICESTYLE, ID_MODE, 1);
    for (unsigned long id : {ID_GEOMETRY, ID_MODE, ID_WIDTH, ID_ZEBRA_OFFSET, ID_SIDE_SPACE})
      n = PanelHint(hints, n, HS_XPH_DIVIDER, id, 0);
    hints[n] = 0;
  }
  panelCrossWalk = LwTool::MakePanel(kControls, data, hints, GetCrossWalk, SetCrossWalk);
  return panelCrossWalk;
}

// Returns the address of the live value, or null for a row that does not apply to the current
// style. With style 3 the three side line rows answer and the cross line rows return null.
void* GetCrossWalk(void* inst, unsigned long id) {
  using namespace cross_walk_panel;
  if (!inst || !options.object) return nullptr;
  OPTIONS& o = *options.object;
  const int style = WrapIndex(o.i2812, kCrossStyleCount);
  switch (id) {
    case ID_SKETCH_COLOR:
      return PanelIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case ID_GEOMETRY:
      return &o.i2800;
    case ID_MODE:
      return &o.i2812;
    case ID_FIT:
      return &o.i2804;
    case ID_ALIGN:
      return style == kZebraStyle ? nullptr : &o.i2808;
    case ID_LENGTH:
      return PanelDblOf(WalkRec(inst).tool->TagAt(VectorTool::TAG_DIST));
    case ID_WIDTH:
      return &o.d2816;
    case ID_CROSS_WIDTH:
      return HasStripes(style) ? &o.d2824 : nullptr;
    case ID_CROSS_SPACE:
      return HasStripes(style) ? &o.d2832 : nullptr;
    case ID_ZEBRA_OFFSET:
      return style == kZebraStyle ? &o.d2840 : nullptr;
    case ID_SIDE_LENGTH:
      return style == 3 ? &o.d2856 : nullptr;
    case ID_SIDE_WIDTH:
      return HasSideLines(style) ? &o.d2848 : nullptr;
    case ID_SIDE_SPACE:
      return style == 3 ? &o.d2864 : nullptr;
    case ID_SHOW_DIMS:
      return &o.i2872;
    default:
      return nullptr;
  }
}

int SetCrossWalk(void* inst, unsigned long id, void* value) {
  using namespace cross_walk_panel;
  if (!inst || !value || !options.object) return HS_XPRC_NONE;
  OPTIONS& o = *options.object;
  // Each control's value is read as its own type.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  // Dereferenced only inside the case that calls it, so an int control's value is never read as a
  // double.
  const auto dbl = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_SKETCH_COLOR:
      PanelStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      break;
    case ID_GEOMETRY:
      o.i2800 = WrapIndex(intOf(), 2), PanelViewRefresh(panelCrossWalk);
      break;
    case ID_MODE:
      // The style decides which rows have a value in GetCrossWalk, so the panel has to be
      // refreshed after a change.
      o.i2812 = WrapIndex(intOf(), kCrossStyleCount), PanelViewRefresh(panelCrossWalk);
      break;
    case ID_FIT:
      o.i2804 = intOf();
      break;
    case ID_ALIGN:
      o.i2808 = intOf();
      break;
    case ID_LENGTH:
      // Length is no option field: the vector tool takes the new distance, and the getter reads it
      // back from the tool's own tag.
      WalkRec(inst).tool->ChangeDist(dbl());
      break;
    case ID_WIDTH:
      o.d2816 = dbl();
      break;
    case ID_CROSS_WIDTH:
      o.d2824 = dbl();
      break;
    case ID_CROSS_SPACE:
      o.d2832 = dbl();
      break;
    case ID_ZEBRA_OFFSET:
      o.d2840 = dbl();
      break;
    case ID_SIDE_LENGTH:
      o.d2856 = dbl();
      break;
    case ID_SIDE_WIDTH:
      o.d2848 = dbl();
      break;
    case ID_SIDE_SPACE:
      o.d2864 = dbl();
      break;
    case ID_SHOW_DIMS:
      o.i2872 = intOf();
      break;
    default:
      // An unknown id leaves here, before PanelSet, so nothing is changed.
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

int Activate_w_CrossWalk(int version, HostGlobalFunc global, void* local, void*) {
  // The host's start slot is kept.
  const int r = ActivateLwTool<st_CrossWalkData>(version, global, local, PanelCrossWalk, START_KEPT);
  // The callback is replaced only after a successful activation. AdjustCrossWalk calls
  // LwTool::Adjust itself, so the shared handling still runs.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->adjust = AdjustCrossWalk;
  return r;
}
