/*
 * Connects the circle input to the cylinder builders and writes the result to the host layer. The
 * constructor binds the input to the cylinder options and the boolean settings; on each edit
 * Compute calls BuildCylinder, which reads those options afresh, builds into a temporary object
 * over the output store and hands it to WritePrimPol.
 */
#include "tools/primitives/CylinderTool.h"

#include "cells/Tag.h"
#include "document/CylPrim.h"
#include "document/GObj.h"
#include "document/LwGObj.h"
#include "document/SceneHolders.h"
#include "document/TCirMode.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/primitives/CylObj.h"

st_CylinderData::st_CylinderData() {
  // input and tool point to the same object, registered once through Own, so the destructor needs
  // no delete here.
  input = tool = Own(new CircTool());
  if (Tag* mode = CylOptTag(CylObjOpt::TAG_MODE)) tool->IniMode(*mode, false);
  ConnectToolDepth(*tool);
  InitPrimPolBoolean(boolean, *tool);
  tool->FocusOptTags();
  test = 1;
}

void st_CylinderData::Compute(st_MeshEditOp* op) { BuildCylinder(*this, op); }

void st_CylinderData::DrawMore(Viewport& viewport) {
  const Tag* showDim = CylOptTag(CylObjOpt::TAG_SHOW_DIM);
  tool->DrawHelpers(viewport, false, showDim && showDim->Int() != 0);
}

void BuildCylinder(st_CylinderData& d, st_MeshEditOp*) {
  // Done before the phase test, so the boolean buttons follow the geometry type even when no body
  // is built.
  d.boolean.RefreshButtons(d.layer, PrimPolGeometry() == 0);
  CircTool& tool = *d.tool;
  CSys<double> cs;
  if (tool.IsPhased() && tool.CalcToolCSys(cs)) {
    LwGObj obj(*d.out);
    if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
    ec_PolysType type;
    type.value = PrimPolGeometry();
    ec_CylPrim kind;
    const Tag* prim = CylOptTag(CylObjOpt::TAG_PRIM);
    // A missing tag counts as 0, the cylinder, and the stored number is wrapped to the three
    // kinds.
    kind.value = WrapIndex(prim ? prim->Int() : 0, 3);
    ec_TCirMode mode;
    mode.value = tool.Mode();
    const double radiusB = tool.RadiusB();
    const Tag* sides = CylOptTag(CylObjOpt::TAG_SIDES);
    const double offset = RectTool::TagNumber(CylOptTag(CylObjOpt::TAG_OFFSET));
    CylObj::AllocCylinder(obj, type, kind, mode, tool.RadiusA(), &radiusB, PrimPolDepth(tool), offset,
                          sides ? sides->Int() : 0, PrimPolSketchColor(), get_active_UVmap_name(), PrimPolUv());
    // No freeze error: the cylinder's polygons are already flat.
    WritePrimPol(obj, tool, *d.layer, 1.0);
  }
  // Cleared on both paths, with or without a body.
  d.test = 0;
}

int Activate_w_CylinderTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_CylinderData>(version, global, local, PanelCylinder);
}
