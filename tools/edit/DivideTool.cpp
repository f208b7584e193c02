/*
 * Splits curves and subdivides surfaces by one count kept in the global options. ReadStores fills
 * the element store and builds the layer object's topology and surfaces from it; Compute then
 * divides these, removes the replaced originals and writes the new elements back through the same
 * store. The panel edits the count in place, and activation adapts the shared tool frame to a tool
 * without mouse input.
 */
#include "tools/edit/DivideTool.h"

#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/PanelRows.h"

st_CurDivideData::st_CurDivideData() {
  elements = Own(new LwElements());
  obj = Own(new GObj(*elements));
  test = 1;
}

void st_CurDivideData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  obj->AllocObjectTopo(false);
  obj->polys.PolysToFSurf(nullptr);
}

void st_CurDivideData::Compute(st_MeshEditOp*) {
  const OPTIONS* o = options.object;
  if (!o || !lw_wrap.object) return;
  elements->BuildBegin(*lw_wrap.object);
  const int count = o->i1312;
  const double t = EventTolerance();
  Curs& curs = obj->curs;
  for (int i = 0; i < curs.curves.count; ++i)
    if (curs.curves.items[i]) curs.C(i).ReAllocLength();
  curs.CutSubdivide(count);
  DynamicArray<int> cut;
  // The indices of the cut curves are taken while the cuts still exist, because the removal loop
  // runs after ResetCuts and has only this list to go by.
  curs.ExportCutsCurI(cut);
  Curs pieces;
  // Each piece a curve of its own: without the flag the pieces stay segments of one curve.
  curs.DivideCutCurs(pieces, true, kCutCurNewAtCut, t);
  curs.ResetCuts();
  for (int i = 0; i < cut.count; ++i) elements->Remove(curs.C(cut.items[i]).elemIndex);
  elements->WriteCurs(pieces.curves, *pieces.points, nullptr);

  Polys& polys = obj->polys;
  Polys divided(*elements);
  DynamicArray<int> replaced;
  polys.SubDivideNurbs(divided, replaced, count, t);
  // The division works on the surface form that PolysToFSurf made in ReadStores, so its result is
  // converted back before polygons and surfaces are written.
  divided.FSurfToPolys();
  for (int i = 0; i < replaced.count; ++i) {
    const int s = replaced.items[i];
    if (s >= 0 && s < polys.surfs.count && polys.surfs.items[s]) elements->Remove(polys.surfs.items[s]->elem);
  }
  elements->WritePolys(divided.pols, divided.uvMaps, nullptr);
  elements->WriteSurfaces(divided.surfs, divided.pnts);
}

namespace divide_tool_panel {

enum : unsigned long { ID_COUNT = 0x8000 };

constexpr st_XPControl kControls[] = {{ID_COUNT, "Count", "integer"}, {0, nullptr, nullptr}};
constexpr auto kData = PanelRows(kControls);

void* GetCurDivide(void* inst, unsigned long id) {
  OPTIONS* o = options.object;
  return inst && o && id == ID_COUNT ? &o->i1312 : nullptr;
}

int SetCurDivide(void* inst, unsigned long id, void* value) {
  OPTIONS* o = options.object;
  if (!inst || !value || !o || id != ID_COUNT) return HS_XPRC_NONE;
  const int v = *static_cast<int*>(value);
  // The count has a floor of two: 1 or -5 is stored as 2, while 7 stays 7.
  o->i1312 = v < 2 ? 2 : v;
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelCurDivide(void*) {
  return LwTool::MakePanel(kControls, kData, nullptr, GetCurDivide, SetCurDivide);
}

void EventCurDivide(void*, int) {}

}  // namespace divide_tool_panel

int Activate_w_CurDivide(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_CurDivideData>(version, global, local, divide_tool_panel::PanelCurDivide);
  if (r != 0) return r;
  // Both changes come after ActivateLwFrame has succeeded, since they overwrite what it put into
  // local; on a nonzero result local is left as the frame returned it.
  static_cast<st_LWMeshEditTool*>(local)->end = EndKeepingTest;
  LwTool::ClearMouseSlots(local, nullptr, divide_tool_panel::EventCurDivide);
  return 0;
}
