/*
 * Places a single point in the host layer and lets it join the geometry it lies on. The record
 * holds two element stores, a snap engine over each, and the point tool. ReadStores fills the
 * stores and then the engines; BuildPoint picks around the point and adds it, and the panel reads
 * and writes the same handle. EndPoint empties everything but keeps the objects for further use.
 */
#include "tools/primitives/PointServer.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/pick/SnapMask.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PointTool.h"
#include "tools/primitives/RectangleTool.h"
#include "view/Hnd.h"
#include "view/Viewport.h"

namespace {

constexpr unsigned long kPointPosition = 0x8000;
// Curve segments, polygon edges and surface edges under the point.
constexpr f_SnapMask kPointPickMask = 0x4408;

// The cast is unchecked: inst must be the st_PointData record.
st_PointData& PointRec(void* inst) { return *static_cast<st_PointData*>(inst); }

}  // namespace

st_PointData::st_PointData() {
  // Static, so that the reference given to the engines outlives the constructor when there are no
  // options.
  static SNAP_OPTIONS noSnap{};
  SNAP_OPTIONS& so = options.object ? options.object->snapOptions : noSnap;
  layerIn = new LwElements();
  snapIn = new LwElements();
  layerSnap = new CSnap(*layerIn, so);
  snap = new CSnap(*snapIn, so);
  tool = new PointTool();
  // Each goes before what it was built over.
  Own(tool);
  Own(snap);
  Own(layerSnap);
  Own(snapIn);
  Own(layerIn);
  test = 1;
}

BTool* st_PointData::ToolM() { return tool; }

void st_PointData::ReadStores(st_MeshEditOp* op) {
  // The stores are filled before the engines read them; the second one takes the layers chosen for
  // snapping.
  layerIn->AddLwMesh(0, 0, 0, op);
  snapIn->AddLwMesh(0, 0, SnapLayers(), op);
  // An engine's read appends: without the reset it would hold what a kept edit removed.
  for (CSnap* s : {layerSnap, snap}) {
    s->ResetGeom();
    s->AllocObjectTopo(true);
  }
}

void st_PointData::Compute(st_MeshEditOp* op) { BuildPoint(*this, op); }

void st_PointData::DrawMore(Viewport& viewport) {
  if (const Hnd* h = tool->point.object) viewport.DRAW_CROSS(h->pos, 6, viewport.CSysC(), 1);
}

void BuildPoint(st_PointData& d, st_MeshEditOp*) {
  const Hnd* h = d.tool->point.object;
  LwScene* s = lw_scene.object;
  if (h && s && lw_wrap.object) {
    // Opens the build on the host before the point is added below.
    d.layerIn->BuildBegin(*lw_wrap.object);
    const Vec3<double> at = h->pos;
    // Moves the event's ray origin to the point, so the pick is made there even if the position
    // was typed into the panel.
    s->event.eventRay.origin = at;
    Container<GeomPick<double>> picks;
    d.layerSnap->PickGeom(picks, kPointPickMask, s->event);
    d.layerSnap->AddPoint(at, picks, BuildTolerance());
  }
  // Cleared even when no point was placed, so the build counts as done.
  d.test = 0;
}

void EndPoint(void* inst, int) {
  st_PointData& d = PointRec(inst);
  // Each engine lets go of its geometry before the store it was built over is reset.
  d.layerSnap->ResetGeom();
  d.layerIn->Reset(true);
  d.snap->FreeSnapObj();
  d.snapIn->Reset(true);
  d.tool->Reset();
  SaveOptions(options, g_opt);
  d.test = 1;
}

LWXPanelID PanelPoint(void*) {
  static constexpr st_XPControl controls[] = {{kPointPosition, "Position", "distance3"}, {0, nullptr, nullptr}};
  static constexpr auto data = PanelRows(controls);
  static const uintptr_t hints[] = {0};
  return LwTool::MakePanel(controls, data, hints, GetPoint, SetPoint);
}

void* GetPoint(void* inst, unsigned long id) {
  if (!inst || id != kPointPosition) return nullptr;
  Hnd* h = PointRec(inst).tool->point.object;
  // The panel gets the address of x and reads three numbers from there, so x, y and z must lie
  // next to each other, and the address is good only while the handle exists.
  return h ? &h->pos.x : nullptr;
}

int SetPoint(void* inst, unsigned long id, void* value) {
  if (!inst || id != kPointPosition) return 0;
  st_PointData& d = PointRec(inst);
  // Without a point or a value the position stays as it was, but the call still ends in PanelSet.
  if (Hnd* h = d.tool->point.object; h && value) {
    const double* v = static_cast<const double*>(value);
    h->pos = Vec3<double>(v[0], v[1], v[2]);
  }
  return LwTool::PanelSet(inst);
}

int Activate_w_PointTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_PointData>(version, global, local, PanelPoint);
  // Set after the shared activation and only on success, so that the point's own ending replaces
  // whatever end held.
  if (r == 0) static_cast<st_LWMeshEditTool*>(local)->end = EndPoint;
  return r;
}
