/*
 * Mirrors the host's selection in a plane set by two snapped handles, with one option deciding
 * whether the source stays. ReadStores refills the stores and the object's polygons, and Compute
 * then writes the image and, if asked, removes the source. The panel's single control works
 * directly on the option tag that Compute reads, so no copy of it is kept in the tool data.
 */
#include "tools/modify/MirrorTool.h"

#include <cstdint>

#include "cells/Tag.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "hostsdk/xpanel.h"
#include "tools/clone/Clone.h"
#include "tools/framework/VectorFrame.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"
#include "view/Ucs.h"

st_MirrorData::st_MirrorData() {
  AllocVectorFrame(*this, 4);
  // The tool exists only after AllocVectorFrame, so this call cannot come earlier.
  tool->FocusOptTags();
  test = 1;
}

BTool* st_MirrorData::ToolM() { return tool; }

GObj* st_MirrorData::LayerObj() { return obj; }

LwViewport& st_MirrorData::DownViewportM() {
  // Static, so every instance of this tool data shares the same press viewport.
  static LwViewport down_viewport;
  return down_viewport;
}

void st_MirrorData::ReadStores(st_MeshEditOp* op) {
  in->AddLwMesh(0, 0, SnapLayers(), op);
  out->AddLwMesh(1, 0, 0, op);
  snap->AllocObjectTopo(false);
  obj->library = nullptr;
  // The polygons come from the out store, so this has to follow its AddLwMesh.
  obj->Alloc(OBJ_ALLOC_POLYS);
}

void st_MirrorData::Compute(st_MeshEditOp*) {
  VectorTool& t = *tool;
  const Ucs* work = t.WorkUcs();
  // A NaN distance is not greater than 0 either.
  if (!t.IsPivot() || !t.PivotHnd() || !t.dirHnd.object || !(t.Dist() > 0) || !work || !lw_wrap.object) return;
  out->BuildBegin(*lw_wrap.object);
  // Without a plane nothing was written: removing the selection then would lose it.
  if (!obj->Mirror(t.PivotHnd()->pos, t.dirHnd.object->pos, *work)) return;
  const Tag* keep = ModifyOptTag(ModifyOpt::TAG_MIRROR_CLONE);
  // Only a stored 0 removes the source; when the tag is missing the selection is kept.
  if (keep && keep->Int() == 0) out->RemoveAll();
}

void st_MirrorData::DrawMore(Viewport& viewport) { tool->DrawHelpers(viewport, false); }

namespace mirror_tool_panel {

enum : unsigned long { ID_CLONED = 0x8000 };

const st_XPControl kControls[] = {{ID_CLONED, "Cloned", "iBoolean"}, {0, nullptr, nullptr}};
const st_XPData kData[] = {{ID_CLONED, "Cloned", "integer"}, {0, nullptr, nullptr}};
const uintptr_t kHints[] = {0};

void* GetMirror(void* inst, unsigned long id) {
  Tag* c = inst && id == ID_CLONED ? ModifyOptTag(ModifyOpt::TAG_MIRROR_CLONE) : nullptr;
  return c ? c->IntM() : nullptr;
}

int SetMirror(void* inst, unsigned long id, void* value) {
  Tag* c = inst && value && id == ID_CLONED ? ModifyOptTag(ModifyOpt::TAG_MIRROR_CLONE) : nullptr;
  // A null here leaves the option untouched and reports no change.
  int* p = c ? c->IntDirt() : nullptr;
  if (!p) return HS_XPRC_NONE;
  *p = *static_cast<const int*>(value);
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelMirror(void*) { return LwTool::MakePanel(kControls, kData, kHints, GetMirror, SetMirror); }

}  // namespace mirror_tool_panel

int Activate_w_MirrorTool(int version, HostGlobalFunc global, void* local, void*) {
  // The press does not refresh the tool.
  return ActivateLwTool<st_MirrorData>(version, global, local, mirror_tool_panel::PanelMirror, START_KEPT);
}
