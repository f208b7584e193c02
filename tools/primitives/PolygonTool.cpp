/*
 * Turns the point chain of a NetTool into one polygon in the edited layer, welded on request to
 * the faces it touches. ReadStores fills the snap store, the layer's store and the face set. Each
 * build then exports the chain into the file-wide chain array, assembles the new face with copies
 * of the touched ones in a temporary set, writes that set and removes the faces it replaces.
 * DrawMore reads the same array, so it shows what the last build exported. The panel functions
 * change option tags or the tool's current point and finish in LwTool::PanelSet.
 */
#include "tools/primitives/PolygonTool.h"

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/RectangleTool.h"
#include "view/Viewport.h"

// BuildPolygon refills this array and DrawMore reads it later, so its points must outlive the
// build.
VectorArray<Vec3<double>, double> chain;

namespace polygon_tool_detail {

using namespace chain_panel;

// The caller's def counts only when the tag is missing: "Join" and "Align to view" then fall back
// to 1, the display switches to 0.
int PolInt(int i, int def) {
  const Tag* t = PolOptTag(i);
  return t ? t->Int() : def;
}

st_PolygonData& PolygonOf(void* inst) { return *static_cast<st_PolygonData*>(inst); }

// The end of the polygon tool keeps the engine's snap object and the stored work plane.
void PolygonEnd(void* inst, int) {
  st_PolygonData& d = PolygonOf(inst);
  // The face set and the snap geometry are emptied before the stores they were read from.
  d.polys->Reset();
  d.snap->ResetGeom();
  d.snapIn->Reset(true);
  d.out->Reset(true);
  d.tool->Reset();
  SaveOptions(options, g_opt);
  d.test = 1;
}

}  // namespace polygon_tool_detail

st_PolygonData::st_PolygonData() {
  OPTIONS* o = options.object;
  // Both stores come first because the face set and the snap engine are constructed on references
  // to them.
  out = new LwElements();
  snapIn = new LwElements();
  polys = new Polys(*out);
  // Static storage lets this fallback outlive the constructor, so the engine can be given a
  // reference to it when there are no options.
  static SNAP_OPTIONS noSnap{};
  snap = new CSnap(*snapIn, o ? o->snapOptions : noSnap);
  tool = new NetTool();
  ec_NetMode plain;
  plain.value = 0;
  tool->IniMode(plain);
  test = 1;
}

st_PolygonData::~st_PolygonData() {
  delete out;
  delete snapIn;
  delete polys;
  delete snap;
  delete tool;
}

BTool* st_PolygonData::ToolM() { return tool; }

void st_PolygonData::ReadStores(st_MeshEditOp* op) {
  // Both stores are filled before anything derived from them: the snap topology comes from snapIn
  // and the faces come from out.
  snapIn->AddLwMesh(0, 0, SnapLayers(), op);
  out->AddLwMesh(1, 0, 0, op);
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
  // The set's read appends: an edit kept since would leave its removed faces behind.
  polys->Reset();
  polys->AddFromElem(true, true, false, false);
}

void st_PolygonData::Compute(st_MeshEditOp* op) { BuildPolygon(*this, op); }

void st_PolygonData::DrawMore(Viewport& viewport) {
  using namespace polygon_tool_detail;
  // Two points make no face, and the build returns before writing one, so the segment between them
  // is drawn here instead.
  if (chain.count == 2) viewport.DRAW_LINE(chain[0], chain[1], 0);
  const LwScene* s = lw_scene.object;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, PolInt(PolObjOpt::TAG_SHOW_DIST, 0) != 0,
                    PolInt(PolObjOpt::TAG_SHOW_ANG, 0) != 0, false, PolInt(PolObjOpt::TAG_SHOW_ID, 0) != 0, false);
}

void BuildPolygon(st_PolygonData& d, st_MeshEditOp*) {
  using namespace polygon_tool_detail;
  // Emptied before the first return below, so that a build without a chain in progress leaves no
  // points of the previous polygon for DrawMore.
  chain.count = 0;
  // Cleared ahead of the early return, so a build that makes no face also ends with test at 0.
  d.test = 0;
  NetTool& tool = *d.tool;
  // The tests run in this order: the chain is exported only from a tool in progress, and its
  // length is known only afterwards. A chain of two points returns here but stays in the array for
  // DrawMore.
  if (!tool.IsPhased() || !tool.ExportChain(chain, nullptr, nullptr, nullptr) || chain.count < 3 || !lw_wrap.object)
    return;
  Polys& layer = *d.polys;
  const double t = BuildTolerance();
  const bool join = PolInt(PolObjOpt::TAG_JOIN, 1) != 0;
  // Without a weld the touching faces stay as they are in the host: a rewrite would give them new
  // ids and lose their other tags, maps and selection.
  DynamicArray<int> overlap;
  if (join) {
    // Faces are picked by box, not by real contact. The points (0,0,0), (2,0,0) and (2,1,0) give a
    // box of 2 by 1, so a small layer face near (0.2,0.9,0) is picked and rewritten too, although
    // it lies outside the triangle.
    BBox<double> box;
    for (int i = 0; i < chain.count; ++i) box.AddPnt(chain[i]);
    layer.CalculateOverlapPolI(overlap, box, t);
  }
  // The temporary set starts with the layer's own points, UVs and topology, so the touched faces
  // are added to a set that already holds the points they use. Without a weld overlap is empty and
  // the new face is the only one in it.
  Polys made(*d.out);
  made.pnts.pnts = layer.pnts.pnts;
  made.pnts.uvs = layer.pnts.uvs;
  made.pnts.topos = layer.pnts.topos;
  made.uvMaps.Unify(layer.uvMaps, 0);
  made.AddPolysEqualPntsUV(layer, overlap);
  Pol* face = new Pol(made.pnts, chain);
  const Tag* colour = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
  // A missing colour tag gives -1.
  face->sketch = colour ? colour->Int() : -1;
  made.pols.AddOwned(face, 1);
  // The weld has to come after the new face is added, or there would be only the layer's copies to
  // join.
  if (join) made.Join(t);
  // Only faces with a negative elem are turned, because they have no host element yet. Copies of
  // layer faces, with elem 0 or more, keep the direction they had. Without a view nothing is
  // turned.
  if (PolInt(PolObjOpt::TAG_ALIGN, 1) != 0) {
    const LwScene* s = lw_scene.object;
    const Viewport* vp = s ? s->event.view.Obj() : nullptr;
    // The join may have replaced the face: every face made here faces the view.
    if (vp)
      for (int i = 0; i < made.pols.count; ++i)
        if (Pol* p = made.pols.items[i]; p && p->elem < 0) p->AlignPol(vp->CSysC().K);
  }
  d.out->BuildBegin(*lw_wrap.object);
  // Written before the removal: a rewritten face takes its surface from the face it replaces.
  d.out->WritePolys(made.pols, made.uvMaps, nullptr);
  // The indices in overlap count the faces of layer, not those of made, so the host ids to remove
  // are read from layer. A face with a negative elem has no host element to remove.
  for (int k = 0; k < overlap.count; ++k)
    if (const Pol* p = layer.pols.items[overlap.items[k]]; p && p->elem >= 0) d.out->Remove(p->elem);
}

int Activate_w_PolygonTool(int version, HostGlobalFunc global, void* local, void*) {
  using namespace polygon_tool_detail;
  const int r = ActivateLwTool<st_PolygonData>(version, global, local, PanelPolygon);
  // Installed after the shared activation, so that it replaces whatever end callback that set, and
  // only when activation succeeded.
  if (r == 0) static_cast<st_LWMeshEditTool*>(local)->end = PolygonEnd;
  return r;
}

// ---- the numeric panel ----

namespace polygon_tool_detail {

enum : unsigned long {
  ID_POL_SKETCH_COLOR = 0x8400,
  ID_POL_JOIN = 0x8001,
  ID_POL_ALIGN = 0x8002,
  ID_POL_DELETE_LAST = 0x8004,
  ID_POL_POINT = 0x8006,
  ID_POL_POSITION = 0x8005,
  ID_POL_SHOW_DIST = 0x8010,
  ID_POL_SHOW_ANG = 0x8011,
  ID_POL_SHOW_ID = 0x8012,
};

const st_XPControl kPolygonControls[] = {
    {ID_POL_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ID_POL_JOIN, "Join", "iBoolean"},
    {ID_POL_ALIGN, "Align to view", "iBoolean"},
    {ID_POL_DELETE_LAST, "Delete last", "vButton"},
    {ID_POL_POINT, "Point", "integer"},
    {ID_POL_POSITION, "Position", "distance3"},
    {ID_POL_SHOW_DIST, "Show Distance", "iBoolean"},
    {ID_POL_SHOW_ANG, "Show Angle", "iBoolean"},
    {ID_POL_SHOW_ID, "show point indexes", "iBoolean"},
    {0, nullptr, nullptr},
};
// Each control above needs a row here with the same id. The switches and the popup are declared as
// integers, which is why GetPolP must return int pointers for them. The zero row ends the table.
const st_XPData kPolygonData[] = {
    {ID_POL_SKETCH_COLOR, "Sketch Color", "integer"},
    {ID_POL_JOIN, "Join", "integer"},
    {ID_POL_ALIGN, "Align to view", "integer"},
    {ID_POL_DELETE_LAST, "Delete last", "integer"},
    {ID_POL_POINT, "Point", "integer"},
    {ID_POL_POSITION, "Position", "distance3"},
    {ID_POL_SHOW_DIST, "Show Distance", "integer"},
    {ID_POL_SHOW_ANG, "Show Angle", "integer"},
    {ID_POL_SHOW_ID, "show point indexes", "integer"},
    {0, nullptr, nullptr},
};

// The option switch a control shows; -1 for none.
int PolSwitchOf(unsigned long id) {
  switch (id) {
    case ID_POL_JOIN: return PolObjOpt::TAG_JOIN;
    case ID_POL_ALIGN: return PolObjOpt::TAG_ALIGN;
    case ID_POL_SHOW_DIST: return PolObjOpt::TAG_SHOW_DIST;
    case ID_POL_SHOW_ANG: return PolObjOpt::TAG_SHOW_ANG;
    case ID_POL_SHOW_ID: return PolObjOpt::TAG_SHOW_ID;
    default: return -1;
  }
}

}  // namespace polygon_tool_detail

// Returns pointers to the live values and not copies. The point index belongs to the tool, so
// changing it goes through ChangeIndex in SetPolygon and not through this pointer.
void* GetPolP(void* inst, unsigned long id) {
  using namespace polygon_tool_detail;
  NetTool& tool = *PolygonOf(inst).tool;
  if (const int s = PolSwitchOf(id); s >= 0) return TagIntP(PolOptTag(s));
  switch (id) {
    case ID_POL_SKETCH_COLOR: return TagIntP(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case ID_POL_POINT: return const_cast<int*>(tool.ChainI_MP());
    case ID_POL_POSITION: return HandlePosition(tool);
    default: return nullptr;
  }
}

// An unknown id returns HS_XPRC_NONE without reaching PanelSet. For the integer controls a null
// value stores nothing, yet the call still ends in PanelSet.
int SetPolygon(void* inst, unsigned long id, void* value) {
  using namespace polygon_tool_detail;
  NetTool& tool = *PolygonOf(inst).tool;
  const int* v = static_cast<const int*>(value);
  if (const int s = PolSwitchOf(id); s >= 0) {
    if (int* p = TagIntP(PolOptTag(s)); p && v) *p = *v;
  } else if (id == ID_POL_SKETCH_COLOR) {
    if (v) TagStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(*v, kSketchColorCount));
  } else if (id == ID_POL_POINT) {
    if (v) tool.ChangeIndex(*v);
  } else if (id == ID_POL_POSITION) {
    SetHandlePosition(tool, value);
  } else {
    return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

void BtnPolygonUndoClickFunc(LWXPanelID panel, int) {
  using namespace polygon_tool_detail;
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // A missing panel service, panel or stored record gives null, and the click then has no effect.
  auto* d = xp && xp->getData && panel ? static_cast<st_PolygonData*>(xp->getData(panel, ID_POL_DELETE_LAST)) : nullptr;
  if (!d) return;
  d->tool->DeleteLast();
  // The button does not pass through SetPolygon and its PanelSet, so test is raised here by hand.
  d->test = 1;
}

LWXPanelID PanelPolygon(void* inst) {
  using namespace polygon_tool_detail;
  // The hint list is one flat array of integers, so the callback and the item table are converted
  // to uintptr_t to fit beside the ids.
  const auto w = [](auto v) { return uintptr_t(v); };
  const uintptr_t hints[] = {HS_XPH_BUTTON,  ID_POL_DELETE_LAST,  w(&BtnPolygonUndoClickFunc),
                             HS_XPH_ITEMS,   ID_POL_SKETCH_COLOR, w(SketchItems()),
                             0,              HS_XPH_DIVIDER,      ID_POL_SKETCH_COLOR,
                             0,              HS_XPH_DIVIDER,      ID_POL_DELETE_LAST,
                             0,              HS_XPH_DIVIDER,      ID_POL_POSITION,
                             0,              0};
  LWXPanelID panel = LwTool::MakePanel(kPolygonControls, kPolygonData, hints, GetPolP, SetPolygon);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // The button callback receives only the panel, so the record is stored under the button's id for
  // it to read back.
  if (panel && xp && xp->setData) xp->setData(panel, ID_POL_DELETE_LAST, inst);
  return panel;
}
