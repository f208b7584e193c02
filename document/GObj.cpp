/*
 * Fills an object's curves, polygons, groups and volumes from its element store and empties them
 * again. The public allocation calls all funnel into AllocSteps, which appends to what is already
 * held, so a fresh read needs ResetGeom first. Frame queries go through the object's tool or scene
 * node and fall back when either is absent. Drawing adds a dotted link to the parent node.
 */
#include "document/GObj.h"

#include <cstring>

#include "cells/Tag.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/Elements.h"
#include "tools/framework/CsTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Viewport.h"

GObj::GObj(Elements& s) : store(&s), polys(s), groups(curs, -1, 1e-10) { GObj::AllocTags(); }

// The groups refer to this object's own, still empty curves, not to the source's.
GObj::GObj(GObj& source, bool asNew)
    : Choice(NoTags{}), store(source.store), polys(*source.store), groups(curs, -1, 1e-10) {
  polys.Copy(source.polys, asNew);
}

GObj::~GObj() {}

unsigned long long GObj::BaseCellSKeyStat() { return Choice::SKEY; }
unsigned long long GObj::BaseCellSKey() const { return Choice::SKEY; }
unsigned long long GObj::CellSKey() const { return SKEY; }
const char* GObj::CellName() const { return "GObj"; }

void GObj::Refresh() { HCell::Refresh(); }

// Safe to repeat: with no tags both steps run, with one only "UV" is added, with two or more
// nothing happens. The base step comes first because "SetSuggest" must sit at index 0 and "UV" at
// TAG_UV.
void GObj::AllocTags() {
  if (tags.count < 1) Choice::AllocTags();
  if (tags.count >= 2) return;
  UVOpt* uv = new UVOpt();
  Tag* t = AddTag("UV", uv);
  ConnectTagParent(*t);
}

// The kind is checked before the cast, so a missing or unrelated value is left alone.
void GObj::UVDefault() {
  Tag* t = TagAt(TAG_UV);
  Cell* v = t ? t->value.object : nullptr;
  if (v && IsKindOfKey(v->CellSKey(), HCell::SKEY)) static_cast<HCell*>(v)->DefaultTags();
}

void GObj::DefaultTags() {
  UVDefault();
  SetSuggestDefault();
}

int GObj::StatTagFind(const char* name) {
  if (!name) return -1;
  if (std::strcmp(name, "SetSuggest") == 0) return 0;
  if (std::strcmp(name, "UV") == 0) return TAG_UV;
  return -1;
}

void GObj::ResetGeom() {
  volumes.FreeVolumes();
  polys.Reset();
  curs.curves.Reset();
  curs.store.pnts.count = 0;
  curs.store.topos.count = 0;
  curs.store.uvs.count = 0;
  groups.groups.Reset();
  groups.segCurve.count = 0;
}

// With full set, old topology is dropped before the point incidence is built, and edges are
// allocated after it.
void GObj::AllocSteps(bool curves, bool grps, bool polygons, bool uv, bool topology, bool vols, bool full) {
  if (curves) {
    if (curs.curves.count == 0) {
      curs.AllocCurs(*store);
    } else {
      // Reading again appends, as the polygon step does.
      Curs more;
      more.AllocCurs(*store);
      curs.AddCurs(*curs.points, more);
    }
    // Runs after any append, so the groups cover old and new curves alike.
    if (grps) groups.Alloc(curs.CheckAxis(), 1e-10);
  }
  if (polygons) {
    polys.AddFromElem(uv, true, true, true);
    if (topology) {
      for (int i = 0; i < polys.surfs.count; ++i)
        if (polys.surfs.items[i]) polys.surfs.items[i]->ReAllocEdgSeg();
      if (full) polys.ResetTopo();
      polys.topoPol.AllocPntPolI();
      polys.topoSurf.AllocPntSurfI();
      if (full) polys.topoSurf.AllocEdges();
    }
  }
  if (vols) volumes.AllocVolumesUV(*store, uv);
}

// Flags 0x24 read polygons with topology, but without the topology reset and edge allocation the
// bool overload performs.
void GObj::Alloc(ObjAllocFlag f) {
  AllocSteps(f & OBJ_ALLOC_CURS, f & OBJ_ALLOC_GROUPS, f & OBJ_ALLOC_POLYS, f & OBJ_ALLOC_UV, f & OBJ_ALLOC_TOPO,
             f & OBJ_ALLOC_VOLUMES, false);
}

void GObj::Alloc(bool curves, bool grps, bool polygons, bool uv, bool topology, bool vols) {
  AllocSteps(curves, grps, polygons, uv, topology, vols, true);
}

bool GObj::AllocObjectTopo(bool uv) {
  AllocSteps(true, false, true, uv, true, false, true);
  return true;
}

bool GObj::AllocVolumesUV(bool uv, bool curves) {
  AllocSteps(curves, false, false, uv, false, true, false);
  return true;
}

bool GObj::IsEmpty() const {
  return curs.curves.count == 0 && polys.pnts.pnts.count == 0 && polys.pols.count == 0 && polys.surfs.count == 0 &&
         polys.insts.count == 0 && volumes.objects.count == 0;
}

// The base CSysOwner returns 2, so this fails unless a derived class returns 0 and a tool is
// present.
bool GObj::CalcObjCSys(CSys<double>& out) {
  if (CSysOwner() != 0) return false;
  BTool* tool = ToolM();
  return tool && tool->CalcToolCSys(out);
}

bool GObj::SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys mode) {
  if (CSysOwner() != 0 || !IsToolCast<CsTool>()) return false;
  return static_cast<CsTool*>(ToolM())->SyncPlatfCSys(cs, mode);
}

bool GObj::Is2d() const {
  if (!IsToolCast<CsTool>()) return false;
  return static_cast<const CsTool*>(Tool())->DepthType() == 0;
}

// Only a node without a parent uses its platform frame; no node, or a nested one, gets the default
// wrap frame.
CSys<double> GObj::ParentCSys() const {
  Wrap* w = node.Obj();
  if (!w) return Wrap::CalcWrapCSys();
  if (w->ParentSL().Obj()) return Wrap::CalcWrapCSys();
  return w->GetPlatfObjCSys();
}

void GObj::Log(const char* text) {
  curs.Log(text);
  polys.Log(text);
}

void GObj::SetPntsNew() {
  for (int i = 0; i < polys.pnts.pnts.count; ++i) {
    polys.pnts.pnts.items[i].state = 2;
    polys.pnts.pnts.items[i].elemPntI = -1;
  }
}

void GObj::MarkNewElem() {
  polys.ClearElemPol();
  SetPntsNew();
}

// Points and polygons let go of their host elements before the store's input is reset.
void GObj::ResetInElem() {
  MarkNewElem();
  store->ResetIn();
}

// Both boxes are taken in the same frame, so their midpoints can be joined directly: corners at 0
// and 10 give 5. An object without a node or parent draws no link.
void GObj::Draw(Viewport& viewport, Scene& scene) {
  Choice::Draw(viewport, scene);
  Wrap* w = node.Obj();
  SSlave<Wrap> parent = w ? w->ParentSL() : SSlave<Wrap>();
  if (!parent.Obj()) return;
  const CSys<double> cs = Wrap::CalcWrapCSys();
  const BBox<double> a = w->BoxWorld(&cs), b = parent->BoxWorld(&cs);
  viewport.DRAW_LINE_DOT_SCR((a.min + a.max) * 0.5, (b.min + b.max) * 0.5, 10, 0, 2);
}
