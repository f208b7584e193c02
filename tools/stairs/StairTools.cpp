// The line, arc, spiral and edge stair servers: their input tools bound to the options and the
// build that lays a stair out from the input and writes it into the host layer.
#include <cmath>
#include <type_traits>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "hostsdk/globals.h"
#include "math/CSys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairServers.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/LwViewport.h"
#include "view/Ucs.h"
#include "view/Zone.h"

namespace stair_tools_detail {

Tag* StairsTag(int i) {
  StairsOpt* s = StairOptCell<StairsOpt>("Stairs");
  return s ? s->TagAt(i) : nullptr;
}

// Integers, enumerations and switches alike.
int StairsInt(int i) { return int(CsTool::TagNumber(StairsTag(i))); }

Tag* StepsTagAt(int i) {
  StepsOpt* s = StairOptCell<StepsOpt>("Steps");
  return s ? s->TagAt(i) : nullptr;
}

// What the line, arc and spiral tools share: the height and its kind follow "Stairs", step
// snapping follows "Snap" with the step depth, and the steps options read the tool.
void BindStairInput(CsTool& tool) {
  // Each pair ties a tag of the tool to its counterpart in "Stairs"; a pair with either side
  // missing is skipped and leaves the tool's own value in use.
  const struct {
    int mine, theirs;
  } links[] = {{CsTool::TAG_DEPTH_TYPE, StairsOpt::TAG_HEIGHT_TYPE}, {CsTool::TAG_DEPTH, StairsOpt::TAG_HEIGHT}};
  for (const auto& l : links)
    if (Tag* mine = tool.TagAt(l.mine))
      if (Tag* theirs = StairsTag(l.theirs)) mine->ConnectOptRecur(*theirs);
  if (Tag* snapOn = StairsTag(StairsOpt::TAG_SNAP))
    if (Tag* depth = StepsTagAt(StepsOpt::TAG_STEP_DEPTH)) tool.SetStepSnap(*snapOn, *depth, Vec2<int>(2, 2));
}

void PointStepsAt(CsTool& tool) {
  // The steps options hold a single tool, so a later set-up replaces the one stored here.
  if (StepsOpt* steps = StairOptCell<StepsOpt>("Steps")) steps->tool = static_cast<const Cell*>(&tool);
}

// The user drags the stair's height: the builder keeps it and derives the riser from it.
bool DraggingHeight(const CsTool& tool) { return tool.depthHnd.object && tool.hnd.Obj() == tool.depthHnd.object; }

// A missing tag counts as polygons only, the same as a stored 0.
bool PolygonsOnly() {
  const Tag* t = Opt::OptTag(Opt::TAG_POLYGONS_NURBS);
  return !t || t->Int() == 0;
}

int FreezeDivisions() {
  const OPTIONS* o = options.object;
  return o ? o->i1400 : 0;
}

// What every build needs before it lays out: the options' steps, railing and the stair's height
// tag; the stair written into the layer of the current wrap.
struct BuildInputs {
  // Both are looked up when the struct is made, once per build. The steps stay a tag because Stair
  // is constructed from the tag, while the railing is needed as its typed cell.
  Tag* steps = StairOptChild("Steps");
  RailingOpt* railing = StairOptCell<RailingOpt>("Railing");
  bool Ready() const { return steps && railing; }
};

// Called only once a layout exists, so an input that fails the checks never opens a build on the
// layer. The UV options are pointed at, not copied, and must be set before BuildStair runs.
void Begin(LwElements& elements, Stair& stair) {
  if (lw_wrap.object) elements.BuildBegin(*lw_wrap.object);
  OPTIONS* o = options.object;
  stair.uvOptions = o ? &o->uv2688 : nullptr;
}

// The builder's mesh written through out: flat surfaces into polygons, the NURBS surfaces frozen
// when asked (the emptied slots and the topology then dropped when tidy), coplanar polygons
// merged at angle, then the polygons with their UV maps and the surfaces.
void WriteMesh(LwElements& out, Stair& stair, bool freeze, bool tidy, double angle) {
  // The order matters: flat surfaces and frozen NURBS surfaces must be polygons before
  // ReduceAsAsked, or they would miss the merging. Without freeze the NURBS surfaces stay in the
  // surface list and go out through WriteSurfaces.
  stair.polys.FSurfToPolys();
  if (freeze) {
    stair.FreezeSurfaces(FreezeDivisions());
    if (tidy) {
      stair.polys.ShrinkNull();
      stair.polys.ResetTopo();
    }
  }
  stair.ReduceAsAsked(angle);
  out.WritePolys(stair.polys.pols, stair.polys.uvMaps, nullptr);
  out.WriteSurfaces(stair.polys.surfs, stair.polys.pnts);
}

// The arc and spiral's single-precision 1e-5.
constexpr double kRoundReduce = 9.999999747378752e-06;
// The merge angle of the line and edge stairs, whose builds pass it to WriteMesh.
constexpr double kFlatReduce = 0.001;
constexpr double kArcLimit = 0.001;
// Two pi less 0.001, in radians. Together with kArcLimit it keeps an arc's angle strictly between
// almost nothing and almost a full turn, in either direction.
constexpr double kArcFullLimit = 6.282185307179586;

}  // namespace stair_tools_detail

// ---------------------------------------------------------------- the records

template <class T>
StairServerData<T>::StairServerData() {
  // The store and the engine already exist in the base at this point. The tool must be set before
  // IniStairTool, which reaches it through the record, and its tags are bound to the options
  // before they are focused.
  tool = Own(new T());
  IniStairTool(*this);
  tool->FocusOptTags();
  test = 1;
}

template <class T>
BTool* StairServerData<T>::ToolM() {
  return tool;
}

template <class T>
void StairServerData<T>::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
  // Follows the mesh load because the topology is made from the elements just read.
  snap->AllocObjectTopo(false);
}

template <class T>
void StairServerData<T>::Compute(st_MeshEditOp* op) {
  // The branch is chosen at compile time: each build function accepts only its own record type, so
  // an ordinary if would not compile for the other two.
  if constexpr (std::is_same_v<T, NetTool>)
    BuildLineStair(*this, op);
  else if constexpr (std::is_same_v<T, ArcTool>)
    BuildArcStair(*this, op);
  else
    BuildSpiralStair(*this, op);
}

template <class T>
void StairServerData<T>::DrawMore(Viewport& viewport) {
  using stair_tools_detail::StairsInt;
  if constexpr (std::is_same_v<T, NetTool>) {
    const LwScene* s = lw_scene.object;
    // Without a scene the event flag counts as off.
    tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, StairsInt(StairsOpt::TAG_CHAIN_SHOW_DIST) != 0,
                      StairsInt(StairsOpt::TAG_CHAIN_SHOW_ANG) != 0, false,
                      StairsInt(StairsOpt::TAG_CHAIN_SHOW_ID) != 0, true);
  } else if constexpr (std::is_same_v<T, ArcTool>) {
    tool->DrawHelpers(viewport, false, StairsInt(StairsOpt::TAG_ARC_SHOW_DIM) != 0,
                      StairsInt(StairsOpt::TAG_ARC_SHOW_ANG) != 0);
  } else {
    tool->DrawHelpers(viewport, StairsInt(StairsOpt::TAG_SPIRAL_SHOW_DIM) != 0,
                      StairsInt(StairsOpt::TAG_SPIRAL_SHOW_ANG) != 0);
  }
}

// The header declares these instantiations extern, so other sources link to the code generated
// here. They must stay below the member definitions, since a member defined later would not be
// instantiated.
template class StairServerData<NetTool>;
template class StairServerData<ArcTool>;
template class StairServerData<AngleTool>;

st_EdgToStairData::st_EdgToStairData() {
  // The edge tool is constructed on the snap engine, which therefore has to exist first.
  tool = Own(new SegTool(*snap));
  tool->IniPAxisBut();
  tool->FocusOptTags();
  test = 1;
}

BTool* st_EdgToStairData::ToolM() { return tool; }

bool st_EdgToStairData::DrawsValues() { return stair_tools_detail::StairsInt(StairsOpt::TAG_SHOW_HEIGHT) != 0; }

void st_EdgToStairData::ReadStores(st_MeshEditOp* op) { ReadPickSurfaces(*elements, *snap, op); }

void st_EdgToStairData::Compute(st_MeshEditOp* op) { BuildEdgToStair(*this, op); }

void st_EdgToStairData::EndMore() {
  if (snap) snap->ResetGeom();
}

// ---------------------------------------------------------------- set-up

void IniStairTool(st_LineStairData& d) {
  using namespace stair_tools_detail;
  NetTool& tool = *d.tool;
  ec_NetMode chain;
  chain.value = 1;
  tool.IniMode(chain);
  BindStairInput(tool);
  Tag* side = StairsTag(StairsOpt::TAG_CHAIN_SIDE);
  if (side) tool.SetSide(*side);
  if (Tag* width = StairsTag(StairsOpt::TAG_CHAIN_WIDTH)) tool.SetWidth(*width);
  if (Tag* platf = StepsTagAt(StepsOpt::TAG_PLATF)) tool.SetPlatform(*platf);
  PointStepsAt(tool);
  // The buttons below are bound to the side tag, so without it the tool is left with none.
  if (!side) return;
  const char* labels[] = {"left", "right", "cent"};
  // The label order follows the side values: 0 is "left", 1 is "right" and 2 is "cent".
  for (int i = 0; i < 3; ++i) tool.AddBToolButton(1, i, 0, 3, i, labels[i], *side);
}

void IniStairTool(st_ArcStairData& d) {
  using namespace stair_tools_detail;
  if (Tag* mode = StairsTag(StairsOpt::TAG_ARC_MODE)) d.tool->IniMode(*mode, false);
  BindStairInput(*d.tool);
  PointStepsAt(*d.tool);
}

void IniStairTool(st_SpiralStairData& d) {
  using namespace stair_tools_detail;
  // Set on the tool's own tag, not taken from the options: BuildSpiralStair derives the second
  // radius from Scale(), which belongs to this mode.
  if (Tag* mode = d.tool->TagAt(AngleTool::TAG_MODE))
    if (int* v = mode->IntDirt()) *v = AngleTool::MODE_SCALE;
  BindStairInput(*d.tool);
  PointStepsAt(*d.tool);
}

// ---------------------------------------------------------------- builds

void BuildLineStair(st_LineStairData& d, st_MeshEditOp*) {
  using namespace stair_tools_detail;
  NetTool& tool = *d.tool;
  // The tool's typed distance and angle come from its creation marked as changed; refreshed only
  // later (by the next panel edit), they would pull the chain's last point onto the one before.
  tool.Refresh();
  const BuildInputs in;
  Tag* depth = tool.TagAt(CsTool::TAG_DEPTH);
  VectorArray<Vec3<double>, double> chain;
  // Evaluated left to right, so the chain is exported only when the options and the height tag are
  // there; a single point makes no stair.
  if (in.Ready() && depth && tool.IsPhased() && tool.ExportChain(chain, nullptr, nullptr, nullptr) &&
      chain.count >= 2) {
    // A closed chain repeats its first point at the end, so A, B, C becomes A, B, C, A. The point
    // is copied first because Add may move the array that chain[0] refers to.
    if (tool.Locked() != 0) chain.Add(Vec3<double>(chain[0]), 1);
    const double t = BuildTolerance();
    Stair stair(*d.elements, *in.steps);
    const Ucs* work = tool.WorkUcs();
    // A layout that fails returns false and leaves the layer untouched; without a work frame a
    // null frame is passed.
    if (stair.AllocChain(chain, tool.Side(), tool.Width(), CsTool::TagNumber(depth), work ? &work->cs : nullptr,
                         t)) {
      Begin(*d.elements, stair);
      // The first argument asks for the height to be held, either while its handle is dragged or
      // after it was typed.
      stair.BuildStair(DraggingHeight(tool) || d.heightTyped, *depth, 1, *in.railing, t);
      d.elements->WriteCurs(stair.curs.curves, *stair.curs.points, nullptr);
      // Never frozen, whatever the polygon option says, so tidy has no effect here.
      WriteMesh(*d.elements, stair, false, false, kFlatReduce);
    }
  }
  // Reached on every path, so an incomplete input also counts as handled.
  d.test = 0;
}

void BuildArcStair(st_ArcStairData& d, st_MeshEditOp*) {
  using namespace stair_tools_detail;
  ArcTool& tool = *d.tool;
  const BuildInputs in;
  Tag* depth = tool.TagAt(CsTool::TAG_DEPTH);
  const double angle = tool.Angle();
  CSys<double> cs;
  // The frame is computed last, only for an angle within the limits: 3.0 and -3.0 pass, while
  // 0.0005 and 6.283 do not.
  if (in.Ready() && depth && tool.IsValidArc() && std::fabs(angle) > kArcLimit && std::fabs(angle) < kArcFullLimit &&
      tool.CalcToolCSys(cs)) {
    tool.Refresh();
    const double t = BuildTolerance();
    Stair stair(*d.elements, *in.steps);
    stair.AllocArc(tool.Radius(), angle, CsTool::TagNumber(depth), &cs, t);
    Begin(*d.elements, stair);
    // The sign of the angle becomes the direction argument: 1.5 gives 1 and -1.5 gives 0.
    stair.BuildStair(DraggingHeight(tool) || d.heightTyped, *depth, angle > 0 ? 1 : 0, *in.railing, t);
    WriteMesh(*d.elements, stair, PolygonsOnly(), false, kRoundReduce);
    // The curves' points are refreshed before WriteCurs reads them.
    stair.curs.RefreshNewPnt(false);
    d.elements->WriteCurs(stair.curs.curves, *stair.curs.points, nullptr);
  }
  d.test = 0;
}

void BuildSpiralStair(st_SpiralStairData& d, st_MeshEditOp*) {
  using namespace stair_tools_detail;
  AngleTool& tool = *d.tool;
  const BuildInputs in;
  Tag* depth = tool.TagAt(CsTool::TAG_DEPTH);
  const double angle = tool.Angle();
  CSys<double> cs;
  // Unlike the arc, only an angle of exactly 0 is refused. There is no upper limit, so a spiral of
  // two full turns, about 12.57, is built.
  if (in.Ready() && depth && tool.IsPhased() && angle != 0 && tool.CalcToolCSys(cs)) {
    tool.Refresh();
    const double t = BuildTolerance();
    Stair stair(*d.elements, *in.steps);
    // The second radius is the first times the scale: a radius of 2 with a scale of 1.5 gives 3.
    stair.AllocSpiral(tool.Radius(), tool.Radius() * tool.Scale(), angle, CsTool::TagNumber(depth), &cs, t);
    Begin(*d.elements, stair);
    const bool dragging = DraggingHeight(tool);
    stair.BuildStair(dragging || d.heightTyped, *depth, angle > 0 ? 1 : 0, *in.railing, t);
    // BuildStair is handed the height tag itself, so the tool is refreshed again afterwards,
    // except while the user holds the height handle.
    if (!dragging) tool.Refresh();
    d.elements->WriteCurs(stair.curs.curves, *stair.curs.points, nullptr);
    WriteMesh(*d.elements, stair, PolygonsOnly(), false, kRoundReduce);
  }
  d.test = 0;
}

void BuildEdgToStair(st_EdgToStairData& d, st_MeshEditOp* op) {
  using namespace stair_tools_detail;
  SegTool& tool = *d.tool;
  const BuildInputs in;
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  const HCell* pick = g ? TagValueAs<HCell>(g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS)) : nullptr;
  const Tag* stored = pick ? pick->TagAt(0) : nullptr;
  // Without a stored axis choice the code falls back to 1.
  const e_PAxis axis = GroundAxisCode(stored ? stored->Int() : 1);
  Tag* force = StairsTag(StairsOpt::TAG_FORCE_HEIGHT);
  BoolCell* forceCell = TagValueAs<BoolCell>(force);
  // Automatic height first works out the zones' heights, then turns the "ForceHeight" option
  // itself on. Nothing in this function turns it off again, so it outlasts the automatic mode.
  if (StairsInt(StairsOpt::TAG_AUTO_HEIGHT) != 0) {
    Stair::RefreshAutoEdgHeight(tool.zones, axis);
    if (forceCell) {
      force->Dirty();
      forceCell->value = true;
    }
  }
  // Read after the block above, so a switch turned on there already counts in this build.
  const bool forced = forceCell && forceCell->value;
  Stair::RefreshEdgHnds(tool.zones, forced);
  // The stair's height is tag 0 of the last picked edge: with three zones that is items[2]. Fewer
  // than two edges give null and skip the build.
  Tag* height = tool.zones.count >= 2 ? tool.zones.items[tool.zones.count - 1]->TagAt(0) : nullptr;
  if (in.Ready() && height) {
    const double t = BuildTolerance();
    Stair stair(*d.elements, *in.steps);
    if (stair.AllocEdgToStair(tool.zones, axis, t)) {
      Begin(*d.elements, stair);
      stair.BuildStair(forced, *height, 1, *in.railing, t);
      // The only build that asks for tidying: after freezing, the emptied slots and the topology
      // are dropped before the merge.
      WriteMesh(*d.elements, stair, PolygonsOnly(), true, kFlatReduce);
      d.elements->WriteCurs(stair.curs.curves, *stair.curs.points, nullptr);
    }
  }
  // Stands outside the conditions so that the host edit is ended even when no stair was written.
  if (op && op->done) op->done(op->state, 0, 1);
  d.test = 0;
}

// ---------------------------------------------------------------- servers

int Activate_w_LineStairTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_LineStairData>(version, global, local, PanelLineStair);
}

int Activate_w_ArcStairTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_ArcStairData>(version, global, local, PanelArcStair);
}

int Activate_w_SpiralStairTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_SpiralStairData>(version, global, local, PanelSpiralStair);
}

int Activate_w_EdgToStairTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_EdgToStairData>(version, global, local, PanelEdgToStair);
  // Only a successful activation has filled the host's tool record, so its callbacks are replaced
  // after that check. The edge tool needs its own adjust and up handlers in place of the shared
  // ones.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->adjust = LwTool::AdjustUnlessAlt;
      f->up = LwTool::UpRebuild;
    }
  return r;
}
