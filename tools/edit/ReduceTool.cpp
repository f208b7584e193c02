/*
 * Rebuilds the primary layer with fewer polygons, surfaces and curves. ReadStores loads the layer
 * and turns its polygons and surfaces into face surfaces with a fresh topology; Compute reduces
 * the selected ones, removes the elements they replace and writes the results, then does the same
 * for the lines. The panel edits the shared options that Compute reads, and the run flag decides
 * whether a build does any of this.
 */
#include "tools/edit/ReduceTool.h"

#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/PanelRows.h"

st_ReduceData::st_ReduceData() {
  elements = Own(new LwElements());
  obj = Own(new GObj(*elements));
  test = 1;
}

void st_ReduceData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, 0, op);
  obj->AllocObjectTopo(false);
  obj->polys.PolysToFSurf(nullptr);
  obj->polys.NSurfToFSurf(1e-10);
  Polys& m = obj->polys;
  // The polygons now live on as face surfaces, so the old lists and their UV maps are emptied to
  // keep one representation of each face.
  m.pols.Reset();
  m.uvMaps.Reset();
  // The reduction finds neighbours through the surface topology, which the conversions leave
  // without edges.
  for (int s = 0; s < m.surfs.count; ++s)
    if (m.surfs.items[s]) m.surfs.items[s]->ReAllocEdgSeg();
  // The order matters: the segments made above come first, then the old topology is dropped, then
  // point links and edges are built anew for Compute to query.
  m.ResetTopo();
  m.topoSurf.AllocPntSurfI();
  m.topoSurf.AllocEdges();
}

void st_ReduceData::Compute(st_MeshEditOp*) {
  const OPTIONS* o = options.object;
  if (run != 1 || !o || !lw_wrap.object) return;
  elements->BuildBegin(*lw_wrap.object);
  Polys& polys = obj->polys;
  DynamicArray<int> selected;
  polys.ExportSelSurfI(selected);
  DynamicArray<bool> edges;
  polys.topoSurf.ExportEdgSel(edges, selected);
  // The reduced faces go to a separate object over the same store, so the source indices in the
  // replaced list stay valid while the originals are removed.
  Polys reduced(*elements);
  DynamicArray<int> replaced;
  polys.ReduceNurbs(reduced, replaced, selected, edges, o->i1376 != 0, o->i1372 != 0, o->d1360, EventTolerance());
  reduced.FSurfToPolys();
  for (int i = 0; i < replaced.count; ++i) {
    const int s = replaced.items[i];
    // A replaced index counts surfaces, not host elements, so it is translated through the
    // surface's own element number; out of range or empty slots are skipped.
    if (s >= 0 && s < polys.surfs.count && polys.surfs.items[s]) elements->Remove(polys.surfs.items[s]->elem);
  }
  elements->WritePolys(reduced.pols, reduced.uvMaps, nullptr);
  elements->WriteSurfaces(reduced.surfs, reduced.pnts);

  Curs lines;
  DynamicArray<int> merged;
  // Lines are merged whether or not anything is selected, and they share the angle threshold with
  // the surfaces.
  obj->curs.ReduceLines(lines, merged, o->d1360);
  for (int i = 0; i < merged.count; ++i) {
    const int c = merged.items[i];
    if (c >= 0 && c < obj->curs.curves.count && obj->curs.curves.items[c]) elements->Remove(obj->curs.C(c).elemIndex);
  }
  elements->WriteCurs(lines.curves, *lines.points, nullptr);
}

namespace reduce_tool_panel {

enum : unsigned long { ID_ANGLE = 0x8000, ID_POINTS = 0x8003, ID_SURFACES = 0x8004 };

constexpr st_XPControl kControls[] = {
    {ID_ANGLE, "Angle Threshold", "angle"},
    {ID_SURFACES, "Reduce Surfaces", "iBoolean"},
    {ID_POINTS, "Reduce Points", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

void* GetReduce(void* inst, unsigned long id) {
  OPTIONS* o = options.object;
  if (!inst || !o) return nullptr;
  switch (id) {
    case ID_ANGLE: return &o->d1360;
    case ID_POINTS: return &o->i1372;
    case ID_SURFACES: return &o->i1376;
    default: return nullptr;
  }
}

int SetReduce(void* inst, unsigned long id, void* value) {
  OPTIONS* o = options.object;
  if (!inst || !value || !o) return HS_XPRC_NONE;
  switch (id) {
    case ID_ANGLE: {
      const double v = *static_cast<double*>(value);
      // A negative angle is stored as zero, so -0.5 becomes 0 while 0.5 is kept.
      o->d1360 = v < 0 ? 0 : v;
      break;
    }
    case ID_POINTS: o->i1372 = *static_cast<int*>(value); break;
    case ID_SURFACES: o->i1376 = *static_cast<int*>(value); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelReduce(void*) { return LwTool::MakePanel(kControls, kData, nullptr, GetReduce, SetReduce); }

st_ReduceData& Data(void* inst) { return *static_cast<st_ReduceData*>(inst); }

int DownReduce(void* inst, st_LWToolEvent*) {
  // The end of a session clears the run flag, so a press has to set it again before Compute will
  // reduce anything.
  Data(inst).run = 1;
  Data(inst).test = 1;
  return 1;
}

void EventReduce(void*, int) {}

}  // namespace reduce_tool_panel

int Activate_w_Reduce(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_ReduceData>(version, global, local, reduce_tool_panel::PanelReduce);
  if (r != 0) return r;
  // The frame has filled the table by now, so these replacements must follow a successful
  // activation or they would be overwritten.
  static_cast<st_LWMeshEditTool*>(local)->end = EndKeepingTest;
  LwTool::ClearMouseSlots(local, reduce_tool_panel::DownReduce, reduce_tool_panel::EventReduce);
  return 0;
}
