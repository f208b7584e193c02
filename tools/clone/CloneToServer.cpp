/*
 * Connects the five clone-to tools to the host: each record holds two stores, a snap engine and a
 * clone object, and static callbacks pass the mouse events to that object. Activation runs the
 * shared road first and then fills in the callbacks. Presses, drags and releases update the clone
 * object and set test, while Draw shows it and clears redraw. Compute works on the stores that
 * ReadStores fills: it places the copies, maps them to world if the record asks for it, and writes
 * them. The derived records choose the clone class and adjust single steps.
 */
#include "tools/clone/CloneToServer.h"

#include "cells/TagValue.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "hostsdk/tool.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/ArrayCloneObj.h"
#include "tools/clone/LineCloneObj.h"
#include "tools/clone/PointCloneObj.h"
#include "tools/clone/RadialCloneObj.h"
#include "tools/clone/SurfaceCloneObj.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CSnap.h"
#include "tools/library/CShapeLibrary.h"
#include "view/LwViewport.h"

namespace {

st_CloneToData& CloneData(void* inst) { return *static_cast<st_CloneToData*>(inst); }

// Passed as a function pointer to the base constructor, which needs the clone object while it
// runs; a virtual function could not serve there, because the derived part does not exist yet.
template <class Kind>
CloneObj* MakeClone(Elements& store, BShapeLibrary* lib) {
  return new Kind(store, lib);
}

// The road's activation with the clone-to presses, drags, releases and drawing.
template <class R>
int ActivateCloneTo(int version, HostGlobalFunc global, void* local, LWXPanelID (*panel)(void*)) {
  // The road fills the table first and the four entries below replace its own; in the other order
  // they could be overwritten. A nonzero result is passed on with the table left as it is.
  const int r = ActivateLwTool<R>(version, global, local, panel);
  if (r != 0) return r;
  if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
    f->draw = CloneToTool::Draw;
    f->adjust = CloneToTool::Adjust;
    f->down = CloneToTool::Down;
    f->up = CloneToTool::Up;
  }
  return 0;
}

}  // namespace

st_CloneToData::st_CloneToData(CloneObj* (*make)(Elements&, BShapeLibrary*)) {
  OPTIONS* o = options.object;
  srcStore = new LwElements();
  snapStore = new LwElements();
  // Static, so a reference to it stays valid after the constructor returns.
  static SNAP_OPTIONS noSnap{};
  snap = new CSnap(*snapStore, o ? o->snapOptions : noSnap);
  CShapeLibrary* lib = new CShapeLibrary();
  clone = make(*srcStore, lib);
  clone->IniObj();
  const Opt* opt = g_opt.object;
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  lib->IniElemRootPathNotify(srcStore, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    // 1D, 2D and 3D shapes, then the record of a scene source.
    for (st_LIB_OPTIONS* block : {&o->lib1460, &o->lib1492, &o->lib1524, &o->lib1428}) lib->libTable.Add(block, 16);
    const bool fromLib = OptTagInt(clone->Src(), CloneSrcOpt::TAG_TYPE, 0) == 1;
    // Index 3 is the fourth block added above, so the order of that list must stay in step with
    // this number and with the values i1424 can hold.
    lib->ChangeLibIndex_LOCK(fromLib ? o->i1424 : 3, true);
  }
  clone->FocusOptTags();
  test = 1;
}

st_CloneToData::~st_CloneToData() {
  delete clone;
  delete srcStore;
  delete snap;
  delete snapStore;
}

BTool* st_CloneToData::ToolM() { return clone->ToolM(); }

// The cast holds because the constructor hands every clone object a CShapeLibrary.
CShapeLibrary* st_CloneToData::Library() const { return static_cast<CShapeLibrary*>(clone->library.get()); }

// The mesh goes into the snap store before the topology is built from it. The selection is read
// only while the source store has neither points nor elements, so repeated calls do not add it
// twice.
void st_CloneToData::ReadStores(st_MeshEditOp* op) {
  snapStore->AddLwMesh(0, 0, SnapLayers(), op);
  snap->AllocObjectTopo(false);
  if (srcStore->inPnts.count == 0 && srcStore->inElems.count == 0) srcStore->AddLwMesh(1, 0, 0, op);
}

// Does nothing until the tool is phased and a wrap exists. PrepareBuild comes before ResetGeom,
// and AllocClone after the refresh that follows it; the copies are mapped only once all are
// placed, since placement and its collision tests work in the object's frame.
void st_CloneToData::Compute(st_MeshEditOp*) {
  const BTool* tool = clone->Tool();
  if (!tool || !tool->IsPhased() || !lw_wrap.object) return;
  srcStore->BuildBegin(*lw_wrap.object);
  PrepareBuild();
  clone->ResetGeom();
  clone->Refresh();
  clone->AllocClone(snap, BuildTolerance());
  CSys<double> cs;
  const bool framed = clone->CalcObjCSys(cs);
  if (framed && toWorld) {
    clone->curs.TransfPointsCsToWorld(cs);
    clone->polys.TransfRightCStoPlatfCS(cs);
    clone->refs.TransfCStoWORLD(cs);
  }
  // A record that maps to world writes even without a frame; one that does not, as the surface
  // clone, writes only when the object has a frame.
  if (framed || toWorld) clone->Write();
}

st_CloneToPointData::st_CloneToPointData() : st_CloneToData(&MakeClone<PointCloneObj>) {}
// This refresh sees the geometry before ResetGeom; Compute refreshes again after it.
void st_CloneToPointData::PrepareBuild() { clone->Refresh(); }

st_CloneToLineData::st_CloneToLineData() : st_CloneToData(&MakeClone<LineCloneObj>) {}
void st_CloneToLineData::PrepareBuild() {
  LineCloneObj& c = *static_cast<LineCloneObj*>(clone);
  c.SetChainValType(c.Mode());
}

st_CloneToArrayData::st_CloneToArrayData() : st_CloneToData(&MakeClone<ArrayCloneObj>) {}
st_CloneToRadialData::st_CloneToRadialData() : st_CloneToData(&MakeClone<RadialCloneObj>) {}

st_CloneToSurfaceData::st_CloneToSurfaceData() : st_CloneToData(&MakeClone<SurfaceCloneObj>) {
  toWorld = false;
  // The base constructor has already built snap, so the surface tool can be pointed at it here.
  if (ExtrSurfTool* t = static_cast<SurfaceCloneObj*>(clone)->ExtrT()) t->obj = snap;
}

void st_CloneToSurfaceData::ReadStores(st_MeshEditOp* op) {
  snapStore->AddLwMesh(0, 0, SnapLayers(), op);
  // Picks land on surfaces only: every polygon becomes a flat surface and leaves.
  snap->Alloc(true, false, true, false, false, false);
  // Must follow Alloc, which builds the polygons this step works on.
  KeepSurfacesOnly(snap->polys);
  if (srcStore->inPnts.count == 0 && srcStore->inElems.count == 0) srcStore->AddLwMesh(1, 0, 0, op);
}

// ---------------------------------------------------------------- callbacks

void CloneToTool::Draw(void* inst, st_LWWireDrawAccess* access) {
  st_CloneToData& d = CloneData(inst);
  LwViewport vp;
  vp.RefreshDraw(access, d.snap);
  CShapeLibrary* lib = d.Library();
  LwScene* scene = lw_scene.object;
  // The count is tested before the index is wrapped, so an empty library never reaches WrapIndex.
  // The wrapped index is stored back in cur, where later readers find it.
  if (lib && lib->cur && lib->PresetCount() > 0) {
    const int i = lib->cur->fileIndex = WrapIndex(lib->cur->fileIndex, lib->PresetCount());
    if (lib->IsPresetValid(i) && scene) {
      LwWrap wrap(*scene);
      d.srcStore->WriteMat(wrap);
    }
  }
  if (scene) d.clone->Draw(vp, *scene);
  d.redraw = 0;
}

int CloneToTool::Adjust(void* inst, st_LWToolEvent* event, int i) {
  st_CloneToData& d = CloneData(inst);
  // The event is updated before Mouse, which reads it from the scene. Without a scene or an event
  // only the flags change, and i is returned as it came.
  if (LwScene* s = lw_scene.object; s && event) {
    s->event.Adjust(event);
    d.clone->Mouse(*s);
  }
  d.test = 1;
  d.redraw = 1;
  return i;
}

int CloneToTool::Down(void* inst, st_LWToolEvent* event) {
  st_CloneToData& d = CloneData(inst);
  if (LwScene* s = lw_scene.object; s && event) {
    LwViewport& vp = d.DownViewportM();
    vp.RefreshDown(event);
    s->event.Down(event, &vp);
    d.clone->Mouse(*s);
  }
  // Alt on the press leaves test at 4 until the next drag or release sets it back to 1.
  d.test = event && (event->flags & HS_TOOLF_ALT) ? 4 : 1;
  return 1;
}

void CloneToTool::Up(void* inst, st_LWToolEvent* event) {
  st_CloneToData& d = CloneData(inst);
  if (LwScene* s = lw_scene.object; s && event) {
    // Uses the shared release viewport, not the record's own one from the press.
    LwViewport& vp = LwTool::UpViewport();
    vp.RefreshDown(event);
    s->event.Down(event, &vp);
    // Set after Down has filled the event and before Mouse reads it; moved earlier, Down could
    // overwrite it.
    s->event.kind = 1;
    d.clone->Mouse(*s);
  }
  d.test = 1;
  d.redraw = 1;
}

// Code 3 is passed to the road as 0; other codes go through unchanged.
void CloneToTool::EventSurface(void* inst, int code) { LwTool::Event(inst, code == 3 ? 0 : code); }

int Activate_CloneToPoint(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateCloneTo<st_CloneToPointData>(version, global, local, PanelCloneToPoint);
}

int Activate_CloneToArray(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateCloneTo<st_CloneToArrayData>(version, global, local, PanelCloneToArray);
}

int Activate_CloneToLine(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateCloneTo<st_CloneToLineData>(version, global, local, PanelCloneToLine);
}

int Activate_CloneToRadial(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateCloneTo<st_CloneToRadialData>(version, global, local, PanelCloneToRadial);
}

int Activate_CloneToSurface(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateCloneTo<st_CloneToSurfaceData>(version, global, local, PanelCloneToSurface);
  // The event entry is replaced only after a successful activation, so this tool alone gets the
  // changed handling of code 3.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->event = CloneToTool::EventSurface;
  return r;
}
