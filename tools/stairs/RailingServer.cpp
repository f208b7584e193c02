// The railing and edge-to-railing servers: their records, the chain and edge inputs bound to the
// options, and the builds that lay a railing out and write it into the host layer.
#include "tools/stairs/RailingServer.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/curves/Cur.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "math/CSys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/LineRailingObj.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StairPanel.h"
#include "tools/stairs/StairServers.h"
#include "tools/stairs/StairsOpt.h"
#include "view/ProfileZone.h"

namespace railing_server_detail {

// Tag i of the options' "LineRailing"; null without.
Tag* LineRailingTag(int i) {
  // The lookup fills its second argument by reference; the value is not used here, so scratch only
  // satisfies the signature.
  int scratch = 0;
  const int child = Opt::StatTagFind910("LineRailing", scratch);
  Tag* t = child >= 0 ? Opt::OptTag(child) : nullptr;
  Cell* v = t ? t->value.object : nullptr;
  // The key is checked before the static_cast, so a "LineRailing" tag holding any other kind of
  // cell yields null instead of a wrongly typed pointer.
  return v && IsKindOfKey(v->CellSKey(), LineRailingOpt::SKEY) ? static_cast<LineRailingOpt*>(v)->TagAt(i) : nullptr;
}

// A tag that cannot be found counts as off, so DrawMore can call this without checking the options
// first.
bool LineRailingOn(int i) {
  const Tag* t = LineRailingTag(i);
  return t && t->Int() != 0;
}

}  // namespace railing_server_detail

// ---------------------------------------------------------------- the records

st_RailingData::st_RailingData() {
  using namespace railing_server_detail;
  // The options may lack "LineRailing"; the input is still created then, only without its mode
  // buttons.
  tool = Own(new NetTool());
  ec_NetMode chain;
  chain.value = 0;
  tool->IniMode(chain);
  if (Tag* mode = LineRailingTag(LineRailingOpt::TAG_MODE)) {
    const char* labels[] = {"Line", "Cur", "Spl"};
    // The three buttons share one mode tag, which BuildRailing later reads as the chain's mode.
    // Each is passed its place in labels, so "Line" goes with 0, "Cur" with 1 and "Spl" with 2;
    // reordering the labels would change what a stored mode means.
    for (int i = 0; i < 3; ++i) tool->AddBToolButton(2, i + 1, 0, 3, i, labels[i], *mode);
  }
  tool->FocusOptTags();
  // BuildRailing puts this back to 0 at its end.
  test = 1;
}

BTool* st_RailingData::ToolM() { return tool; }

void st_RailingData::ReadStores(st_MeshEditOp* op) {
  // The mesh has to be in the store before the snap topology over it is made on the next line.
  elements->AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
  snap->AllocObjectTopo(false);
}

void st_RailingData::Compute(st_MeshEditOp* op) { BuildRailing(*this, op); }

void st_RailingData::DrawMore(Viewport& viewport) {
  using namespace railing_server_detail;
  const LwScene* s = lw_scene.object;
  // The three switches are looked up again at each draw and nothing is cached, so a changed option
  // takes effect at the next draw. Without a scene the event flag is passed as false.
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, LineRailingOn(LineRailingOpt::TAG_SHOW_DIST),
                    LineRailingOn(LineRailingOpt::TAG_SHOW_ANG), LineRailingOn(LineRailingOpt::TAG_SHOW_WGHT), false,
                    true);
}

st_EdgToRailingData::st_EdgToRailingData() {
  // The picker is constructed on the snap engine, so snap must already be set by the base class
  // when this body runs.
  tool = Own(new ProfileTool(*snap));
  tool->Reset();
  tool->IniPAxisBut();
  tool->FocusOptTags();
  test = 1;
}

BTool* st_EdgToRailingData::ToolM() { return tool; }

void st_EdgToRailingData::ReadStores(st_MeshEditOp* op) { ReadPickSurfaces(*elements, *snap, op); }

void st_EdgToRailingData::Compute(st_MeshEditOp* op) { BuildEdgToRailing(*this, op); }

void st_EdgToRailingData::EndMore() {
  if (snap) snap->ResetGeom();
}

// ---------------------------------------------------------------- builds

void WriteRailing(RailingObj& railing, LwElements& out) {
  // Without a sketch colour tag the colour falls back to -1, and that value is still assigned to
  // the curves and polygons below.
  const Tag* colourTag = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
  const int colour = colourTag ? colourTag->Int() : -1;
  // This conversion comes before the colouring and writing of polygons, so the polygons made from
  // flat surfaces get the sketch colour and are written along with the others.
  railing.polys.FSurfToPolys();
  for (int i = 0; i < railing.curs.curves.count; ++i)
    if (Cur* c = railing.curs.curves.items[i]) c->sketchColor = colour;
  out.WriteCurs(railing.curs.curves, *railing.curs.points, nullptr);
  railing.polys.SetSketchColor(colour);
  out.WritePolys(railing.polys.pols, railing.polys.uvMaps, nullptr);
  out.WriteSurfaces(railing.polys.surfs, railing.polys.pnts);
}

void BuildRailing(st_RailingData& d, st_MeshEditOp* op) {
  using namespace railing_server_detail;
  NetTool& tool = *d.tool;
  const Tag* modeTag = LineRailingTag(LineRailingOpt::TAG_MODE);
  // A missing mode tag is treated as 0, the "Line" button's index.
  const int mode = modeTag ? modeTag->Int() : 0;
  // The line type is set before the refresh and the export, so the exported chain and the path
  // built from it use the same mode.
  tool.SetLineValType(mode);
  tool.Refresh();
  const RailingOpt* opt = StairOptCell<RailingOpt>("Railing");
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> weights;
  // The point count is tested only after ExportChain has filled points. A chain with one point has
  // no segment to carry a railing and is passed over.
  if (opt && tool.ExportChain(points, &weights, nullptr, nullptr) && points.count >= 2) {
    Container<RailChain> groups;
    // The chain goes into the container while still empty and is filled afterwards through the
    // pointer; AllocRailing then reads it from groups.
    auto* group = new RailChain();
    groups.AddOwned(group, 1);
    AllocRailPath(*group, points, &weights, mode, tool.Locked() != 0);
    // The railing goes through a store of its own, which leaves d.elements holding the layer read
    // for snapping. This store is new, so the edit operation has to be given to it before anything
    // is written.
    LwElements out;
    out.op = op;
    if (lw_wrap.object) out.BuildBegin(*lw_wrap.object);
    RailingObj railing(out);
    CSys<double> cs;
    // The call fills cs and reports success in one step. When it fails no railing is laid out, and
    // WriteRailing still runs on the object as constructed.
    if (tool.CalcToolCSys(cs)) railing.AllocRailing(groups, *opt, cs, BuildTolerance());
    WriteRailing(railing, out);
  }
  // Cleared on every path, including a chain too short to build.
  d.test = 0;
}

void BuildEdgToRailing(st_EdgToRailingData& d, st_MeshEditOp* op) {
  ProfileTool& tool = *d.tool;
  const RailingOpt* opt = StairOptCell<RailingOpt>("Railing");
  if (opt && tool.zones.count > 0) {
    // Without a stored ground axis the code 1 is used. The resulting axis serves both the export
    // of the edges and the frame below, so the two agree.
    const Tag* stored = StairGroundAxisTag();
    const e_PAxis axis = GroundAxisCode(stored ? stored->Int() : 1);
    Container<RailChain> groups;
    // One chain is added per zone before the zone is looked at. With three zones of which the
    // second is null or of another kind, groups still has three entries and the second stays
    // empty.
    for (int i = 0; i < tool.zones.count; ++i) {
      auto* group = new RailChain();
      groups.AddOwned(group, tool.zones.count);
      const Zone* z = tool.zones.items[i];
      if (z && IsKindOfKey(z->CellSKey(), ProfileZone::SKEY))
        static_cast<const ProfileZone*>(z)->ExportRailNSeg(*group, axis);
    }
    // Unlike BuildRailing, this build writes through the record's own store.
    LwElements& out = *d.elements;
    if (lw_wrap.object) out.BuildBegin(*lw_wrap.object);
    RailingObj railing(out);
    CSys<double> cs;
    cs.AllocPAxisLeft(axis);
    railing.AllocRailing(groups, *opt, cs, BuildTolerance());
    WriteRailing(railing, out);
  }
  // Ending the edit comes after all writing, because the operation must not be used once done has
  // been called.
  if (op && op->done) op->done(op->state, 0, 1);
  d.test = 0;
}

// ---------------------------------------------------------------- servers

int Activate_w_Railing(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RailingData>(version, global, local, PanelRailing);
}

int Activate_w_EdgToRailing(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_EdgToRailingData>(version, global, local, PanelEdgToRailing);
  // The callback table is changed only after a successful activation. The two replacements apply
  // to this server alone; the Railing server keeps what ActivateLwTool installed.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->adjust = LwTool::AdjustUnlessAlt;
      f->up = LwTool::UpRebuild;
    }
  return r;
}
