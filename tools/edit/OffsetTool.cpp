/*
 * Offsets picked curve segments and polygon edges and puts the results in place of their sources.
 * ReadStores fills the snap from the layer and turns the selection into zones; BuildOffset gets
 * the distances from the tool, removes the touched elements, writes the new ones and finishes the
 * host edit. Mode, approximation and the show flags live in the global options, which the panel
 * reaches through pointers that are null without options, while the offset value belongs to the
 * tool and its zones.
 */
#include "tools/edit/OffsetTool.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/Polys.h"
#include "mesh/offset/SMesh.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/SegTool.h"
#include "tools/framework/VectorFrame.h"
#include "view/Zone.h"

namespace offset_tool_detail {

// The flat options' offset fields: mode, approximation, its tolerance, the flip value, the shows.
int32_t* ModeP() { return options.object ? &options.object->i1276 : nullptr; }
int32_t* ApproxP() { return options.object ? &options.object->i472 : nullptr; }
double* ApproxTolP() { return options.object ? &options.object->d480 : nullptr; }
double* FlipP() { return options.object ? &options.object->d1280 : nullptr; }
int32_t* ShowHndP() { return options.object ? &options.object->i1292 : nullptr; }
int32_t* ShowDistP() { return options.object ? &options.object->i1296 : nullptr; }
// Without options each flag reads as 0: the mode is then "single" and approximation is off.
int OptInt(int32_t* p) { return p ? *p : 0; }

st_OffsetData& Data(void* inst) { return *static_cast<st_OffsetData*>(inst); }

}  // namespace offset_tool_detail

st_OffsetData::st_OffsetData() {
  OPTIONS* o = options.object;
  // The snap is built on the store and the tool on the snap, so this order is fixed.
  elements = new LwElements();
  snap = new CSnap(*elements, o ? o->snapOptions : NoSnapOptions());
  tool = new SegTool(*snap);
  tool->FocusOptTags();
  test = 1;
}

// In field order: no later destructor reaches a store.
st_OffsetData::~st_OffsetData() {
  delete elements;
  delete snap;
  delete tool;
}

BTool* st_OffsetData::ToolM() { return tool; }
GObj* st_OffsetData::LayerObj() { return snap; }
bool st_OffsetData::DrawsValues() { return offset_tool_detail::OptInt(offset_tool_detail::ShowDistP()) != 0; }

void st_OffsetData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, 0, op);
  snap->Alloc(true, false, true, false, false, false);
  // Flat NURBS surfaces stay surfaces here: only the polygons become faces.
  KeepSurfacesOnly(snap->polys, false);
  // Selected curve segments and surface edges are gathered in one list, so a single call turns
  // both into zones.
  Container<GeomPick<double>> picks;
  snap->CalcSelCurSegPics(picks);
  snap->CalcSelSurfEdgPics(picks);
  // The mode is forced to 1 for this one call and is left at -1 afterwards, whatever it was
  // before.
  tool->pickMode = 1;
  tool->ProcessingPicksToZones(picks);
  tool->pickMode = -1;
}

void st_OffsetData::Compute(st_MeshEditOp* op) { BuildOffset(*this, op); }

void BuildOffset(st_OffsetData& d, st_MeshEditOp* op) {
  using namespace offset_tool_detail;
  const double t = EventTolerance();
  DynamicArray<int> curOfSeg;
  DynamicArray<double> dists;
  Container<HndParam> params;
  // With no exported parameters or no wrap object nothing is removed or written, and control goes
  // straight to finishing the host edit.
  if (d.tool->ExportOffsetParam(curOfSeg, dists, params, t) && lw_wrap.object) {
    // Opens the build on the store before the Remove and Write calls below.
    d.elements->BuildBegin(*lw_wrap.object);
    const OffsetMode mode = WrapIndex(OptInt(ModeP()), 2);
    // 0.0 stands for approximation off, so the stored tolerance counts only while the option is
    // on.
    const double approx = OptInt(ApproxP()) != 0 && ApproxTolP() ? *ApproxTolP() : 0.0;
    Curs& curs = d.snap->curs;
    if (curs.curves.count > 0) {
      CGroups groups(curs, -1, t);
      LwScene* s = lw_scene.object;
      groups.AllocOffset(dists, s ? s->event.PAxis() : 6, t);
      // The offsets go to a separate set of curves, so the indexes in replaced still fit the
      // source curves when the elements are looked up.
      Curs out;
      DynamicArray<int> replaced;
      groups.MassOffset(out, &replaced, mode, true, dists, approx, t);
      for (int i = 0; i < replaced.count; ++i) {
        const int c = replaced.items[i];
        // replaced holds curve indexes, while Remove wants the element index, hence the step
        // through the curve.
        if (c >= 0 && c < curs.curves.count) d.elements->Remove(curs.C(c).elemIndex);
      }
      d.elements->WriteCurs(out.curves, *out.points, nullptr);
    }
    if (params.count > 0) {
      Polys& polys = d.snap->polys;
      SMesh mesh(polys);
      mesh.curves = &curs;
      DynamicArray<int> touched;
      // touched receives surface indexes. Each surface listed is removed as a whole element, even
      // if just one of its edges was picked.
      mesh.AllocFromEdges(touched, params);
      for (int i = 0; i < touched.count; ++i) {
        const int s = touched.items[i];
        if (s >= 0 && s < polys.surfs.count && polys.surfs.items[s]) d.elements->Remove(polys.surfs.items[s]->elem);
      }
      Polys out(*d.elements);
      mesh.Offset(out, mode, approx, t);
      // Flat faces have to become polygons again before WritePolys; the surfaces still in out go
      // through WriteSurfaces.
      out.FSurfToPolys();
      d.elements->WritePolys(out.pols, out.uvMaps, nullptr);
      d.elements->WriteSurfaces(out.surfs, out.pnts);
    }
  }
  // Stands outside the condition, so the host edit is closed whether or not something was offset.
  if (op && op->done) op->done(op->state, 0, 1);
  // Marks the build as done; BtnOffsetFlipFunc sets it back to 1.
  d.test = 0;
}

namespace offset_tool_detail {

enum : unsigned long {
  ID_MODE = 0x8001,
  ID_APPROX = 0x8002,
  ID_FLIP = 0x8003,
  ID_OFFSET = 0x8004,
  ID_SHOW_HND = 0x8005,
  ID_SHOW_DIST = 0x8006,
  ID_APPROX_TOL = 0x840A,
};

const st_XPControl kControls[] = {
    {ID_MODE, "Mode", "iChoice"},
    {ID_OFFSET, "Offset <shift>", "distance"},
    {ID_APPROX, "Approximation", "iBoolean"},
    {ID_APPROX_TOL, "Offset Tolerance", "distance"},
    {ID_SHOW_HND, "Show Handles", "iBoolean"},
    {ID_SHOW_DIST, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};

// The ids must match those of kControls. Boolean controls carry integer data, which is why
// SetOffset reads them as int.
const st_XPData kData[] = {
    {ID_MODE, "Mode", "integer"},
    {ID_OFFSET, "Offset <shift>", "distance"},
    {ID_APPROX, "Approximation", "integer"},
    {ID_APPROX_TOL, "Offset Tolerance", "distance"},
    {ID_SHOW_HND, "Show Handles", "integer"},
    {ID_SHOW_DIST, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};

// The position is the stored mode value: 0 is single, 1 is double.
const char* const kModeItems[] = {"single", "double", nullptr};

// Kept at file level because the button callback is given only the panel and needs getData to find
// the record.
const st_LWXPanelFuncs* offset_xpanel = nullptr;

}  // namespace offset_tool_detail

void* GetOffset(void* inst, unsigned long id) {
  using namespace offset_tool_detail;
  if (!inst) return nullptr;
  switch (id) {
    case ID_MODE: return ModeP();
    case ID_OFFSET: return Data(inst).tool->ValueP();
    case ID_APPROX: return ApproxP();
    // No value while approximation is off, so the tolerance follows that switch; "Show Distance"
    // depends on "Show Handles" in the same way.
    case ID_APPROX_TOL: return OptInt(ApproxP()) != 0 ? ApproxTolP() : nullptr;
    case ID_SHOW_HND: return ShowHndP();
    case ID_SHOW_DIST: return OptInt(ShowHndP()) != 0 ? ShowDistP() : nullptr;
    default: return nullptr;
  }
}

int SetOffset(void* inst, unsigned long id, void* value) {
  using namespace offset_tool_detail;
  if (!inst || !value) return HS_XPRC_NONE;
  // An integer or a double, by the control.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_MODE:
      if (int32_t* p = ModeP()) *p = WrapIndex(intOf(), 2);
      break;
    case ID_APPROX:
    case ID_SHOW_HND:
    case ID_SHOW_DIST:
      if (int32_t* p = id == ID_APPROX ? ApproxP() : id == ID_SHOW_HND ? ShowHndP() : ShowDistP()) *p = intOf();
      break;
    case ID_OFFSET: {
      SegTool& t = *Data(inst).tool;
      // One panel value goes to every zone, so distances that differed before become equal.
      for (int i = 0; i < t.zones.count; ++i)
        if (Zone* z = t.zones.items[i]) z->SetValues(dblOf());
      break;
    }
    case ID_APPROX_TOL: {
      // The floor is a tenth of a pixel. With a pixel size of 0.02 it is 0.002: an entry of 0.0005
      // is stored as 0.002 and 0.01 stays. It also keeps out 0, which BuildOffset would take as
      // approximation off.
      const double least = 0.1 * PanelEventPixSize();
      // NaN too takes the least value.
      if (double* p = ApproxTolP()) *p = dblOf() >= least ? dblOf() : least;
      break;
    }
    default: return HS_XPRC_NONE;
  }
  const int r = LwTool::PanelSet(inst);
  // Set after PanelSet, so this value holds whatever that call leaves in the field.
  Data(inst).redraw = 3;
  return r;
}

void BtnOffsetFlipFunc(LWXPanelID panel, int) {
  using namespace offset_tool_detail;
  const st_LWXPanelFuncs* xp = offset_xpanel;
  // The record comes from the pointer PanelOffset attached to ID_FLIP; without it the click does
  // nothing.
  void* inst = xp && xp->getData && panel ? xp->getData(panel, ID_FLIP) : nullptr;
  if (!inst) return;
  // Only the sign changes, so a second click restores the old value.
  if (double* f = FlipP()) *f = -*f;
  Data(inst).test = 1;
}

LWXPanelID PanelOffset(void* inst) {
  using namespace offset_tool_detail;
  offset_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  const auto w = [](auto v) { return uintptr_t(v); };
  // A flat list of words: each hint code is followed by its control ids and arguments, with the
  // item list and the callback cast to integers.
  const uintptr_t hints[] = {HS_XPH_ITEMS,   ID_MODE,       w(kModeItems), 0, HS_XPH_BUTTON, ID_FLIP,
                             w(&BtnOffsetFlipFunc), HS_XPH_DIVIDER, ID_APPROX_TOL, 0, 0};
  LWXPanelID panel = LwTool::MakePanel(kControls, kData, hints, GetOffset, SetOffset);
  if (panel && offset_xpanel && offset_xpanel->setData) offset_xpanel->setData(panel, ID_FLIP, inst);
  return panel;
}

int Activate_w_OffsetTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_OffsetData>(version, global, local, PanelOffset);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->down = LwTool::Down;
      // Dragging is replaced here as well, besides the press and the release.
      f->adjust = LwTool::AdjustUnlessAlt;
      f->up = LwTool::UpRebuild;
    }
  return r;
}
