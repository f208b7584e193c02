/*
 * Connects the host's tool callbacks to one st_FloorData record. A press sets active and keeps the
 * starting offset and thickness, a move writes new values into the option tags, and the next build
 * reads those tags to compute the slab. The build leaves its outline in the floor object, where
 * the draw callback finds it. Presses alone do not ask for a rebuild: moves, events and the end
 * set test to 1, and a completed build sets it to 0.
 */
#include "tools/architecture/FloorTool.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/AutoBool_cur.h"
#include "view/LwViewport.h"

namespace floor_tool_detail {

st_FloorData& FloorOf(void* inst) { return *static_cast<st_FloorData*>(inst); }

// Gives 0 when the tag holds no double cell, so a build then runs with no offset or no thickness.
double FloorOptNumber(int i) {
  const Tag* t = FloorOptTag(i);
  const DblCell* c = TagValueAs<DblCell>(t);
  return c ? c->value : 0.0;
}

int FloorOptInt(int i) {
  const Tag* t = FloorOptTag(i);
  return t ? t->Int() : 0;
}

// Reads the general options, not the floor's own, and lets the caller choose the fallback:
// BuildFloor passes 0 for the surface type and -1 for the sketch colour.
int OptInt(int i, int fallback) {
  const Tag* t = Opt::OptTag(i);
  return t ? t->Int() : fallback;
}

// The tag marked changed, then the value stored.
void StoreFloorNumber(int i, double v) {
  Tag* t = FloorOptTag(i);
  DblCell* c = TagValueAs<DblCell>(t);
  if (!c) return;
  t->Dirty();
  c->value = v;
}

}  // namespace floor_tool_detail

// The source and the floor are both made over the store, so it has to exist first, and ResetFloor
// needs all three.
st_FloorData::st_FloorData() {
  elements = new LwElements();
  source = new GObj(*elements);
  floor = new FloorObj(*elements);
  ResetFloor(*this);
  floor->FocusOptTags();
  test = 1;
}

st_FloorData::~st_FloorData() {
  delete elements;
  delete source;
  delete floor;
}

void ResetFloor(st_FloorData& d) {
  d.active = 0;
  d.elements->Reset(true);
  d.source->ResetGeom();
  d.floor->ResetGeom();
}

int DownFloor(void* inst, st_LWToolEvent* event) {
  using namespace floor_tool_detail;
  st_FloorData& d = FloorOf(inst);
  LwTool::Down(inst, event);
  // Only the first press after a reset fixes the up axis. Later presses keep it, so a drag begun
  // in another view still edits the same floor.
  if (!d.active) {
    d.active = 1;
    d.groundAxis = EventGroundAxis();
  }
  d.pressOffset = FloorOptNumber(FloorObjOpt::TAG_OFFSET);
  d.pressThickness = FloorOptNumber(FloorObjOpt::TAG_THICKNESS);
  return 1;
}

void MoveFloor(void* inst, st_LWToolEvent* event) {
  using namespace floor_tool_detail;
  st_FloorData& d = FloorOf(inst);
  if (!d.active || !event) return;
  // The drag is added to the value held at the press, not to the current one, so successive events
  // do not pile up: 0.2 with dragDx 0.05 gives 0.25. Thickness subtracts dragDy, so 0.1 with 0.03
  // gives 0.07. A locked axis leaves its value alone.
  if (!(event->flags & HS_TOOLF_LOCKX)) StoreFloorNumber(FloorObjOpt::TAG_OFFSET, d.pressOffset + event->dragDx);
  if (!(event->flags & HS_TOOLF_LOCKY))
    StoreFloorNumber(FloorObjOpt::TAG_THICKNESS, d.pressThickness - event->dragDy);
  d.redraw = 3;
  d.test = 1;
}

void DrawFloor(void* inst, st_LWWireDrawAccess* access) {
  st_FloorData& d = floor_tool_detail::FloorOf(inst);
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  if (d.active) {
    Curs& outline = d.floor->curs;
    for (int i = 0; i < outline.curves.count; ++i)
      if (outline.curves.items[i]) vp.DRAW_CUR(outline.C(i).segs, true, 1);
  }
  d.redraw = 0;
}

void EventFloor(void* inst, int code) {
  st_FloorData& d = floor_tool_detail::FloorOf(inst);
  // Code 0 counts only while active, codes 1 and 2 always reset, and others are ignored.
  if (!((code == 0 && d.active) || code == 1 || code == 2)) return;
  d.test = 1;
  ResetFloor(d);
  d.redraw = 3;
}

const char* BuildFloor(void* inst, st_MeshEditOp* op) {
  using namespace floor_tool_detail;
  st_FloorData& d = FloorOf(inst);
  if (!d.active || !op || !op->state) return nullptr;
  // The topology is made from what the store has just read, so it must follow the read.
  if (d.elements->CheckDirty()) {
    d.elements->AddLwMesh(1, 0, LwToolData::SnapLayers(), op);
    d.source->AllocObjectTopo(true);
  }
  const GObj& s = *d.source;
  if ((s.curs.curves.count > 0 || s.polys.pols.count > 0 || s.polys.surfs.count > 0) && lw_wrap.object) {
    d.elements->BuildBegin(*lw_wrap.object);
    CSys<double> plane;
    plane.AllocPAxisLeft(d.groundAxis);
    // AllocFloor expects empty geometry, and the floor may still hold the previous build's outline
    // and slabs.
    d.floor->ResetGeom();
    const double t = BuildTolerance();
    static st_UV_OPTIONS noUv{};
    OPTIONS* o = options.object;
    ec_FloorMode mode;
    mode.value = FloorOptInt(FloorObjOpt::TAG_MODE);
    const Tag* freeze = Opt::OptTag(Opt::TAG_FREEZE_ERR);
    const DblCell* f = TagValueAs<DblCell>(freeze);
    d.floor->AllocFloor(*d.source, OptInt(Opt::TAG_POLYGONS_NURBS, 0), mode, FloorOptInt(FloorObjOpt::TAG_REDUCE),
                        FloorOptInt(FloorObjOpt::TAG_SLABS), FloorOptNumber(FloorObjOpt::TAG_OFFSET),
                        FloorOptInt(FloorObjOpt::TAG_MODE_2D3D), FloorOptNumber(FloorObjOpt::TAG_THICKNESS),
                        f ? f->value : Opt::FreezeErr(), o ? o->d480 : 0.05, t, plane, get_active_UVmap_name(),
                        o ? o->uv1888 : noUv);
    d.floor->polys.SetSketchColor(OptInt(Opt::TAG_SKETCH_COLOR, -1));
    d.elements->WritePolys(d.floor->polys.pols, d.floor->polys.uvMaps, nullptr);
    d.elements->WriteSurfaces(d.floor->polys.surfs, d.floor->polys.pnts);
  }
  d.test = 0;
  return nullptr;
}

void EndFloor(void* inst, int) {
  st_FloorData& d = floor_tool_detail::FloorOf(inst);
  ResetFloor(d);
  SaveOptions(options, g_opt);
  d.test = 1;
}

int Activate_w_FloorTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_FloorData>(version, global, local, PanelFloor);
  // On failure the record is left as it is; the callbacks below replace the framework's only after
  // it has filled them in.
  if (r != 0) return r;
  st_LWMeshEditTool& record = *static_cast<st_LWMeshEditTool*>(local);
  record.build = BuildFloor;
  record.end = EndFloor;
  if (st_LWToolFuncs* f = record.tools) {
    f->draw = DrawFloor;
    f->down = DownFloor;
    f->move = MoveFloor;
    f->event = EventFloor;
    f->count = nullptr;
    f->handle = nullptr;
    f->start = nullptr;
    f->adjust = nullptr;
    f->up = nullptr;
  }
  return 0;
}
