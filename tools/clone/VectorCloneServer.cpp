/*
 * Runs the server that repeats a mesh along a vector. The constructor switches cloning on in the
 * vector tool and links its count to an option, and Compute then moves the output by the tool's
 * offset with that count. The panel reuses the controls and accessors of the move panel, without
 * its "Cloned" switch.
 */
#include <cstdint>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CopyServers.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/modify/MovePanel.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"

// Enabled and Cloned on, Count linked to the option; the option's value is taken.
void BindCopyServerClone(CsTool& tool, Tag* count) {
  // Missing tags and tags without an integer are passed over, so the rest of the setup still takes
  // place.
  for (int i : {CsCloned::TAG_ENABLED, CsCloned::TAG_CLONED})
    if (Tag* t = tool.CloneChildTag(i))
      if (int* v = t->IntDirt()) *v = 1;
  Tag* own = tool.CloneChildTag(CsCloned::TAG_COUNT);
  if (own && count) own->ConnectOptRecur(*count);
}

st_VectorCloneData::st_VectorCloneData() : VectorFrameData(1) {
  BindCopyServerClone(*tool, CloneOptChild("VectorCloneCount"));
  tool->FocusOptTags();
}

LwViewport& st_VectorCloneData::DownViewportM() {
  // The viewport is created on the first call and shared by all records of this server, so its
  // state is not separate for each one.
  static LwViewport down_viewport;
  return down_viewport;
}

int st_VectorCloneData::CloneCount() const { return tool->CloneCount(); }

void st_VectorCloneData::Compute(st_MeshEditOp*) {
  VectorTool& t = *tool;
  // The tool is refreshed first, because the pivot test, the distance and the offset below are
  // read from it.
  t.Refresh();
  // A NaN distance is not greater than 0 either.
  if (t.IsPivot() && t.dirHnd.object && t.Dist() > 0) out->Move(t.CalcOffsetVec(), CloneCount(), ModifySegFull());
}

void st_VectorCloneData::DrawMore(Viewport& viewport) {
  // The distance is drawn just when the option exists and is on.
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
  tool->DrawHelpers(viewport, show && show->Int() != 0);
}

namespace vector_clone_server {

using namespace move_panel;

// The row of zeros ends the list, so new controls go before it.
constexpr st_XPControl kControls[] = {
    {ID_OFFSET, "Offset", "distance3"},       {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},   {ID_END, "End Point", "distance3"},
    {ID_CLONE_COUNT, "Clone Count", "integer"}, {ID_CLONE_MODE, "Clone Mode", "iChoice"},
    {ID_SHOW_DIST, "Show Distance", "iBoolean"}, {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

VectorTool& Tool(void* inst) { return *static_cast<st_VectorCloneData*>(inst)->tool; }

// The count and mode always show: the copies are the server's purpose. It has no "Cloned".
void* GetMove(void* inst, unsigned long id) {
  return inst && id != ID_CLONED ? Get(Tool(inst), id, true) : nullptr;
}

// An absent record or value, the "Cloned" id or an id that Set refuses gives HS_XPRC_NONE, and
// PanelSet does not run.
int SetMove(void* inst, unsigned long id, void* value) {
  if (!inst || !value || id == ID_CLONED || !Set(Tool(inst), id, value)) return HS_XPRC_NONE;
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelMove(void*) {
  PanelHints hints = Hints();
  return LwTool::MakePanel(kControls, kData, hints.End(), GetMove, SetMove);
}

}  // namespace vector_clone_server

int Activate_VectorClone(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_VectorCloneData>(version, global, local, vector_clone_server::PanelMove, START_KEPT);
}
