/*
 * Replaces the curves read from the layer with road marking lines, single or double, each solid,
 * dashed, dotted or dash-dotted. ReadStores fills the store and then the curve object built over
 * it. BuildRoadLines removes the source curves from the store and makes the lines from the copies
 * the object still holds. The panel works directly on the fields of OPTIONS, and its getter
 * returns null for sizes that the chosen line types do not use.
 */
#include "tools/primitives/RoadLinesServer.h"

#include <cstdint>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimCurPanel.h"

namespace {

constexpr int kLineTypeCount = 4;  // solid, dash, dot, dash-dot

}  // namespace

st_RoadLinesData::st_RoadLinesData() {
  static SNAP_OPTIONS noSnap{};
  store = new LwElements();
  // The store has to exist before the curve object, which is constructed on a reference to it.
  curves = new CSnap(*store, options.object ? options.object->snapOptions : noSnap);
  test = 1;
}

st_RoadLinesData::~st_RoadLinesData() {
  // The curve object goes first because it was built over the store.
  delete curves;
  delete store;
}

// The object that reads the curves also serves as the layer object, so no separate one is made.
GObj* st_RoadLinesData::LayerObj() { return curves; }

void st_RoadLinesData::ReadStores(st_MeshEditOp* op) {
  // The store is read before the object's topology, which is made from it.
  store->AddLwMesh(1, LW_CUR2, 0, op);
  // The object's read appends: without the reset it would hold what a kept edit removed.
  curves->ResetGeom();
  curves->AllocObjectTopo(false);
}

void st_RoadLinesData::Compute(st_MeshEditOp* op) { BuildRoadLines(*this, op); }

void st_RoadLinesData::DrawMore(Viewport&) { setSketchSurfacesColor(); }

void BuildRoadLines(st_RoadLinesData& d, st_MeshEditOp*) {
  d.built = 1;
  Curs& axes = d.curves->curs;
  // Without curves or options nothing is removed, so the layer stays as it was.
  if (axes.curves.count > 0 && options.object) {
    const OPTIONS& o = *options.object;
    const Tag* colourTag = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
    const int colour = colourTag ? colourTag->Int() : -1;
    for (int i = 0; i < axes.curves.count; ++i) {
      if (!axes.curves.items[i]) continue;
      // Only the element in the store goes. The curve itself stays in axes, where buildRoadLines
      // still needs it.
      d.store->Remove(axes.C(i).elemIndex);
      // The call below takes no colour argument, so the colour travels on the source curves.
      axes.C(i).sketchColor = colour;
    }
    // One axis is worked out for the whole set, so all curves in a build share it.
    const int axis = axes.CheckAxis();
    // The choices are wrapped again here because the options may hold values that never passed
    // through SetRoadLines.
    d.curves->buildRoadLines(axes, WrapIndex(o.i2740, 2), o.d480, o.d2744, WrapIndex(o.i2752, kLineTypeCount),
                             WrapIndex(o.i2756, kLineTypeCount), o.d2760, o.d2768, o.d2776, o.d2784, o.d2792,
                             e_PAxis(axis), BuildTolerance());
  }
  d.test = 0;
}

// The numeric panel; its names are the road lines' own.
namespace road_lines_panel {

enum : unsigned long {
  ID_SKETCH_COLOR = 0x8400,
  ID_MODE = 0x8000,
  ID_SPACE = 0x8001,
  ID_OFFSET_ERROR = 0x840A,
  ID_LINE1 = 0x8002,
  ID_LINE2 = 0x8003,
  ID_WIDTH = 0x8004,
  ID_LENGTH = 0x8005,
  ID_DASH_SPACE = 0x8006,
  ID_DOT_SPACE = 0x8007,
  ID_DASH_DOT_SPACE = 0x8008,
};

constexpr int kControlCount = 11;
const st_XPControl kControls[kControlCount + 1] = {
    {ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ID_MODE, "Mode", "iChoice"},
    {ID_SPACE, "Lines Space", "distance"},
    {ID_OFFSET_ERROR, "max offset error", "distance"},
    {ID_LINE1, "Line 1", "iChoice"},
    {ID_LINE2, "Line 2", "iChoice"},
    {ID_WIDTH, "Width", "distance"},
    {ID_LENGTH, "Length", "distance"},
    {ID_DASH_SPACE, "Dash Space", "distance"},
    {ID_DOT_SPACE, "DotSpace", "distance"},
    {ID_DASH_DOT_SPACE, "Dash-Dot Space", "distance"},
    {0, nullptr, nullptr},
};

const char* const kModeNames[] = {"single", "double", nullptr};
// The position in this list is the stored line type, so its order must agree with the numbers
// tested in GetRoadLines, and its length with kLineTypeCount.
const char* const kLineNames[] = {"solid", "dash", "dot", "dash-dot", nullptr};

// Kept so that SetRoadLines can refresh the panel made last.
LWXPanelID panelRoadLines = nullptr;

// Line 1 always, line 2 in a double line.
bool InUse(const OPTIONS& o, int type) {
  return WrapIndex(o.i2752, kLineTypeCount) == type ||
         (WrapIndex(o.i2740, 2) == 1 && WrapIndex(o.i2756, kLineTypeCount) == type);
}

}  // namespace road_lines_panel

LWXPanelID PanelRoadLines(void*) {
  using namespace road_lines_panel;
  static st_XPData data[kControlCount + 1];
  // Fixed room for all the hints below and the closing zero. Hints added later must still fit.
  static uintptr_t hints[40];
  // The tables are filled once: the first control's id is not zero, so a set vid shows that the
  // work is done.
  if (!data[0].vid) {
    PanelDataRows(kControls, kControlCount, data);
    int n = 0;
    n = PanelItemsHint(hints, n, ID_SKETCH_COLOR, kPanelSketchItems);
    n = PanelItemsHint(hints, n, ID_MODE, kModeNames);
    n = PanelItemsHint(hints, n, ID_LINE1, kLineNames);
    n = PanelItemsHint(hints, n, ID_LINE2, kLineNames);
    for (unsigned long id : {ID_LINE1, ID_LINE2}) n = PanelHint(hints, n, HS_XPH_CHOICESTYLE, id, 1);
    for (unsigned long id : {ID_SKETCH_COLOR, ID_OFFSET_ERROR, ID_LINE2})
      n = PanelHint(hints, n, HS_XPH_DIVIDER, id, 0);
    hints[n] = 0;
  }
  panelRoadLines = LwTool::MakePanel(kControls, data, hints, GetRoadLines, SetRoadLines);
  return panelRoadLines;
}

void* GetRoadLines(void* inst, unsigned long id) {
  using namespace road_lines_panel;
  if (!inst || !options.object) return nullptr;
  OPTIONS& o = *options.object;
  // The spacing and the second line's type have a value only in a double line.
  const bool twoLines = WrapIndex(o.i2740, 2) == 1;
  switch (id) {
    case ID_SKETCH_COLOR:
      return PanelIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case ID_MODE:
      return &o.i2740;
    case ID_SPACE:
      return twoLines ? &o.d2744 : nullptr;
    case ID_OFFSET_ERROR:
      return &o.d480;
    case ID_LINE1:
      return &o.i2752;
    case ID_LINE2:
      return twoLines ? &o.i2756 : nullptr;
    case ID_WIDTH:
      return &o.d2760;
    case ID_LENGTH:
      // Dashes (1) and dash-dots (3) both have a length, so it is null only when neither type is
      // in use.
      return InUse(o, 1) || InUse(o, 3) ? &o.d2768 : nullptr;
    case ID_DASH_SPACE:
      return InUse(o, 1) ? &o.d2776 : nullptr;
    case ID_DOT_SPACE:
      return InUse(o, 2) ? &o.d2784 : nullptr;
    case ID_DASH_DOT_SPACE:
      return InUse(o, 3) ? &o.d2792 : nullptr;
    default:
      return nullptr;
  }
}

int SetRoadLines(void* inst, unsigned long id, void* value) {
  using namespace road_lines_panel;
  // A null value is turned away here, so the readers below can dereference it without a check.
  if (!inst || !value || !options.object) return HS_XPRC_NONE;
  OPTIONS& o = *options.object;
  // Each control's value is read as its own type.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dbl = [value] { return *static_cast<const double*>(value); };
  // Negative sizes (and NaN) store 0.
  const auto size = [&] { return dbl() > 0 ? dbl() : 0.0; };
  switch (id) {
    case ID_SKETCH_COLOR:
      PanelStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      break;
    case ID_MODE:
      // The mode and the line types decide which other controls have a value, so changing one of
      // them also refreshes the panel.
      o.i2740 = WrapIndex(intOf(), 2), PanelViewRefresh(panelRoadLines);
      break;
    case ID_SPACE:
      o.d2744 = size();
      break;
    case ID_OFFSET_ERROR: {
      // The least error allowed is a tenth of a pixel: with a pixel size of 0.02 it is 0.002, and
      // a typed 0.0005 is stored as 0.002.
      const double least = PanelEventPixSize() / 10;
      const double v = dbl();
      // Written as v >= least so that NaN fails the test and stores the least value.
      o.d480 = v >= least ? v : least;
      break;
    }
    case ID_LINE1:
      o.i2752 = WrapIndex(intOf(), kLineTypeCount), PanelViewRefresh(panelRoadLines);
      break;
    case ID_LINE2:
      o.i2756 = WrapIndex(intOf(), kLineTypeCount), PanelViewRefresh(panelRoadLines);
      break;
    case ID_WIDTH:
      o.d2760 = size();
      break;
    case ID_LENGTH:
      o.d2768 = size();
      break;
    case ID_DASH_SPACE:
      o.d2776 = size();
      break;
    case ID_DOT_SPACE:
      o.d2784 = size();
      break;
    case ID_DASH_DOT_SPACE:
      o.d2792 = size();
      break;
    default:
      // An unknown id leaves before PanelSet, since nothing has changed.
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

int Activate_w_RoadLines(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_RoadLinesData>(version, global, local, PanelRoadLines);
  // The lines come from existing curves and not from points placed with the mouse, so the mouse
  // slots are cleared once activation has succeeded.
  if (r == 0) LwTool::ClearMouseSlots(local);
  return r;
}
