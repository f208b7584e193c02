#include "tools/edit/ProfileServer.h"

#include "cells/Tag.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/ProfilePreset.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/VectorFrame.h"
#include "tools/library/CShapeLibrary.h"
#include "view/LwViewport.h"

DynamicArray<CSys<double>> draw_csys;

namespace profile_server_detail {

Tag* ProfileOptTag(int i) {
  Opt* opt = g_opt.object;
  ProfileObjOpt* p = opt ? opt->ChildAs<ProfileObjOpt>(Opt::TAG_PROFILE) : nullptr;
  return p ? p->TagAt(i) : nullptr;
}

}  // namespace profile_server_detail

st_ProfileData::st_ProfileData() {
  OPTIONS* o = options.object;
  Opt* opt = g_opt.object;
  store = new LwElements();
  snap = new CSnap(*store, o ? o->snapOptions : NoSnapOptions());
  if (Tag* placement = profile_server_detail::ProfileOptTag(ProfileObjOpt::TAG_PLACEMENT))
    tool = new ProfileTool(*snap, *placement);
  else
    tool = new ProfileTool(*snap);
  lib = new CShapeLibrary();
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  lib->IniElemRootPathNotify(store, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    lib->libTable.Add(&o->lib2560, 16);
    lib->libTable.Add(&o->lib2592, 16);
    lib->ChangeLibIndex_LOCK(o->i2556, true);
  }
  tool->IniPAxisBut();
  tool->FocusOptTags();
  test = 1;
}

// In field order: no later destructor reaches a store.
st_ProfileData::~st_ProfileData() {
  delete store;
  delete snap;
  delete tool;
  delete lib;
}

BTool* st_ProfileData::ToolM() { return tool; }
GObj* st_ProfileData::LayerObj() { return snap; }

bool st_ProfileData::DrawsValues() { return options.object && options.object->i2676 != 0; }

void st_ProfileData::DrawMore(Viewport& viewport) {
  if (!options.object || options.object->i2680 == 0) return;
  for (int i = 0; i < draw_csys.count; ++i) viewport.DRAW_CSYS_XY(draw_csys.items[i], 1, 50);
}

void st_ProfileData::EndMore() { draw_csys.Reset(); }

void st_ProfileData::ReadStores(st_MeshEditOp* op) {
  tool->Reset();
  store->AddLwMesh(0, 0, 0, op);
  snap->Alloc(true, false, true, false, false, false);
  Polys& polys = snap->polys;
  polys.PolysToFSurf(nullptr);
  polys.pols.Reset();
  polys.topoPol.pntPols.Reset();
  polys.uvMaps.Reset();
  Container<GeomPick<double>> picks;
  snap->CalcSelCurSegPics(picks);
  snap->CalcSelSurfEdgPics(picks);
  tool->pickMode = 1;
  tool->ProcessingPicksToZones(picks);
  tool->pickMode = -1;
}

void st_ProfileData::Compute(st_MeshEditOp*) {
  draw_csys.Reset();
  if (tool->zones.count == 0 || lib->files.count == 0) return;
  if (!ProfilePresetM(*lib)) return;
}

int Activate_w_ProfileTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_ProfileData>(version, global, local, nullptr);
  if (r != 0) return r;
  st_LWMeshEditTool* record = static_cast<st_LWMeshEditTool*>(local);
  record->end = [](void* inst, int keep) {
    LwTool::End(inst, keep);
    static_cast<LwToolData*>(inst)->test = 0;
  };
  if (st_LWToolFuncs* f = record->tools) {
    f->draw = [](void* inst, st_LWWireDrawAccess* access) {
      st_ProfileData& d = *static_cast<st_ProfileData*>(inst);
      LwViewport vp;
      vp.RefreshDraw(access, nullptr);
      d.tool->Draw(vp, options.object && options.object->i2672 != 0, d.DrawsValues());
      d.DrawMore(vp);
      d.redraw = 0;
    };
    f->adjust = [](void* inst, st_LWToolEvent* event, int i) {
      return event && (event->flags & HS_TOOLF_ALT) ? i : LwTool::Adjust(inst, event, i);
    };
    f->down = LwTool::Down;
    f->up = [](void* inst, st_LWToolEvent* event) {
      LwTool::Up(inst, event);
      LwToolData& d = *static_cast<LwToolData*>(inst);
      d.test = 1;
      d.redraw = 3;
    };
  }
  return 0;
}
