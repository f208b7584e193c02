/*
 * Turns a press on the selection into a roof written back into the layer. The first press after a
 * reset fixes the ground axis and sets started; until then a build does nothing. A build reads the
 * selection into the source object when the store is dirty, computes the roof from it and writes
 * the result through the same store. Source and roof object both stand over that one LwElements,
 * so emptying the store has to go with emptying the source. The callbacks typed on st_RoofSelData
 * are shared, while build and draw here need st_AutoRoofData.
 */
#include "tools/roofs/AutoRoofTool.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "hostsdk/tool.h"
#include "math/CSys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/ChainOutline.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/RoofLimits.h"
#include "tools/roofs/RoofOpt.h"
#include "view/LwViewport.h"

namespace auto_roof_tool_detail {

// The void pointer is read back as LwToolData before the cast down, so the compiler can adjust the
// address if that base does not sit at the start of the object.
st_RoofSelData& RoofSelOf(void* inst) { return *static_cast<st_RoofSelData*>(static_cast<LwToolData*>(inst)); }
st_AutoRoofData& AutoRoofOf(void* inst) { return *static_cast<st_AutoRoofData*>(static_cast<LwToolData*>(inst)); }

}  // namespace auto_roof_tool_detail

st_AutoRoofData::st_AutoRoofData() {
  elements = Own(new LwElements());
  source = Own(new GObj(*elements));
  // The store must exist before the objects built over it, and ResetRoofSel below goes through
  // both elements and source.
  roof = Own(new AutoRoofObj(*elements));
  roof->IniObj();
  ResetRoofSel(*this);
  roof->FocusOptTags();
  test = 1;
}


void ResetRoofSel(st_RoofSelData& d) {
  d.started = 0;
  d.elements->Reset(true);
  d.source->ResetGeom();
}

int DownRoofSel(void* inst, st_LWToolEvent* event) {
  st_RoofSelData& d = auto_roof_tool_detail::RoofSelOf(inst);
  LwTool::Down(inst, event);
  // Later presses keep the first axis, so a press in another view does not turn the roof over. A
  // reset clears started, and the next press reads the axis anew.
  if (!d.started) {
    d.started = 1;
    d.axis = EventGroundAxis();
  }
  d.test = event && (event->flags & HS_TOOLF_ALT) ? 4 : 1;
  return 1;
}

void MoveRoofSel(void* inst, st_LWToolEvent*) {
  st_RoofSelData& d = auto_roof_tool_detail::RoofSelOf(inst);
  d.redraw = 3;
  d.test = 1;
}

void DrawAutoRoof(void* inst, st_LWWireDrawAccess* access) {
  st_AutoRoofData& d = auto_roof_tool_detail::AutoRoofOf(inst);
  DrawChainOutline(d, access, d.started, d.roof->curs);
}

void EventRoofSel(void* inst, int code) {
  st_RoofSelData& d = auto_roof_tool_detail::RoofSelOf(inst);
  ChainOutlineEvent(d, code, d.started, ResetRoofSel);
}

bool BeginRoofSelBuild(st_RoofSelData& d, st_MeshEditOp* op, bool curvesCount) {
  if (!d.started || !op || !op->state) return false;
  if (d.elements->CheckDirty()) {
    d.elements->AddLwMesh(1, 0, LwToolData::SnapLayers(), op);
    d.source->AllocObjectTopo(true);
  }
  const GObj& s = *d.source;
  // One curve without polygons passes with curvesCount and fails without it. On failure the write
  // phase has not begun, so the caller must not write.
  if (!((curvesCount && s.curs.curves.count > 0) || s.polys.pols.count > 0) || !lw_wrap.object) return false;
  d.elements->BuildBegin(*lw_wrap.object);
  return true;
}

const char* BuildAutoRoof(void* inst, st_MeshEditOp* op) {
  st_AutoRoofData& d = auto_roof_tool_detail::AutoRoofOf(inst);
  if (BeginRoofSelBuild(d, op, true)) {
    AutoRoofObj& roof = *d.roof;
    // AllocAutoRoof expects empty geometry, and the roof object still holds the result of the
    // build before.
    roof.ResetGeom();
    CSys<double> ground;
    ground.AllocPAxisLeft(GroundAxisCode(d.axis));
    // A missing slope or step cell gives 0; a missing freeze cell falls back to Opt::FreezeErr().
    const DblCell* slope = roof.Roof() ? TagValueAs<DblCell>(*roof.Roof(), RoofOpt::TAG_SIDE_SLOPE) : nullptr;
    const IntCell* steps = roof.Data() ? TagValueAs<IntCell>(*roof.Data(), AutoRoofObjOpt::TAG_MAX_ITER) : nullptr;
    const DblCell* freeze = TagValueAs<DblCell>(Opt::OptTag(Opt::TAG_FREEZE_ERR));
    if (roof.AllocAutoRoof(*d.source, slope ? slope->value : 0, steps ? steps->value : 0,
                           freeze ? freeze->value : Opt::FreezeErr(), BuildTolerance(), ground)) {
      // Success includes an empty footprint, which shows no error and leaves no roof polygons to
      // write.
      d.elements->WritePolys(roof.polys.pols, roof.polys.uvMaps, nullptr);
      d.elements->WriteSurfaces(roof.polys.surfs, roof.polys.pnts);
    } else {
      ShowRoofError(roof.refusal);
    }
  }
  d.test = 0;
  return nullptr;
}

void EndRoofSel(void* inst, int) {
  st_RoofSelData& d = auto_roof_tool_detail::RoofSelOf(inst);
  ResetRoofSel(d);
  SaveOptions(options, g_opt);
  d.test = 1;
}

int ActivateRoofSelTool(st_LWMeshEditTool& record, const char* (*build)(void*, st_MeshEditOp*),
                        void (*draw)(void*, st_LWWireDrawAccess*)) {
  record.build = build;
  record.end = EndRoofSel;
  if (st_LWToolFuncs* f = record.tools) {
    f->draw = draw;
    f->down = DownRoofSel;
    f->move = MoveRoofSel;
    f->event = EventRoofSel;
    f->count = nullptr;
    f->handle = nullptr;
    f->start = nullptr;
    f->adjust = nullptr;
    f->up = nullptr;
  }
  return 0;
}

int Activate_w_AutoRoof(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_AutoRoofData>(version, global, local, PanelAutoRoof);
  if (r != 0) return r;
  return ActivateRoofSelTool(*static_cast<st_LWMeshEditTool*>(local), BuildAutoRoof, DrawAutoRoof);
}
