/*
 * Cuts away the piece of a curve under the pointer, one cut per press at most. DownTrim only
 * raises the click flag; the work is done in Compute, which picks in the elements that ReadStores
 * loaded, trims through the snap object and lowers the flag. Two integers in the shared options,
 * edited by the panel, decide whether curves and polygons are picked.
 */
#include "tools/edit/TrimTool.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"

st_TrimData::st_TrimData() {
  OPTIONS* o = options.object;
  // Made first, because the snap object below is built over these elements.
  elements = Own(new LwElements());
  // The pieces of a trimmed selected curve stay selected: a later press reads and trims them.
  elements->selectCurves = true;
  snap = Own(new CSnap(*elements, o ? o->snapOptions : NoSnapOptions()));
  test = 1;
}

GObj* st_TrimData::LayerObj() { return snap; }

void st_TrimData::ReadStores(st_MeshEditOp* op) {
  // The elements must be read before the next line, which builds the topology from them.
  elements->AddLwMesh(1, 0, 0, op);
  snap->AllocObjectTopo(true);
}

void st_TrimData::Compute(st_MeshEditOp*) {
  LwScene* s = lw_scene.object;
  const OPTIONS* o = options.object;
  // The flag is cleared on this early way out too, so a press that could not be served is not
  // carried into a later build.
  if (!click || !s || !o || !lw_wrap.object) {
    click = 0;
    return;
  }
  elements->BuildBegin(*lw_wrap.object);
  // PickCurve must run first: BestCurPick takes its choice from the picks that call leaves in
  // snap.
  const CurPick<double>* pick = o->i1220 != 0 && snap->PickCurve(s->event) ? BestCurPick(*snap) : nullptr;
  const CSys<double>* plane = EventPlane();
  // The polygon branch belongs to this test, so it is reached when curve picking is off and also
  // when it is on but found no curve.
  if (pick && plane) {
    const double t = EventTolerance();
    // A curve that crosses nothing would go whole: it stays, and the user is told.
    if (!IsPickCrossed(snap->curs, *pick, Curs::CalcCSAxis(*plane), t) || !snap->TrimCurve(*pick, *plane, t))
      sys.ObjDefer()->MessageError(kNoCutPlane, nullptr);
  } else if (o->i1224 != 0) {
    // What trimming a polygon should do is open: the pick changes nothing.
    snap->PickPolygon(s->event);
  }
  click = 0;
}

namespace trim_tool_panel {

enum : unsigned long { ID_CURVES = 0x8000, ID_POLYGONS = 0x8001 };

constexpr st_XPControl kControls[] = {
    {ID_CURVES, "trim curves", "iBoolean"},
    {ID_POLYGONS, "trim polygons", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The one place that maps a row to its option, shared by GetTrim and SetTrim. Null without options
// or for an unknown id.
int32_t* Field(unsigned long id) {
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  return id == ID_CURVES ? &o->i1220 : id == ID_POLYGONS ? &o->i1224 : nullptr;
}

void* GetTrim(void* inst, unsigned long id) { return inst ? Field(id) : nullptr; }

int SetTrim(void* inst, unsigned long id, void* value) {
  // A null instance, a null value and an unknown id all end here with nothing stored.
  int32_t* f = inst && value ? Field(id) : nullptr;
  if (!f) return HS_XPRC_NONE;
  *f = *static_cast<int*>(value);
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelTrim(void*) { return LwTool::MakePanel(kControls, kData, nullptr, GetTrim, SetTrim); }

// Every press keeps the edit before it and arms the build.
int DownTrim(void* inst, st_LWToolEvent* event) {
  LwTool::Down(inst, event);
  st_TrimData& d = *static_cast<st_TrimData*>(inst);
  d.click = 1;
  d.test = 4;
  return 1;
}

}  // namespace trim_tool_panel

int Activate_w_TrimTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_TrimData>(version, global, local, trim_tool_panel::PanelTrim);
  // Done after a successful activation, since the frame fills the callback table first. With
  // count, handle and adjust null the host gets no handles, and a press goes to DownTrim.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->count = nullptr;
      f->handle = nullptr;
      f->adjust = nullptr;
      f->down = trim_tool_panel::DownTrim;
    }
  return r;
}
