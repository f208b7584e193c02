/*
 * Runs the interactive pipe: a chain tool supplies the rail, the shared options supply section and
 * rail kind, and each build sends the result to the host layer. ReadStores refreshes the geometry
 * and its scene wrappers, Compute goes to BuildPipe, and DrawMore shows the chain's guides.
 * BuildPipe first settles the value kind of the chain, then exports it, generates the pipe and
 * draws it with the chosen boolean.
 */
#include "tools/primitives/PipeTool.h"

#include <algorithm>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/DocOpt.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/PipePrim.h"
#include "document/PrimObj.h"
#include "document/SceneHolders.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "mesh/cut/RtBool.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/primitives/PipeObj.h"
#include "view/Ucs.h"

SObject<LwWrap> pipe_node;
SObject<LwWrap> pipe_node_snap;

namespace pipe_tool_detail {

// Reads the shared options; a missing tag counts as 0.
int PipeOptInt(int i) {
  const Tag* t = PipeOptTag(i);
  return t ? t->Int() : 0;
}

}  // namespace pipe_tool_detail

st_PipeData::st_PipeData() {
  // Both pointers name the same chain tool, which is registered with Own once.
  input = tool = Own(new NetTool());
  ec_NetMode plain;
  plain.value = 0;
  tool->IniMode(plain);
  if (Tag* radius = Opt::OptTag(Opt::TAG_PIPE_RADIUS))
    if (Tag* t = tool->TagAt(NetTool::TAG_RADIUS)) t->ConnectOptRecur(*radius);
  const BoolObjOpt* b = TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT));
  Tag* mode = b ? b->TagAt(BoolObjOpt::TAG_BOOL_MODE) : nullptr;
  // The boolean part is set up only when the options hold a boolean mode, and it also receives the
  // pipe's offset tag.
  if (mode) {
    SSlave<Tag> offset;
    offset = PipeOptTag(PipeObjOpt::TAG_OFFSET);
    boolean._Initialize(tool, *mode, offset);
  }
  if (Tag* kind = PipeOptTag(PipeObjOpt::TAG_MODE)) AddPipeModeButtons(*tool, *kind);
  tool->FocusOptTags();
  test = 1;
}

void st_PipeData::ReadStores(st_MeshEditOp* op) {
  // The base read comes first because the wrappers below are built on the layer and snap objects.
  // The old wrappers are dropped even without a scene, so none from an earlier read remains.
  st_PrimPolData::ReadStores(op);
  pipe_node.ResetObj();
  pipe_node_snap.ResetObj();
  if (LwScene* s = lw_scene.object) {
    pipe_node.object = new LwWrap(*s, *layer);
    pipe_node_snap.object = new LwWrap(*s, *snap);
  }
}

void st_PipeData::Compute(st_MeshEditOp* op) { BuildPipe(*this, op); }

void st_PipeData::DrawMore(Viewport& viewport) {
  using namespace pipe_tool_detail;
  const LwScene* s = lw_scene.object;
  const int mode = PipeOptInt(PipeObjOpt::TAG_MODE);
  const int value = mode == 1   ? PipeOptInt(PipeObjOpt::TAG_SHOW_WGHT)
                    : mode == 2 ? PipeOptInt(PipeObjOpt::TAG_SHOW_RAD)
                                : 0;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, PipeOptInt(PipeObjOpt::TAG_SHOW_DIST) != 0,
                    PipeOptInt(PipeObjOpt::TAG_SHOW_ANG) != 0, value != 0, PipeOptInt(PipeObjOpt::TAG_SHOW_ID) != 0,
                    true);
}

void PipeRefreshToolVal(st_PipeData& d) {
  // The value kind is set before the tool's refresh, so that the refresh already sees the change.
  if (Tag* mode = PipeOptTag(PipeObjOpt::TAG_MODE)) PipeSetValKind(*mode, *d.tool);
  d.tool->Refresh();
}

// A stored 0 or -3 gives 1 and a stored 6 stays 6; without an options object the answer is 4.
int PipeRailDivisions() {
  const OPTIONS* o = options.object;
  return o ? std::max(o->i2876, 1) : 4;
}

void BuildPipe(st_PipeData& d, st_MeshEditOp*) {
  using namespace pipe_tool_detail;
  d.boolean.RefreshButtons(d.layer, PrimPolGeometry() == 0);
  // Must precede the export, whose values are weights or radii depending on the rail kind.
  PipeRefreshToolVal(d);
  NetTool& tool = *d.tool;
  bool ends = false;
  const PipeObjOpt* opt = TagValueAs<PipeObjOpt>(Opt::OptTag(Opt::TAG_PIPE));
  const double offset = PipeOffsetOf(opt, ends);
  VectorArray<Vec3<double>, double> rail, normals;
  DynamicArray<double> values;
  // If the chain gives no rail or the host wrapper is absent, nothing is written, yet test still
  // becomes 0 below.
  if (tool.ExportChainOffset(rail, values, normals, offset, ends) && lw_wrap.object) {
    _PrimObj prim(*d.out);
    // A new primitive counts as flat until the generator accepts it.
    prim.flat = true;
    d.out->BuildBegin(*lw_wrap.object);
    ec_PolysType type;
    // The output type follows the options here, while the pipe object always asks for type 0.
    type.value = PrimPolGeometry();
    ec_PipeShape shape;
    // The stored numbers are brought into the range of the 2 shapes and 3 rail kinds before the
    // generator sees them.
    shape.value = WrapIndex(PipeOptInt(PipeObjOpt::TAG_SHAPE_TYPE), 2);
    ec_PipePrim kind;
    kind.value = WrapIndex(PipeOptInt(PipeObjOpt::TAG_MODE), 3);
    prim.AllocPipe(type, shape, RectTool::TagNumber(PipeOptTag(PipeObjOpt::TAG_WIDTH)),
                   PipeOptInt(PipeObjOpt::TAG_SIDES), kind, PipeRailDivisions(), rail, values,
                   Vec3<double>(0, 0, 0), tool.Locked() != 0, PrimPolSketchColor(), get_active_UVmap_name(),
                   PrimPolUv(), BuildTolerance());
    const BoolObjOpt* b = TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT));
    const Ucs* work = tool.WorkUcs();
    // Hands the finished pipe to the layer with the boolean mode and the reduce setting, both 0 if
    // the options are missing. The tool's work plane gives the frame, or the ground plane if it
    // has none.
    prim.Draw(true, RtBoolOf(b ? b->BoolMode() : 0), 1.0, b ? b->Reduce() : 0, d.layer,
              work ? work->cs : Ucs::GroundCSys(), false, BuildTolerance(), nullptr);
  }
  d.test = 0;
}

int Activate_w_PipeTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_PipeData>(version, global, local, PanelPipe);
}
