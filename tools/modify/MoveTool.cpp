/*
 * Moves the selected elements by a vector, or writes copies along it, from the state of one input
 * tool. The constructor sets up the stores and the tool, Compute hands over to BuildMove, and
 * EndMore puts the clone values back for the next edit. The numeric panel reads and writes the
 * same tool's tags through GetMove and SetMove, so typed values and the build meet in the tool.
 */
#include "tools/modify/MoveTool.h"

#include <cstdint>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "host/LwElements.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorFrame.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/modify/MovePanel.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"

namespace {

// Written directly into the value cell: not a user's change.
void MoveStoreQuiet(Tag* t, int v) {
  if (int* p = t ? t->IntM() : nullptr) *p = v;
}

}  // namespace

st_MoveData::st_MoveData() {
  // Has to come first: tool is null until the frame is allocated, and the lines below dereference
  // it.
  AllocVectorFrame(*this, 1);
  if (Tag* enabled = tool->CloneChildTag(CsCloned::TAG_ENABLED))
    if (int* v = enabled->IntDirt()) *v = 1;
  tool->FocusOptTags();
  test = 1;
}

BTool* st_MoveData::ToolM() { return tool; }

LwViewport& st_MoveData::DownViewportM() {
  static LwViewport down_viewport;
  return down_viewport;
}

int st_MoveData::CloneCount() const {
  return tool->CloneCount();
}

void st_MoveData::Compute(st_MeshEditOp* op) { BuildMove(*this, op); }

void st_MoveData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
  tool->DrawHelpers(viewport, show && show->Int() != 0);
}

void st_MoveData::EndMore() {
  // Enabled is left as it is and only Cloned and Count are put back, so CloneCount stays 0 until
  // Cloned is set again.
  MoveStoreQuiet(tool->CloneChildTag(CsCloned::TAG_CLONED), 0);
  MoveStoreQuiet(tool->CloneChildTag(CsCloned::TAG_COUNT), 1);
}

void BuildMove(st_MoveData& d, st_MeshEditOp*) {
  VectorTool& t = *d.tool;
  // A NaN distance is not greater than 0 either.
  if (t.IsPivot() && t.dirHnd.object && t.Dist() > 0) d.out->Move(t.CalcOffsetVec(), d.CloneCount(), ModifySegFull());
  // Cleared even when the condition above fails and nothing was moved.
  d.test = 0;
}

// The numeric panel; its names are the move's own (a utility has a panel of the same names).
namespace move_tool_panel {

using namespace move_panel;

const st_XPControl kControls[] = {
    {ID_OFFSET, "Offset", "distance3"},       {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},   {ID_END, "End Point", "distance3"},
    {ID_CLONED, "Cloned <ShiftKey>", "iBoolean"}, {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "iChoice"}, {ID_SHOW_DIST, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};

// The ids repeat those of kControls row for row. The iBoolean and iChoice rows are plain integers
// here, which is why GetMove and SetMove handle Cloned as an int.
const st_XPData kData[] = {
    {ID_OFFSET, "Offset", "distance3"},      {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},  {ID_END, "End Point", "distance3"},
    {ID_CLONED, "Cloned <ShiftKey>", "integer"}, {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "integer"}, {ID_SHOW_DIST, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};

VectorTool& Tool(void* inst) { return *static_cast<st_MoveData*>(inst)->tool; }

void* GetMove(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  VectorTool& t = Tool(inst);
  // Cloned is not one of the rows Get serves, so it is answered here. Unlike the count and mode it
  // shows even while cloning is off; otherwise the panel could not switch cloning on.
  if (id == ID_CLONED) {
    Tag* c = t.CloneChildTag(CsCloned::TAG_CLONED);
    return c ? c->IntM() : nullptr;
  }
  return Get(t, id, t.IsCloning());
}

int SetMove(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  VectorTool& t = Tool(inst);
  if (id == ID_CLONED) {
    Tag* c = t.CloneChildTag(CsCloned::TAG_CLONED);
    if (int* p = c ? c->IntDirt() : nullptr) *p = *static_cast<const int*>(value);
  } else if (!Set(t, id, value)) {
    return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelMove(void*) { return LwTool::MakePanel(kControls, kData, kHints, GetMove, SetMove); }

}  // namespace move_tool_panel

int Activate_w_MoveTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwFrame<st_MoveData>(version, global, local, move_tool_panel::PanelMove);
}
