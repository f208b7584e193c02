/*
 * Builds the sector or band cut out by an arc input and writes it to the host layer, alone or
 * combined with the selection. The constructor binds input, depth and booleans to the options;
 * each build then reads the input and options afresh, makes the section in the tool's frame and
 * leaves placing and writing to DrawPrimPol.
 */
#include "tools/primitives/ArcSectionTool.h"

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/PrimObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"

st_ArcSectionData::st_ArcSectionData() {
  layer->IniObj();
  // Both pointers name the same object: input is the base record's view of it, tool the typed one
  // used here.
  input = tool = Own(new ArcTool());
  if (Tag* mode = ArcsecOptTag(ArcsecObjOpt::TAG_MODE)) tool->IniMode(*mode, false);
  ConnectToolDepth(*tool);
  InitPrimPolBoolean(boolean, *tool);
  tool->FocusOptTags();
  test = 1;
}

void st_ArcSectionData::Compute(st_MeshEditOp* op) { BuildArcSection(*this, op); }

void st_ArcSectionData::DrawMore(Viewport& viewport) {
  // A missing option counts as off.
  const auto on = [](int i) {
    const Tag* t = ArcsecOptTag(i);
    return t && t->Int() != 0;
  };
  tool->DrawHelpers(viewport, false, on(ArcsecObjOpt::TAG_SHOW_DIM), on(ArcsecObjOpt::TAG_SHOW_ANG));
}

double ArcSectionWidth() {
  const Tag* invert = ArcsecOptTag(ArcsecObjOpt::TAG_INVERT);
  return invert && invert->Int() != 0 ? RectTool::TagNumber(ArcsecOptTag(ArcsecObjOpt::TAG_INV_RAD)) : 0;
}

void BuildArcSection(st_ArcSectionData& d, st_MeshEditOp*) {
  d.boolean.RefreshButtons(d.layer, PrimPolGeometry() == 0);
  ArcTool& tool = *d.tool;
  CSys<double> cs;
  // Without a valid arc or a frame nothing is built, yet test is still cleared below.
  if (tool.IsValidArc() && tool.CalcToolCSys(cs)) {
    _PrimObj prim(*d.out);
    if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
    ec_PolysType type;
    // The same geometry choice decides the button state above and the kind of section made here.
    type.value = PrimPolGeometry();
    const Tag* sides = ArcsecOptTag(ArcsecObjOpt::TAG_SIDES);
    prim.AllocArcSection(type, tool.Radius(), tool.Angle(), ArcSectionWidth(), PrimPolDepth(tool),
                         sides ? sides->Int() : 0, PrimPolSketchColor(), get_active_UVmap_name(), PrimPolUv());
    // The tool frame mirrors without reversing: the reversal turns the faces outward again.
    DrawPrimPol(prim, cs, true, tool, *d.layer, RectTool::TagNumber(Opt::OptTag(Opt::TAG_FREEZE_ERR)), PrimPolReduce(),
                &PrimPolUv());
  }
  d.test = 0;
}

int Activate_w_ArcSectionTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_ArcSectionData>(version, global, local, PanelArcSection);
}
