/*
 * Converts the selected NURBS surfaces and curves of the primary layer in one pass: ReadStores
 * fills `out`, then Compute samples, removes the sources and writes the replacements. Compute acts
 * only while `build` is 1; the flag starts at 1, a press sets it again and the end handler clears
 * it. The division count lives in the options record, which the panel and the build both reach
 * through the same clamp.
 */
#include "tools/edit/FreezeNurbsTool.h"

#include <algorithm>

#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PanelRows.h"

namespace {

constexpr int kFreezeMaxDivisions = 1024;

// A count of 0 becomes 1 and 5000 becomes 1024.
int ClampFreezeDivisions(int n) { return std::clamp(n, 1, kFreezeMaxDivisions); }

}  // namespace

// Clamped on reading too, since the record may hold a number that did not come through the panel;
// without a record the count is 1.
int FreezeNurbsDivisions() { return options.object ? ClampFreezeDivisions(options.object->i1400) : 1; }

st_FreezeNurbsData::st_FreezeNurbsData() : out(Own(new LwElements())) { test = 1; }

void st_FreezeNurbsData::ReadStores(st_MeshEditOp* op) { out->AddLwMesh(1, 0, 0, op); }

namespace {

// The points the freeze makes, counted before anything is made, in double and as the samples are
// taken: along each direction of a surface, div (at least 2) per control interval, or one per
// control point where it has fewer than three; along each curve segment, div per control interval.
double FreezeNurbsCount(const Polys& polys, const Curs& curves, int div) {
  // With div 4, five controls give 4 * 4 + 1 = 17 samples and two controls give 1 * 1 + 1 = 2. A
  // div of 1 counts as 2 here, so five controls then give 9.
  const auto along = [div](int controls) {
    const int steps = controls < 3 ? 1 : std::max(div, 2);
    return double(std::max(1, controls - 1)) * steps + 1;
  };
  double n = 0;
  for (int i = 0; i < polys.surfs.count; ++i) {
    const auto* s = dynamic_cast<const NSurf*>(polys.surfs.items[i]);
    if (!s || !s->surf.object) continue;
    const NurbsSurface<double>& g = *s->surf.object;
    // Both directions multiply: 17 samples by 9 make 153 points. The product is formed in double,
    // where it cannot overflow as an int could.
    n += along(g.grid.nU) * along(g.grid.nV);
  }
  for (int c = 0; c < curves.curves.count; ++c) {
    if (!curves.curves.items[c]) continue;
    const auto& segs = curves.C(c).segs;
    for (int k = 0; k < segs.count; ++k)
      if (segs.items[k]) n += double(std::max(1, segs.items[k]->Count() - 1)) * std::max(div, 1) + 1;
  }
  return n;
}

}  // namespace

void st_FreezeNurbsData::Compute(st_MeshEditOp*) {
  if (build != 1) return;
  if (lw_wrap.object) out->BuildBegin(*lw_wrap.object);
  const int div = FreezeNurbsDivisions();
  Polys polys(*out, false, true, false);
  {
    // These curves serve only the count. The scope ends their life before the conversion starts,
    // and the curves are read again further down.
    Curs all;
    all.AllocCurs(*out);
    // Past the budget nothing is made, and the gate tells the user.
    if (!FitsBuildBudget(FreezeNurbsCount(polys, all, div))) return;
  }
  for (int i = 0; i < polys.surfs.count; ++i)
    if (Surf* s = polys.surfs.items[i]) s->ReAllocEdgSeg();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();
  polys.SurfToPolys(div);
  // The surfaces go only after SurfToPolys has made their polygons, and before those polygons are
  // written.
  for (int i = 0; i < polys.surfs.count; ++i)
    if (const Surf* s = polys.surfs.items[i]) out->Remove(s->elem);
  out->WritePolys(polys.pols, polys.uvMaps, nullptr);
  Curs curves, frozen;
  curves.AllocCurs(*out);
  DynamicArray<int> changed;
  curves.FreezeCurs(frozen, changed, div);
  for (int j = 0; j < changed.count; ++j) {
    // The entries of `changed` are positions in `curves`, not element numbers of the layer, so
    // each one is checked against the range and translated through elemIndex before the removal.
    const int c = changed.items[j];
    if (c >= 0 && c < curves.curves.count && curves.curves.items[c]) out->Remove(curves.C(c).elemIndex);
  }
  out->WriteCurs(frozen.curves, *frozen.points, nullptr);
}

namespace freeze_nurbs_tool {

enum : unsigned long { ID_DIVISIONS = 0x8405 };

constexpr st_XPControl kControls[] = {
    {ID_DIVISIONS, "Nurbs Divisions", "integer"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

st_FreezeNurbsData& Data(void* inst) { return *static_cast<st_FreezeNurbsData*>(inst); }

void* GetFreezeNurbs(void* inst, unsigned long id) {
  if (!inst || id != ID_DIVISIONS || !options.object) return nullptr;
  // The host gets the address of the record's own field, not of a copy.
  return &options.object->i1400;
}

int SetFreezeNurbs(void* inst, unsigned long id, void* value) {
  if (!inst || !value || id != ID_DIVISIONS) return HS_XPRC_NONE;
  int& v = *static_cast<int*>(value);
  // The clamped number also goes back through `value`, so the caller's number and the stored one
  // agree: 2000 becomes 1024 in both.
  v = ClampFreezeDivisions(v);
  if (options.object) options.object->i1400 = v;
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelFreezeNurbs(void*) {
  return LwTool::MakePanel(kControls, kData, nullptr, GetFreezeNurbs, SetFreezeNurbs);
}

void DrawFreezeNurbs(void* inst, st_LWWireDrawAccess*) {
  setSketchSurfacesColor();
  Data(inst).redraw = 0;
}

int DownFreezeNurbs(void* inst, st_LWToolEvent*) {
  st_FreezeNurbsData& d = Data(inst);
  // Arms the conversion again after EndFreezeNurbs has switched it off.
  d.build = 1;
  d.test = 1;
  return 1;
}

// The options stay unsaved: the panel saved every change already.
void EndFreezeNurbs(void* inst, int) {
  st_FreezeNurbsData& d = Data(inst);
  // With the flag at 0 a later Compute returns at its first test, so nothing is converted until a
  // press sets it again.
  d.build = 0;
  d.out->Reset(true);
  d.test = 1;
}

}  // namespace freeze_nurbs_tool

int Activate_w_FreezeNurbsTool(int version, HostGlobalFunc global, void* local, void*) {
  using namespace freeze_nurbs_tool;
  const int r = ActivateLwTool<st_FreezeNurbsData>(version, global, local, PanelFreezeNurbs, START_EMPTIED);
  // The end, draw and mouse handlers below are set only after the shared activation succeeded; a
  // failure code is passed on unchanged.
  if (r != 0) return r;
  auto* record = static_cast<st_LWMeshEditTool*>(local);
  record->end = EndFreezeNurbs;
  if (st_LWToolFuncs* f = record->tools) f->draw = DrawFreezeNurbs;
  LwTool::ClearMouseSlots(local, DownFreezeNurbs);
  return 0;
}
