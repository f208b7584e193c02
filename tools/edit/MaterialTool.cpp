/*
 * Reads and writes host surface names through picks on a snap engine filled from the layer.
 * ReadStores turns the polygons into flat surfaces whose elem index leads back to a host polygon
 * id, and Compute follows that path from each pick: in Pick mode it stores one name, in Apply mode
 * it sends the stored name to the host. Changing the mode at the panel empties the zones but keeps
 * the name, which is how a name picked first reaches the polygons clicked afterwards.
 */
#include "tools/edit/MaterialTool.h"

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/framework/VectorFrame.h"
#include "view/LwViewport.h"
#include "view/Zone.h"

namespace material_tool_detail {

constexpr int kMaterialTextMax = 128;

const st_LWXPanelFuncs* material_xpanel = nullptr;
LWXPanelID material_panel_id = nullptr;

st_MaterialData& MaterialRec(void* inst) { return *static_cast<st_MaterialData*>(inst); }

void SetPickMode(PickSurfTool& tool, int value) {
  if (Tag* t = tool.TagAt(PickSurfTool::TAG_PICK_MODE))
    if (int* v = t->IntDirt()) *v = value;
}

// The host polygon of a surface pick, or null.
st_GCorePolygon* PickedPolygon(const CSnap& snap, const LwElements& elements, const GeomPick<double>& pick) {
  // Two indexes are range-checked in turn, pick to surface and surface to element id, so an index
  // outside either array gives null.
  if (!pick.IsESurfPick()) return nullptr;
  const int si = pick.ItemI();
  const auto& surfs = snap.polys.surfs;
  const Surf* s = si >= 0 && si < surfs.count ? surfs.items[si] : nullptr;
  if (!s || s->elem < 0 || s->elem >= elements.polIds.count) return nullptr;
  return elements.polIds.items[s->elem];
}

void UpMaterial(void* inst, st_LWToolEvent* event) { LwTool::UpRebuild(inst, event); }

}  // namespace material_tool_detail

namespace mtd = material_tool_detail;

st_MaterialData::st_MaterialData() {
  OPTIONS* o = options.object;
  // Each object is built on the one before: the snap takes the store and the tool takes the snap,
  // so the order is fixed.
  elements = Own(new LwElements());
  snap = Own(new CSnap(*elements, o ? o->snapOptions : NoSnapOptions()));
  tool = Own(new PickSurfTool(*snap));
  // Has to agree with the initial mode 0; ToggleMode keeps the same pairing later.
  mtd::SetPickMode(*tool, 1);
  tool->FocusOptTags();
  test = 1;
}

BTool* st_MaterialData::ToolM() { return tool; }

GObj* st_MaterialData::LayerObj() { return snap; }

void st_MaterialData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, 0, op);
  snap->Alloc(false, false, true, false, false, false);
  Polys& mesh = snap->polys;
  mesh.PolysToFSurf(nullptr);
  // The polygon data goes only after PolysToFSurf has used it; from here on a pick is resolved
  // through the flat surfaces alone.
  mesh.pols.Reset();
  mesh.topoPol.pntPols.Reset();
  mesh.uvMaps.Reset();
}

void st_MaterialData::Compute(st_MeshEditOp* op) {
  const Container<Zone>& zones = tool->zones;
  if (mode == 0) {
    // The old name is dropped before the test, so anything but one zone with one pick leaves no
    // name. With two zones names.count is 0 and GetMaterial gives the "Material" control no value.
    names.Reset();
    if (zones.count != 1 || !zones.items[0]) return;
    Container<GeomPick<double>> picks;
    zones.items[0]->ExportPicks(picks);
    st_GCorePolygon* id = picks.count == 1 && picks.items[0] ? mtd::PickedPolygon(*snap, *elements, *picks.items[0]) : nullptr;
    const st_EDPolygonInfo* info = id && op->polygonInfo ? op->polygonInfo(op->state, id) : nullptr;
    // A polygon whose surface name is null still counts as picked: an empty string is kept, so
    // names.count is 1 and Apply can run.
    if (info) names.AddOwned(new DynamicString<char>(info->surface ? info->surface : ""), 1);
    return;
  }
  // Apply leaves the names alone and needs exactly one, as well as a host that offers the call.
  if (names.count != 1 || !op->setPolygonSurface) return;
  const char* name = names.items[0] && names.items[0]->Text() ? names.items[0]->Text() : "";
  for (int z = 0; z < zones.count; ++z) {
    if (!zones.items[z]) continue;
    Container<GeomPick<double>> picks;
    zones.items[z]->ExportPicks(picks);
    for (int k = 0; k < picks.count; ++k)
      if (st_GCorePolygon* id = picks.items[k] ? mtd::PickedPolygon(*snap, *elements, *picks.items[k]) : nullptr)
        op->setPolygonSurface(op->state, id, name);
  }
}

void st_MaterialData::DrawMore(Viewport& viewport) {
  if (names.count != 1 || tool->zones.count == 0) return;
  const BBox<double>& box = tool->ZonesBoxDefer();
  if (!box.valid) return;
  DynamicString<char> text;
  text.Printf(mtd::kMaterialTextMax, "%s: ", mode == 1 ? "Apply" : "Picked");
  // The name is passed as an argument and not as the format, so a percent sign in it is printed as
  // it stands.
  text.PrintfAdd(mtd::kMaterialTextMax, "%s", names.items[0] && names.items[0]->Text() ? names.items[0]->Text() : "");
  viewport.DRAW_TEXT((box.min + box.max) * 0.5, text.Text(), 1);
}

void st_MaterialData::ToggleMode() {
  // Goes 0, 1, 0. The tool's pick mode on the next line is worked out from the new value, so a
  // change to Apply sets it to 0.
  mode = (mode + 1) % 2;
  mtd::SetPickMode(*tool, mode == 0 ? 1 : 0);
  // Without this the zones picked in the old mode would feed the next Compute in the new one.
  tool->Reset();
}

int Activate_w_Material(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_MaterialData>(version, global, local, PanelMaterial);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      // The handlers are replaced only after the frame has activated and filled in the tool's
      // function table.
      f->down = LwTool::Down;
      f->up = mtd::UpMaterial;
    }
  return r;
}

LWXPanelID PanelMaterial(void* inst) {
  static constexpr st_XPControl controls[] = {
      {MATERIAL_MODE, "Mode", "iChoice"}, {MATERIAL_NAME, "Material", "iPopChoice"}, {0, nullptr, nullptr}};
  // The data rows are derived from the control rows, so a control is added in one place.
  static constexpr auto data = PanelRows(controls);
  static const char* const modes[] = {"Pick", "Apply", nullptr};
  PanelHints hints;
  // The list has always carried a 0 after the popup.
  hints.Items(MATERIAL_MODE, modes).Popup(MATERIAL_NAME, &get_matpick_surfcount, &get_matpick_surfname).Word(0);
  mtd::material_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  mtd::material_panel_id = LwTool::MakePanel(controls, data, hints.End(), GetMaterial, SetMaterial);
  // The record attached here is the data pointer that get_matpick_surfcount and
  // get_matpick_surfname receive.
  if (mtd::material_panel_id && mtd::material_xpanel->setData) mtd::material_xpanel->setData(mtd::material_panel_id, MATERIAL_NAME, inst);
  return mtd::material_panel_id;
}

void* GetMaterial(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  st_MaterialData& d = mtd::MaterialRec(inst);
  static int material_index = 0;
  switch (id) {
    case MATERIAL_MODE: return &d.mode;
    // At most one name is held, so the selected entry can only be 0; without a name the control
    // has no value.
    case MATERIAL_NAME: return d.names.count > 0 ? &material_index : nullptr;
    default: return nullptr;
  }
}

int SetMaterial(void* inst, unsigned long id, void* value) {
  // Only the mode can be set; choosing an entry in the name list changes nothing.
  if (!inst || id != MATERIAL_MODE) return HS_XPRC_NONE;
  st_MaterialData& d = mtd::MaterialRec(inst);
  // With two modes, toggling on a different value equals setting it. The same value again keeps
  // the zones.
  if (value && *static_cast<const int*>(value) != d.mode) d.ToggleMode();
  const int r = LwTool::PanelSet(inst);
  if (mtd::material_xpanel && mtd::material_xpanel->viewRefresh && mtd::material_panel_id)
    mtd::material_xpanel->viewRefresh(mtd::material_panel_id);
  return r;
}

int get_matpick_surfcount(void* data) { return data ? mtd::MaterialRec(data).names.count : 0; }

const char* get_matpick_surfname(void* data, int i) {
  if (!data) return nullptr;
  const Container<DynamicString<char>>& names = mtd::MaterialRec(data).names;
  if (i < 0 || i >= names.count) return nullptr;
  return names.items[i] && names.items[i]->Text() ? names.items[i]->Text() : "";
}
