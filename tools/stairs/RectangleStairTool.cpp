/*
 * Builds a straight stair live while the user drags a rectangle in the host. The record's
 * constructor ties a rectangle input to the options, ReadStores loads the layer for snapping, and
 * Compute rebuilds the whole stair from the input's current state. The same element store is read
 * for snapping and later receives the stair, with BuildBegin called between the two uses. The test
 * field is 1 after construction and 0 after a build.
 */
#include "tools/stairs/RectangleStairTool.h"

#include "cells/Tag.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/LwViewport.h"

namespace rect_stair_tool {

Tag* StairsTag(int i) {
  StairsOpt* s = StairOptCell<StairsOpt>("Stairs");
  return s ? s->TagAt(i) : nullptr;
}

StepsOpt* OptSteps() { return StairOptCell<StepsOpt>("Steps"); }

}  // namespace rect_stair_tool

st_RectangleStairData::st_RectangleStairData() {
  tool = Own(new RectTool());
  if (Tag* mode = rect_stair_tool::StairsTag(StairsOpt::TAG_RECT_MODE)) tool->IniModeSize(*mode, false);
  if (Tag* size = Opt::OptTag(Opt::TAG_RECT_SIZE)) tool->SetSize(*size);
  // The input's type, height and orientation follow the options. A tag missing on either side
  // drops only its own link.
  const struct {
    int mine, theirs;
  } links[] = {{CsTool::TAG_DEPTH_TYPE, StairsOpt::TAG_HEIGHT_TYPE},
               {CsTool::TAG_DEPTH, StairsOpt::TAG_HEIGHT},
               {CsTool::TAG_ORIENT_HV, StairsOpt::TAG_ORIENT_HV}};
  for (const auto& l : links)
    if (Tag* mine = tool->TagAt(l.mine))
      if (Tag* theirs = rect_stair_tool::StairsTag(l.theirs)) mine->ConnectOptRecur(*theirs);
  StepsOpt* steps = rect_stair_tool::OptSteps();
  if (Tag* snapOn = rect_stair_tool::StairsTag(StairsOpt::TAG_SNAP))
    if (Tag* depth = steps ? steps->TagAt(StepsOpt::TAG_STEP_DEPTH) : nullptr)
      tool->SetStepSnap(*snapOn, *depth, Vec2<int>(4, 1));
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  // The shared "Steps" record is given this input as its tool, so the options refer to the most
  // recently created record's input.
  if (steps) steps->tool = static_cast<const Cell*>(tool);
  tool->FocusOptTags();
  test = 1;
}

BTool* st_RectangleStairData::ToolM() { return tool; }

LwViewport& st_RectangleStairData::DownViewportM() {
  // Being static, the viewport is shared by all records of this server and outlives each of them.
  static LwViewport down_viewport;
  return down_viewport;
}

void st_RectangleStairData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
  // The engine's former geometry is dropped before topology is made from the freshly read layer.
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
}

void st_RectangleStairData::Compute(st_MeshEditOp* op) { BuildRectangleStair(*this, op); }

void st_RectangleStairData::DrawMore(Viewport& viewport) {
  const Tag* dim = rect_stair_tool::StairsTag(StairsOpt::TAG_RECT_SHOW_DIM);
  tool->DrawHelpers(viewport, false, dim && dim->Int() != 0);
}

void BuildRectangleStair(st_RectangleStairData& d, st_MeshEditOp*) {
  RectTool& tool = *d.tool;
  const double t = BuildTolerance();
  RectToolSize* size = tool.SizeRec();
  Tag* stepsTag = StairOptChild("Steps");
  RailingOpt* railing = StairOptCell<RailingOpt>("Railing");
  Tag* depth = tool.TagAt(CsTool::TAG_DEPTH);
  CSys<double> cs;
  // Pointers are tested before they are used, and the frame is computed last, once everything else
  // has passed, because the call also fills cs.
  if (size && stepsTag && depth && railing && tool.X() > t &&
      tool.Y() > t && tool.IsPhased() && tool.CalcToolCSys(cs)) {
    tool.Refresh();
    if (lw_wrap.object) d.elements->BuildBegin(*lw_wrap.object);
    Stair stair(*d.elements, *stepsTag);
    // The sizes are positive after the checks above, so direction is applied here: a width of 4
    // with sign -1 reaches AllocRectangle as -4.
    const double signX = RectTool::TagNumber(size->TagAt(RectToolSize::TAG_SIGN_X));
    const double signY = RectTool::TagNumber(size->TagAt(RectToolSize::TAG_SIGN_Y));
    const Tag* mode = tool.TagAt(RectTool::TAG_MODE);
    const Tag* orient = tool.TagAt(CsTool::TAG_ORIENT_HV);
    stair.AllocRectangle(mode ? mode->Int() : 0, orient ? orient->Int() : 0, tool.X() * signX, tool.Y() * signY,
                         RectTool::TagNumber(depth), &cs);
    OPTIONS* o = options.object;
    stair.uvOptions = o ? &o->uv656 : nullptr;
    // True while the handle in use is the depth handle. The first test matters when neither handle
    // exists, as two nulls would otherwise compare equal.
    const bool fromHeight = tool.depthHnd.object && tool.hnd.Obj() == tool.depthHnd.object;
    stair.BuildStair(fromHeight, *depth, 1, *railing, t);
    d.elements->WriteCurs(stair.curs.curves, *stair.curs.points, nullptr);
    const double t2 = BuildTolerance();
    // Surfaces are made flat first, since the next step turns only flat surfaces into polygons.
    stair.polys.NSurfToFSurf(t2);
    stair.polys.FSurfToPolys();
    const StepsOpt* steps = stair.Steps();
    // Reduction needs the finished polygons and has to happen before they are written.
    if (steps && steps->Int(StepsOpt::TAG_REDUCE) != 0) stair.polys.ReducePolysUV(true, true, 0.001);
    d.elements->WritePolys(stair.polys.pols, stair.polys.uvMaps, nullptr);
    d.elements->WriteSurfaces(stair.polys.surfs, stair.polys.pnts);
  }
  // Reset on every path, also when the rectangle was not ready.
  d.test = 0;
}

int Activate_w_RectangleStairTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RectangleStairData>(version, global, local, PanelRectangleStair);
}
