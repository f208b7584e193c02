/*
 * Performs one boolean operation per mouse press on the geometry of a single element store.
 * DownBool only records the press; Compute later consumes it, tries the curves first and then the
 * volumes, as the options allow. The panel reads and writes the same OPTIONS fields that Compute
 * reads, so a changed setting takes effect with the next press.
 */
#include "tools/edit/BoolTool.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"

// Adding 1 after the wrap skips the mode value 0: stored 0, 1 and 2 give 1, 2 and 3.
e_RTBOOL BoolToolMode(int operation) { return WrapIndex(operation, 3) + 1; }

st_BoolData::st_BoolData() {
  OPTIONS* o = options.object;
  elements = Own(new LwElements());
  // The snap engine is built over the store, so elements has to exist first. Without loaded
  // options it starts from NoSnapOptions.
  snap = Own(new CSnap(*elements, o ? o->snapOptions : NoSnapOptions()));
  test = 1;
}

GObj* st_BoolData::LayerObj() { return snap; }

void st_BoolData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  snap->AllocVolumesUV(true, true);
}

void st_BoolData::Compute(st_MeshEditOp*) {
  LwScene* s = lw_scene.object;
  const OPTIONS* o = options.object;
  const bool pressed = press != 0;
  // The flag is cleared before the checks, so a press that meets a missing scene, options or wrap
  // is dropped and not replayed by a later build. A build without a press ends here and writes
  // nothing.
  press = 0;
  if (!pressed || !s || !o || !lw_wrap.object) return;
  elements->BuildBegin(*lw_wrap.object);
  const e_RTBOOL mode = BoolToolMode(o->i1228);
  if (o->i1236 != 0 && snap->PickCurve(s->event)) {
    const CurPick<double>* pick = BestCurPick(*snap);
    const CSys<double>* plane = EventPlane();
    // A curve under the press never falls through to the volumes.
    if (!pick || !plane || !snap->BoolCurs(*pick, mode, EventTolerance(), *plane, EventAxis()))
      sys.ObjDefer()->MessageError(kNoCutPlane, nullptr);
    return;
  }
  if (o->i1240 != 0 && snap->PickObject(s->event)) {
    // The best pick can be of another kind; the kind test has to precede the cast that reaches
    // obj.
    const GeomPick<double>* p = BestSnapPick(*snap);
    if (p && p->IsPolObjPick())
      snap->BoolVolumes(static_cast<const PolObjPick<double>*>(p)->obj, mode, o->i1232, 1e-6);
  }
}

namespace bool_tool_panel {

enum : unsigned long { ID_BOOL = 0x8407, ID_KEEP = 0x8002, ID_CURVES = 0x8003, ID_POLYGONS = 0x8004 };

constexpr st_XPControl kControls[] = {
    {ID_BOOL, "boolean", "iChoice"},
    {ID_KEEP, "keep cut object", "iBoolean"},
    {ID_CURVES, "bool_tool curves", "iBoolean"},
    {ID_POLYGONS, "bool_tool polygons", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

const char* const kOperations[] = {"add", "sub", "int", nullptr};

int32_t* Field(unsigned long id) {
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  switch (id) {
    case ID_BOOL: return &o->i1228;
    case ID_KEEP: return &o->i1232;
    case ID_CURVES: return &o->i1236;
    case ID_POLYGONS: return &o->i1240;
    default: return nullptr;
  }
}

void* GetBool(void* inst, unsigned long id) {
  const OPTIONS* o = options.object;
  // The keep row has a value only while the stored operation is 1, "sub"; for 0 and 2 it yields
  // null.
  if (!inst || !o || (id == ID_KEEP && o->i1228 != 1)) return nullptr;
  return Field(id);
}

int SetBool(void* inst, unsigned long id, void* value) {
  // A null instance, a null value, missing options and an unknown id all leave f null, so nothing
  // is written.
  int32_t* f = inst && value ? Field(id) : nullptr;
  if (!f) return HS_XPRC_NONE;
  *f = *static_cast<int*>(value);
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelBool(void*) {
  PanelHints hints;
  hints.Items(ID_BOOL, kOperations).Divider(ID_KEEP);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetBool, SetBool);
}

// Every press is built and committed at once.
int DownBool(void* inst, st_LWToolEvent* event) {
  LwTool::Down(inst, event);
  st_BoolData& d = *static_cast<st_BoolData*>(inst);
  d.press = 1;
  d.test = 4;
  return 1;
}

}  // namespace bool_tool_panel

int Activate_w_BoolTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_BoolData>(version, global, local, bool_tool_panel::PanelBool);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      // The tool's slots are touched only after a successful activation. Clearing these three
      // leaves DownBool as the handler that starts an edit.
      f->count = nullptr;
      f->handle = nullptr;
      f->adjust = nullptr;
      f->down = bool_tool_panel::DownBool;
    }
  return r;
}
