/*
 * Runs the shingles tool as the host drives it: activation installs the callbacks, a press arms
 * the tool, a build lays the shingles and the end callback empties the working geometry. One
 * record holds the store, the roof, both libraries and the snap engine across these calls. A build
 * first reads the mesh again if the store is stale, then works from the volumes the roof holds;
 * with an up-to-date store it reuses the volumes of the last read.
 */
#include "tools/roofs/ShinglesTool.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ElementTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PointCsTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShingleRoof.h"
#include "tools/roofs/ShinglesPreset.h"
#include "view/Viewport.h"

SObject<LwWrap> roof_node;
RoofStatistic roof_stat;

namespace {

st_ShinglesData& ShinglesRec(void* inst) { return *static_cast<st_ShinglesData*>(inst); }

// One hundredth of the default pixel size: the shingle layout's tolerance.
constexpr double kShingleTolerance = 1.5873015873015873e-6;

// Without global options the root is the empty string, and without an options block nothing is
// added to the table and no index is chosen. The caller takes ownership of the result.
CShapeLibrary* OpenShingleLibrary(LwElements* store, st_LIB_OPTIONS* block) {
  auto* lib = new CShapeLibrary();
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  const char* root = g ? g->PresetPath() : nullptr;
  lib->IniElemRootPathNotify(store, root ? root : "", SSlave<Cell>());
  if (block) {
    lib->libTable.Add(block, 16);
    lib->ChangeLibIndex_LOCK(0, true);
  }
  return lib;
}

int RoofPolygonCount(const ShingleRoof& roof) {
  int n = 0;
  for (int i = 0; i < roof.volumes.objects.count; ++i)
    if (const CutEdg* v = roof.volumes.objects.items[i]) n += v->pols.count;
  return n;
}

}  // namespace

st_ShinglesData::st_ShinglesData() {
  OPTIONS* o = options.object;
  static SNAP_OPTIONS noSnap{};
  // The store comes first because the snap engine, the libraries and the roof are all built on it.
  // The roof in turn needs both libraries and the tool, and the preset import needs the finished
  // roof.
  store = Own(new LwElements());
  tool = new AdjustTool();
  snap = new CSnap(*store, o ? o->snapOptions : noSnap);
  presetLib = OpenShingleLibrary(store, o ? &o->lib2008 : nullptr);
  shapeLib = OpenShingleLibrary(store, o ? &o->lib1108 : nullptr);
  roof = Own(new ShingleRoof(*store, presetLib, shapeLib, tool));
  // Taken after the roof that holds them: they go after it.
  Own(tool);
  Own(snap);
  Own(shapeLib);
  Own(presetLib);
  roof->ImportPresetChecked();
  tool->FocusOptTags();
  test = 1;
}

st_ShinglesData::~st_ShinglesData() {
  // The panel's slots name this record's objects: a late callback must find none.
  if (glv.other[0] == static_cast<_ParamObj*>(roof)) glv.other[0] = nullptr;
}

BTool* st_ShinglesData::ToolM() { return tool; }

void st_ShinglesData::ReadStores(st_MeshEditOp* op) {
  store->AddLwMesh(1, LW_FACE, SnapLayers(), op);
  roof->AllocVolumesUV(true, false);
  if (lw_scene.object) {
    roof_node.ResetObj();
    roof_node.object = new LwWrap(*lw_scene.object, *roof);
  }
}

void st_ShinglesData::Compute(st_MeshEditOp*) { BuildShingleRoof(*this); }

void st_ShinglesData::DrawMore(Viewport&) {
  if (WrapLibShape(*presetLib) && roof_node.object) store->WriteMat(*roof_node.object);
}

void BuildShingleRoof(st_ShinglesData& d) {
  ShingleRoof& roof = *d.roof;
  // A preset whose shapes did not all read was named as damaged: the scene stays as it was.
  if (roof.IsEmpty() || !d.tool->active || !WrapLibShape(*d.presetLib) || !roof.ListShapesRead()) return;
  // The sum runs over all volumes together: 1024 polygons still build, 1025 stop with the message.
  // The other tests come first, so a tool not yet armed shows no message.
  if (RoofPolygonCount(roof) > SHINGLE_TOOL_MAX_POLYGONS) {
    sys.ObjDefer()->MessageError("Roof Error!", "Too many roof polygons!");
    return;
  }
  if (!lw_wrap.object) return;
  d.store->BuildBegin(*lw_wrap.object);
  Polys mesh(*d.store);
  RoofShapes shapes(&roof);
  const LwScene* s = lw_scene.object;
  const Viewport* view = s ? s->event.view.Obj() : nullptr;
  // With no scene or no event viewport, a default frame orients the shingles.
  const CSys<double> frame = view ? view->CSysC() : CSys<double>();
  roof.BuildShingles(mesh, frame, *roof.shinglePreset, shapes, kShingleTolerance, nullptr);
  d.store->WritePolys(mesh.pols, mesh.uvMaps, nullptr);
}

int Downshingle(void* inst, st_LWToolEvent* event) {
  LwTool::Down(inst, event);
  st_ShinglesData& d = ShinglesRec(inst);
  d.test = 1;
  d.redraw = 1;
  return 1;
}

const char* Buildshingle(void* inst, st_MeshEditOp* op) {
  st_ShinglesData& d = ShinglesRec(inst);
  if (op && op->state && d.store->CheckDirty()) {
    // A read appends to the volumes: the stale ones would stay beside the new.
    d.roof->ResetGeom();
    d.ReadStores(op);
  }
  // Stands outside the re-read, so a build on an unchanged mesh still lays shingles from the
  // volumes already held.
  if (op && op->state) d.Compute(op);
  d.test = 0;
  return nullptr;
}

void Endshingle(void* inst, int) {
  st_ShinglesData& d = ShinglesRec(inst);
  d.roof->ResetGeom();
  d.store->Reset(true);
  d.tool->Reset();
  d.test = 1;
}

int Activate_w_ShinglesTool(int version, HostGlobalFunc global, void* local, void*) {
  // The shared activation goes first, and its failure returns before the record is touched; the
  // tool's own build and end callbacks are then put into it.
  const int r = ActivateLwTool<st_ShinglesData>(version, global, local, PanelShingle);
  if (r != 0) return r;
  auto* record = static_cast<st_LWMeshEditTool*>(local);
  record->build = Buildshingle;
  record->end = Endshingle;
  LwTool::ClearMouseSlots(local, Downshingle, nullptr);
  return 0;
}
