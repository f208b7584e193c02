/*
 * Connects the circle input to the sphere generator for interactive modelling. The record's
 * constructor binds the input to the options, and Compute passes each edit to BuildSphere. That
 * function generates the sphere from the input and the options, then leaves placement and booleans
 * to DrawPrimPol.
 */
#include "tools/primitives/SphereTool.h"

#include "cells/Tag.h"
#include "document/PrimObj.h"
#include "document/SceneHolders.h"
#include "document/TCirMode.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimOpt.h"

st_SphereData::st_SphereData() {
  // The input has to exist first, since the mode and boolean setup below both use it.
  input = tool = Own(new CircTool());
  if (Tag* mode = SphOptTag(SphObjOpt::TAG_MODE)) tool->IniMode(*mode, false);
  InitPrimPolBoolean(boolean, *tool, false);
  tool->FocusOptTags();
  test = 1;
}

void st_SphereData::Compute(st_MeshEditOp* op) { BuildSphere(*this, op); }

void st_SphereData::DrawMore(Viewport& viewport) {
  const Tag* showRad = SphOptTag(SphObjOpt::TAG_SHOW_RAD);
  tool->DrawHelpers(viewport, false, showRad && showRad->Int() != 0);
}

void BuildSphere(st_SphereData& d, st_MeshEditOp*) {
  d.boolean.RefreshButtons(d.layer, PrimPolGeometry() == 0);
  CircTool& tool = *d.tool;
  CSys<double> cs;
  // Without a phased input and a valid coordinate system nothing is generated, yet test is still
  // cleared at the end.
  if (tool.IsPhased() && tool.CalcToolCSys(cs)) {
    _PrimObj prim(*d.out);
    // Cleared by the generator: a sphere is never flat.
    prim.flat = true;
    if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
    tool.Refresh();
    ec_PolysType type;
    type.value = PrimPolGeometry();
    ec_TCirMode mode;
    // Mode and sides come from the options, each falling back to 0 when its tag is missing.
    const Tag* m = SphOptTag(SphObjOpt::TAG_MODE);
    mode.value = m ? m->Int() : 0;
    const double radiusB = tool.RadiusB();
    const Tag* sides = SphOptTag(SphObjOpt::TAG_SIDES);
    prim.AllocSphere(type, mode, tool.RadiusA(), &radiusB, RectTool::TagNumber(tool.TagAt(CsTool::TAG_DEPTH)),
                     sides ? sides->Int() : 0, PrimPolSketchColor(), get_active_UVmap_name(), PrimPolUv());
    DrawPrimPol(prim, cs, false, tool, *d.layer, 1.0, 0, nullptr);
  }
  d.test = 0;
}

int Activate_w_SphereTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_SphereData>(version, global, local, PanelSphere);
}
