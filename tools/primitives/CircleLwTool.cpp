/*
 * Runs the interactive circle tool, which makes one circle or ellipse and combines it with the
 * layer through the curve boolean. A host edit goes through Compute to BuildCircle: the curve is
 * made around the origin, moved into the input's frame and passed to WritePrimCur_boolean.
 * shapeCurs and circ_cuts stay filled after the build, and DrawMore draws the cut marks from them.
 */
#include "tools/primitives/CircleLwTool.h"

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "view/Ucs.h"

// At file scope, so shared by the tool's records: BuildCircle passes it to the boolean and
// DrawMore reads it.
VectorArray<Vec3<double>, double> circ_cuts;

st_CircleData::st_CircleData() {
  cutCurs = new Curs();
  shapeCurs = new Curs();

  tool = Own(new CircTool());
  // The tool goes before the curves.
  Own(cutCurs);
  Own(shapeCurs);
  // A copy, not a link; an options file may hold any value, the input knows four modes.
  if (const Tag* mode = CircOptTag(CircObjOpt::TAG_MODE))
    if (int* mine = tool->TagAt(CircTool::TAG_MODE)->IntDirt()) *mine = WrapIndex(mode->Int(), CircTool::MODE_COUNT);
  Tag* pol = PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN);
  Tag* mode = PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN);
  Tag* ucsPol = PrimOptTag(PrimOpt::TAG_CUR_UCS_POL);
  // Initialize takes references, so it is called only when the three option tags exist.
  if (pol && mode && ucsPol) boolean.Initialize(tool, layer, *pol, *mode, *ucsPol);
  tool->FocusOptTags();
  test = 1;
}

BTool* st_CircleData::ToolM() { return tool; }

void st_CircleData::Compute(st_MeshEditOp* op) { BuildCircle(*this, op); }

void st_CircleData::DrawMore(Viewport& viewport) {
  const Tag* showDim = CylOptTag(CylObjOpt::TAG_SHOW_DIM);
  tool->DrawHelpers(viewport, false, showDim && showDim->Int() != 0);
  if (tool->IsPhased()) DrawPrimCur_boolean_helpers(circ_cuts, *shapeCurs, viewport);
}

void BuildCircle(st_CircleData& d, st_MeshEditOp*) {
  d.boolean.Refresh_curpol_mode(*d.layer);
  d.boolean.RefreshButtons();
  // Emptied so that the curve of the previous edit is neither drawn nor written again.
  d.shapeCurs->Reset();
  CircTool& tool = *d.tool;
  tool.Refresh();
  CSys<double> cs;
  if (tool.CalcToolCSys(cs) && tool.IsPhased()) {
    const Tag* colourTag = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
    const int colour = colourTag ? colourTag->Int() : -1;
    const double rA = tool.RadiusA(), rB = tool.RadiusB();
    // Stays -1 when no curve is made. With rA = 2 and rB = 0 the elliptic mode adds none, while
    // the other modes add a circle of radius 2, as they do not look at rB.
    int index = -1;
    if (tool.Mode() == CircTool::MODE_ELLIPTIC) {
      if (rA > 0 && rB > 0) index = d.shapeCurs->AddEllipse(rA, rB, colour, 1);
    } else if (rA > 0) {
      index = d.shapeCurs->AddCircle(rA, colour, 1);
    }
    if (index != -1 && lw_wrap.object) {
      d.shapeCurs->TransfCurve(cs, index);
      d.out->BuildBegin(*lw_wrap.object);
      tool.Refresh();
      const Ucs* work = tool.WorkUcs();
      const CsArea* area = CsArea::Of(&tool);
      WritePrimCur_boolean(*d.layer, *d.cutCurs, *d.shapeCurs, circ_cuts, cs, work ? work->cs : Ucs::GroundCSys(),
                           area && area->IsPolVal(), Opt::FreezeErr(), PrimCurCopy::All, BuildTolerance());
    }
  }
  d.test = 0;
}

int Activate_w_CircleTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_CircleData>(version, global, local, PanelCircle);
}
