/*
 * Replaces grids of quad polygons with NURBS surfaces. ReadStores loads the mesh into the snap;
 * Compute groups its quads into grids, builds one surface per grid, removes the polygons used and
 * writes the surfaces. Compute works only while active is 1, which a click or a panel change sets
 * and the end callback clears.
 */
#include "tools/edit/QuadNurbsTool.h"

#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"

st_QuadNurbsData::st_QuadNurbsData()
    : elements(new LwElements()),
      snap(Own(new CSnap(*elements, options.object ? options.object->snapOptions : NoSnapOptions()))) {
  Own(elements);  // deleted after the engine over it
  test = 1;
}

void st_QuadNurbsData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, HS_FACE, 0, op);
  Polys& mesh = snap->polys;
  // Emptied first, so that repeated reads do not pile up in the same mesh.
  mesh.Reset();
  mesh.AddFromElem(true, true, false, false);
  mesh.topoPol.AllocPntPolI();
}

void st_QuadNurbsData::Compute(st_MeshEditOp*) {
  // Until the user clicks or changes the panel, a build leaves the layer untouched.
  if (active != 1) return;
  if (lw_wrap.object) elements->BuildBegin(*lw_wrap.object);
  Polys& mesh = snap->polys;
  DynamicArray<int> quads;
  Container<DynamicGrid<int>> polygonGrids, pointGrids;
  mesh.CalculateQuadGrids(quads, polygonGrids, pointGrids);
  // The surfaces' own points go into a copy: the read mesh serves the next build unchanged.
  Polys out(*elements);
  out.Copy(mesh, false);
  const bool interpolate = options.object && options.object->i1396 != 0;
  for (int g = 0; g < pointGrids.count && g < polygonGrids.count; ++g) {
    DynamicGrid<int>& pols = *polygonGrids.items[g];
    DynamicGrid<int>& pnts = *pointGrids.items[g];
    auto* s = new NSurf(out.pnts);
    // The surface takes its sketch value from the grid's first polygon; an empty grid gives -1 and
    // keeps the surface's own.
    const int first = pols.nU > 0 && pols.nV > 0 ? pols[0][0] : -1;
    if (first >= 0 && first < mesh.pols.count && mesh.pols.items[first]) s->sketch = mesh.pols.items[first]->sketch;
    NurbsSurface<double>& surf = *s->surf.object;
    // Interpolation makes the surface run through the mesh points. Otherwise the points become
    // control points, which a curved surface generally only comes near.
    const bool made = interpolate ? surf.AddInterp(out.pnts, pnts) : surf.AllocGrid(pnts, nullptr);
    if (!made) {
      // No container owns the surface yet, so it is deleted here. The grid's polygons stay in the
      // layer, because the removal below is not reached.
      delete s;
      continue;
    }
    surf.AllocEdg();
    // From here on out.surfs owns the surface.
    out.surfs.AddOwned(s, pointGrids.count);
    for (int u = 0; u < pols.nU; ++u)
      for (int v = 0; v < pols.nV; ++v) {
        // The grids were computed on mesh, so their polygon indices are looked up there and not in
        // the copy.
        const int p = pols[u][v];
        if (p >= 0 && p < mesh.pols.count && mesh.pols.items[p]) elements->Remove(mesh.pols.items[p]->elem);
      }
  }
  // Written once for all grids, after the loop has marked the old polygons for removal.
  elements->WriteSurfaces(out.surfs, out.pnts);
}

namespace quad_nurbs_tool {

enum : unsigned long { ID_MODE = 0x8000, ID_DIVIDER_AFTER = 0x8409 };

// The row with a null name ends the list.
constexpr st_XPControl kControls[] = {
    {ID_MODE, "Conversion Mode", "iChoice"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The position in this list is the stored option value: 0 is Control Points, 1 is Interpolated.
// Compute tests for nonzero, so a new entry would count as interpolated there.
const char* const kModes[] = {"Control Points", "Interpolated", nullptr};

st_QuadNurbsData& Data(void* inst) { return *static_cast<st_QuadNurbsData*>(inst); }

void* GetQuadNurbs(void* inst, unsigned long id) {
  if (!inst || id != ID_MODE || !options.object) return nullptr;
  // The panel gets the address of the option itself, not of a copy, so it must not outlive the
  // options object.
  return &options.object->i1396;
}

int SetQuadNurbs(void* inst, unsigned long id, void* value) {
  if (!inst) return HS_XPRC_NONE;
  if (id == ID_MODE && value && options.object) options.object->i1396 = *static_cast<int*>(value);
  // Changing the panel activates the tool just as a click does, so the new mode shows at once.
  Data(inst).active = 1;
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelQuadNurbs(void*) {
  PanelHints hints;
  hints.Hint(HS_XPH_CHOICESTYLE, ID_MODE, 1).Items(ID_MODE, kModes).Divider(ID_DIVIDER_AFTER);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetQuadNurbs, SetQuadNurbs);
}

void DrawQuadNurbs(void* inst, st_LWWireDrawAccess*) {
  setSketchSurfacesColor();
  Data(inst).redraw = 0;
}

int DownQuadNurbs(void* inst, st_LWToolEvent*) {
  st_QuadNurbsData& d = Data(inst);
  d.active = 1;
  d.test = 1;
  return 1;
}

void EndQuadNurbs(void* inst, int) {
  st_QuadNurbsData& d = Data(inst);
  // With active at 0 the next build does nothing until a new click or panel change.
  d.active = 0;
  // The snap was built over elements, so its geometry is dropped before the store beneath it is
  // emptied.
  d.snap->ResetGeom();
  d.elements->Reset(true);
  d.test = 1;
}

}  // namespace quad_nurbs_tool

int Activate_w_QuadNurbsTool(int version, HostGlobalFunc global, void* local, void*) {
  using namespace quad_nurbs_tool;
  const int r = ActivateLwTool<st_QuadNurbsData>(version, global, local, PanelQuadNurbs, START_KEPT);
  if (r != 0) return r;
  auto* record = static_cast<st_LWMeshEditTool*>(local);
  record->end = EndQuadNurbs;
  if (st_LWToolFuncs* f = record->tools) {
    f->draw = DrawQuadNurbs;
    f->down = DownQuadNurbs;
    // A click and the panel alone drive this tool, so the host gets no callbacks for handles,
    // dragging, release or other events.
    f->count = nullptr;
    f->handle = nullptr;
    f->adjust = nullptr;
    f->up = nullptr;
    f->event = nullptr;
  }
  return 0;
}
