/*
 * Cuts the selected curves at their crossings and replaces them with the pieces or with the
 * outlines the pieces form. ReadStores fills the store and its topology, Compute cuts in a
 * separate curve set and leaves the crossings in cutPoints, and DrawMore draws them from there.
 * The panel writes the OPTIONS fields that Compute reads. The button finds its tool instance
 * through the data stored with the panel, so PanelBoolean2D has to run before it.
 */
#include "tools/edit/Boolean2DTool.h"

#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/PanelRows.h"
#include "view/Viewport.h"

double Boolean2DThreshold() {
  const OPTIONS* o = options.object;
  return o && o->i1348 == 1 ? o->d1352 : EventTolerance();
}

st_Boolean2DData::st_Boolean2DData() {
  elements = Own(new LwElements());
  obj = Own(new GObj(*elements));
  test = 1;
}

void st_Boolean2DData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  obj->AllocObjectTopo(false);
}

void st_Boolean2DData::Compute(st_MeshEditOp*) {
  const OPTIONS* o = options.object;
  // The crossings of earlier thresholds would stay drawn beside the new ones.
  cutPoints.Reset();
  // The crossings are already emptied at this point, so a build that returns early leaves none to
  // draw.
  if (!o || !lw_wrap.object) return;
  const int operation = o->i1344;
  // An operation the panel does not offer writes and removes nothing.
  if (operation != 0 && operation != 1) return;
  // Begun only after the operation is accepted, so an unknown value never opens a build.
  elements->BuildBegin(*lw_wrap.object);
  const double t = Boolean2DThreshold();
  Curs work;
  // The cutting runs in work, while obj->curs stays as read: its element indices are needed for
  // the removal at the end.
  work.AddCurs(*work.points, obj->curs);
  Curs out;
  Container<Index> cuts;
  // The crossings have to be found before the next two steps, which export them for drawing and
  // divide the curves at them.
  work.CutCurs(cuts, t, work.CheckAxis());
  for (int i = 0; i < work.curves.count; ++i)
    if (work.curves.items[i]) work.C(i).ExportCutPoints(cutPoints, i, nullptr);
  // After this, out holds every piece, which is already the result for operation 0. Two open lines
  // that cross once give four pieces.
  work.DivideCutCurs(out, false, kCutCurNewAtCut, t);
  // The pieces move to a set of their own because out is emptied and refilled with the outlines.
  // The groups have to be built from that set before the reset.
  if (operation == 1) {
    Curs pieces;
    pieces.AddCurs(*pieces.points, out);
    CGroups groups(pieces, pieces.CheckAxis(), t);
    out.Reset();
    groups.ExportOloops(out);
  }
  elements->WriteCurs(out.curves, *out.points, nullptr);
  // The originals are removed through the indices in obj->curs, not through the cut set; null
  // slots are skipped.
  for (int i = 0; i < obj->curs.curves.count; ++i)
    if (obj->curs.curves.items[i]) elements->Remove(obj->curs.C(i).elemIndex);
}

void st_Boolean2DData::DrawMore(Viewport& viewport) {
  for (int i = 0; i < cutPoints.count; ++i) viewport.DRAW_PNT(cutPoints.items[i], 2, 1);
}

namespace boolean2d_tool_panel {

enum : unsigned long { ID_OPERATION = 0x8000, ID_MODE = 0x8001, ID_THRESHOLD = 0x8002, ID_BUTTON = 0x8003 };

const st_XPControl kControls[] = {
    {ID_OPERATION, "operation", "iChoice"},
    {ID_MODE, "Threshold Mode", "iChoice"},
    {ID_THRESHOLD, "Threshold", "distance"},
    {ID_BUTTON, "Set Viewport Threshold", "vButton"},
    {0, nullptr, nullptr},
};

// The button reads as an integer here, not as PanelRows' button row: kept by hand.
const st_XPData kData[] = {
    {ID_OPERATION, "operation", "integer"},
    {ID_MODE, "Threshold Mode", "integer"},
    {ID_THRESHOLD, "Threshold", "distance"},
    {ID_BUTTON, "Set Viewport Threshold", "integer"},
    {0, nullptr, nullptr},
};

const char* const kOperations[] = {"Self-intersect", "Outline", nullptr};
const char* const kModes[] = {"Auto", "Custom", nullptr};

// The host's panel functions and the panel, for the button's refresh.
const st_LWXPanelFuncs* shown_funcs = nullptr;
LWXPanelID shown_panel = nullptr;

void* GetBoolean2D(void* inst, unsigned long id) {
  OPTIONS* o = options.object;
  if (!inst || !o) return nullptr;
  switch (id) {
    case ID_OPERATION: return &o->i1344;
    case ID_MODE: return &o->i1348;
    // The threshold has a value only in mode 1, "Custom", the one mode in which Boolean2DThreshold
    // uses it.
    case ID_THRESHOLD: return o->i1348 == 1 ? &o->d1352 : nullptr;
    default: return nullptr;
  }
}

int SetBoolean2D(void* inst, unsigned long id, void* value) {
  OPTIONS* o = options.object;
  if (!inst || !value || !o) return HS_XPRC_NONE;
  switch (id) {
    case ID_OPERATION: o->i1344 = *static_cast<int*>(value); break;
    case ID_MODE: o->i1348 = *static_cast<int*>(value); break;
    case ID_THRESHOLD: o->d1352 = *static_cast<double*>(value); break;
    default: return HS_XPRC_NONE;
  }
  // Raises the stored threshold to at least the event tolerance, also when only the mode changes.
  // With a tolerance of 0.01, a typed 0.002 becomes 0.01 and 0.5 stays. The negated comparison
  // also catches NaN, which a plain "less than" would let through.
  if (id != ID_OPERATION && !(o->d1352 >= EventTolerance())) o->d1352 = EventTolerance();
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelBoolean2D(void* inst) {
  shown_funcs = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  PanelHints hints;
  hints.Button(ID_BUTTON, &BtnSetBoolean2DViewportThreshold)
      .Items(ID_OPERATION, kOperations)
      .Items(ID_MODE, kModes)
      .Hint(HS_XPH_CHOICESTYLE, ID_OPERATION, 1)
      .Divider(ID_OPERATION);
  shown_panel = LwTool::MakePanel(kControls, kData, hints.End(), GetBoolean2D, SetBoolean2D);
  // The button's handler receives only the panel, so the instance is stored under the button's id
  // for it to read back.
  if (shown_panel && shown_funcs && shown_funcs->setData) shown_funcs->setData(shown_panel, ID_BUTTON, inst);
  return shown_panel;
}

}  // namespace boolean2d_tool_panel

// The threshold is stored before the refresh, so that the redrawn panel reads the new value.
// Without a stored instance the option still changes, but no tool has its test set.
void BtnSetBoolean2DViewportThreshold(LWXPanelID panel, int) {
  using namespace boolean2d_tool_panel;
  if (OPTIONS* o = options.object) o->d1352 = EventTolerance();
  void* inst = shown_funcs && shown_funcs->getData ? shown_funcs->getData(panel, ID_BUTTON) : nullptr;
  if (shown_funcs && shown_funcs->viewRefresh && panel) shown_funcs->viewRefresh(panel);
  if (inst) static_cast<LwToolData*>(inst)->test = 1;
}

int Activate_w_Boolean2DTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_Boolean2DData>(version, global, local, boolean2d_tool_panel::PanelBoolean2D);
  if (r == 0) LwTool::ClearMouseSlots(local);
  return r;
}
