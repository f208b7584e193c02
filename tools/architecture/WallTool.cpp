/*
 * Lays a wall along the chain drawn in the interactive tool. The constructor connects the tool's
 * depth, side and width to the shared option tags, so the tool and the options work on the same
 * settings. Each host edit reads the chain and those values back through the tool and builds the
 * wall in the out store, which is then written or combined with the layer's volumes by the boolean
 * mode. The display switches are read from the wall options each time the helpers are drawn.
 */
#include "tools/architecture/WallTool.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/DocOpt.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "mesh/cut/RtBool.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/Wall.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "view/Ucs.h"

namespace {

// A tag that cannot be found counts as off, so callers need no test of their own.
bool WallSwitch(int i) {
  const Tag* t = WallOptTag(i);
  return t && t->Int() != 0;
}

}  // namespace

st_WallPanData::st_WallPanData() {
  tool = Own(new NetTool());
  ec_NetMode mode;
  mode.value = 1;
  tool->IniMode(mode);
  if (Tag* t = tool->TagAt(CsTool::TAG_DEPTH_TYPE))
    if (Tag* opt = PrimOptTag(PrimOpt::TAG_DEPTH_TYPE)) t->ConnectOptRecur(*opt);
  if (Tag* t = tool->TagAt(CsTool::TAG_DEPTH))
    if (Tag* opt = WallOptTag(WallObjOpt::TAG_HEIGHT)) t->ConnectOptRecur(*opt);
  // The tool and its three side buttons share this one tag; without it neither the side nor the
  // buttons are bound.
  Tag* side = WallOptTag(WallObjOpt::TAG_SIDE);
  if (side) tool->SetSide(*side);
  // The width option is a cell and the number sits in its tag 0, so that inner tag is bound, not
  // the cell.
  if (HCell* width = TagValueAs<HCell>(WallOptTag(WallObjOpt::TAG_WIDTH)))
    if (Tag* value = width->TagAt(0)) tool->SetWidth(*value);
  if (side) {
    tool->AddBToolButton(1, 1, 0, 3, NetTool::SIDE_LEFT, "left", *side);
    tool->AddBToolButton(1, 2, 0, 3, NetTool::SIDE_RIGHT, "right", *side);
    tool->AddBToolButton(1, 3, 0, 3, NetTool::SIDE_CENT, "cent", *side);
  }
  if (BoolObjOpt* b = TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT)))
    if (Tag* m = b->TagAt(BoolObjOpt::TAG_BOOL_MODE)) tool->AddBToolButton(2, 3, 0, 0, 0, "bool", *m);
  tool->IniTangent();
  tool->FocusOptTags();
  test = 1;
}

BTool* st_WallPanData::ToolM() { return tool; }

void st_WallPanData::ReadStores(st_MeshEditOp* op) { ReadPrimPolStores(*snapIn, *out, *snap, *layer, op); }

void st_WallPanData::Compute(st_MeshEditOp* op) { BuildWall(*this, op); }

void st_WallPanData::DrawMore(Viewport& viewport) {
  const LwScene* s = lw_scene.object;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, WallSwitch(WallObjOpt::TAG_SHOW_DIST),
                    WallSwitch(WallObjOpt::TAG_SHOW_ANG), false, WallSwitch(WallObjOpt::TAG_SHOW_ID), true);
  if (tool->IsPhased() && WallSwitch(WallObjOpt::TAG_CUST_SURF)) out->WriteMatColours();
}

void BuildWall(st_WallPanData& d, st_MeshEditOp*) {
  // Cleared ahead of the early returns, so an edit that builds nothing also leaves it at 0.
  d.test = 0;
  NetTool& tool = *d.tool;
  tool.Refresh();
  VectorArray<Vec3<double>, double> points, tangents;
  if (!tool.ExportChain(points, nullptr, nullptr, &tangents) || points.count < 2 || !lw_wrap.object) return;
  const double width = tool.Width();
  if (width == 0) return;
  Wall wall(*d.out);
  // A locked chain A, B, C becomes A, B, C, A, which adds the closing segment. The count was
  // tested before this, so a single point repeated cannot pass as a wall.
  if (tool.Locked() != 0) points.Add(points.items[0], 1);
  DynamicString<char> left, right;
  const WallObjOpt* opt = WallOpt();
  const bool surfaces = opt && WallSwitch(WallObjOpt::TAG_CUST_SURF);
  if (surfaces) {
    opt->CalcLeftSurf(left);
    opt->CalcRightSurf(right);
  }
  d.out->BuildBegin(*lw_wrap.object);
  // Any depth type but 1 gives a height of 0, whatever the height tag holds; that is the flat
  // wall.
  const double height = tool.DepthType() == 1 ? RectTool::TagNumber(tool.TagAt(CsTool::TAG_DEPTH)) : 0;
  const double t = BuildTolerance();
  const Ucs* work = tool.WorkUcs();
  const CSys<double> cs = work ? work->cs : Ucs::GroundCSys();
  const Tag* colour = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
  static st_UV_OPTIONS noUv{};
  OPTIONS* o = options.object;
  wall.AllocWallUV(points, tangents, tool.Side(), width, height, colour ? colour->Int() : -1,
                   surfaces ? left.Text() : nullptr, surfaces ? right.Text() : nullptr, cs, t,
                   get_active_UVmap_name(), o ? o->uv1840 : noUv);
  const BoolObjOpt* b = TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT));
  wall.Draw(true, RtBoolOf(b ? b->BoolMode() : 0), 1.0, 1, d.layer, cs, false, t, nullptr);
  d.out->WriteMat(*lw_wrap.object);
}

int Activate_w_WallTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_WallPanData>(version, global, local, PanelWall);
}
