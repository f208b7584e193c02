/*
 * Runs an interactive tool that picks edges with a segment tool and shows a small panel with
 * sketch color, surface and ground axis. Activation fills the host's record through the shared
 * LwTool code, then puts this tool's own build, adjust and up functions in place. The panel values
 * live in the options and the host's active surface, not in the instance, so the viewport button
 * and the panel work on the same ground axis. A panel change saves the options, refreshes the
 * segment tool and redraws the panel. The build re-reads stale surfaces and closes the edit.
 */
#include "tools/architecture/EdgToWallTool.h"

#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/BaseSegment.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/FloorObj.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/framework/SegTool.h"

namespace edg_to_wall_detail {

using namespace chain_panel;

// These ids tie a row of the panel to its hints and to its cases in GetEdgToWall and SetEdgToWall;
// a new control needs all of them.
enum : unsigned long { EW_SKETCH_COLOR = 0x8400, EW_SURFACE = 0x8402, EW_GROUND = 0x8403 };

constexpr st_XPControl kEdgToWallControls[] = {
    {EW_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {EW_SURFACE, "Surface", "iPopChoice"},
    {EW_GROUND, "Ground Viewport", "iPopChoice"},
    {0, nullptr, nullptr},
};

constexpr auto kEdgToWallData = PanelRows(kEdgToWallControls);

// Filled on the first call and kept for good. The array has one slot more than there are names,
// and that last slot stays null to end the list.
const char* const* GroundItems() {
  static const char* items[kPortAxisNames + 1] = {};
  if (!items[0])
    for (int i = 0; i < kPortAxisNames; ++i) items[i] = portAxisName(i);
  return items;
}

st_EdgToWallData& EdgOf(void* inst) { return *static_cast<st_EdgToWallData*>(inst); }

// "PortAxis" of the global options' "PickPortAxis", the tag the viewport-axis button sets.
Tag* GroundAxisTag() {
  // Each link may be missing: the options, their global part, the axis cell. The result is then
  // null instead of a tag.
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  HCell* pick = g ? TagValueAs<HCell>(g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS)) : nullptr;
  return pick ? pick->TagAt(0) : nullptr;
}

// Shared by every instance of the tool and null until PanelEdgToWall has run, which is why
// SetEdgToWall tests both before it redraws.
const st_LWXPanelFuncs* edg_to_wall_xpanel = nullptr;
LWXPanelID edg_to_wall_panel = nullptr;

}  // namespace edg_to_wall_detail

st_EdgToWallData::st_EdgToWallData() {
  // The segment tool is built on the snap engine of the base class, so snap has to be set by the
  // base constructor before this body runs.
  tool = Own(new SegTool(*snap));
  tool->IniPAxisBut();
  tool->FocusOptTags();
  test = 1;
}

BTool* st_EdgToWallData::ToolM() { return tool; }

int AdjustEdgToWall(void* inst, st_LWToolEvent* event, int i) { return LwTool::AdjustUnlessAlt(inst, event, i); }

void UpEdgToWall(void* inst, st_LWToolEvent* event) { LwTool::UpRebuild(inst, event); }

// Returns null on both ways out. A null op leaves before anything is read, and test then keeps its
// value.
const char* BuildEdgToWall(void* inst, st_MeshEditOp* op) {
  st_EdgToWallData& d = edg_to_wall_detail::EdgOf(inst);
  if (!op) return nullptr;
  // The read is costly for a large mesh, so it is done only when the store reports that it is out
  // of date.
  if (d.elements->CheckDirty()) ReadPickSurfaces(*d.elements, *d.snap, op);
  if (d.tool->zones.count > 0) {
    // The walls the picks would make: none are built yet.
    Container<Container<BaseSegment<double>>> lines;
    lines.Reset();
  }
  // The edit is closed even though no geometry was written; the host opened it and waits for its
  // end.
  if (op->done) op->done(op->state, 0, 1);
  d.test = 0;
  return nullptr;
}

// The panel gets the address of the value itself, not a copy, so what it shows follows the
// options. An id without a case gives null.
void* GetEdgToWall(void*, unsigned long id) {
  using namespace edg_to_wall_detail;
  switch (id) {
    case EW_SKETCH_COLOR:
      return TagIntP(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case EW_SURFACE:
      return get_surfindex(get_active_surface_name());
    case EW_GROUND:
      return TagIntP(GroundAxisTag());
    default:
      return nullptr;
  }
}

// A null value stores nothing but still runs the save and the refresh below; an unknown id returns
// before them.
int SetEdgToWall(void* inst, unsigned long id, void* value) {
  using namespace edg_to_wall_detail;
  st_EdgToWallData& d = EdgOf(inst);
  // Reads through the pointer without a test, so each case checks value first.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case EW_SKETCH_COLOR:
      if (value) TagStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      break;
    case EW_SURFACE:
      if (value) set_active_surface(intOf());
      break;
    case EW_GROUND:
      if (value) TagStoreInt(GroundAxisTag(), WrapIndex(intOf(), kPortAxisNames));
      break;
    default:
      return HS_XPRC_NONE;
  }
  // Saved after the store above, so the file gets the new value; the tool and the panel then
  // refresh from the same options.
  SaveOptions(options, g_opt);
  d.tool->Refresh();
  if (edg_to_wall_xpanel && edg_to_wall_panel && edg_to_wall_xpanel->viewRefresh)
    edg_to_wall_xpanel->viewRefresh(edg_to_wall_panel);
  return LwTool::PanelChanged(d);
}

LWXPanelID PanelEdgToWall(void*) {
  using namespace edg_to_wall_detail;
  // Fetched before the panel is made and kept, because SetEdgToWall needs these functions later to
  // redraw it.
  edg_to_wall_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  PanelHints hints;
  hints.Items(EW_SKETCH_COLOR, SketchItems())
      .Popup(EW_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Items(EW_GROUND, GroundItems())
      .Divider(EW_GROUND);
  edg_to_wall_panel = LwTool::MakePanel(kEdgToWallControls, kEdgToWallData, hints.End(), GetEdgToWall, SetEdgToWall);
  return edg_to_wall_panel;
}

int Activate_w_EdgToWall(int version, HostGlobalFunc global, void* local, void*) {
  // Anything but 0 means the record was not set up, so local is left alone. The replacements below
  // must come after this call, which would otherwise overwrite them.
  const int r = ActivateLwTool<st_EdgToWallData>(version, global, local, PanelEdgToWall);
  if (r != 0) return r;
  st_LWMeshEditTool& record = *static_cast<st_LWMeshEditTool*>(local);
  record.build = BuildEdgToWall;
  if (st_LWToolFuncs* f = record.tools) {
    f->adjust = AdjustEdgToWall;
    f->up = UpEdgToWall;
  }
  return 0;
}
