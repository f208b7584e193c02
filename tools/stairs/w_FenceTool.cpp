// The fence server: the chain input bound to the options' "Fence", the two shape libraries, and
// the build that lays a fence along the chain, optionally dropped onto the layer's polygons.
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/SObject.h"
#include "mesh/ShpInst.h"
#include "mesh/cut/CVolumes.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/library/Shape3D.h"
#include "tools/stairs/FenceObj.h"
#include "tools/stairs/FenceServer.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StairsOpt.h"

namespace fence_tool_detail {

// Returns null when the "Fence" cell is missing, so callers test the tag before binding or reading
// it.
Tag* FenceTag(int i) {
  FenceObjOpt* f = StairOptCell<FenceObjOpt>("Fence");
  return f ? f->TagAt(i) : nullptr;
}

// The current shape of a library, loaded on demand; null when it lists none or it is no 3D shape.
Shape3D* LibShape(CShapeLibrary* lib) {
  OldLibFile* f = lib ? lib->ShapeMP() : nullptr;
  return dynamic_cast<Shape3D*>(f);
}

// Returns a new library that the caller has to take over; Make does so with Own. The choice record
// is added to the table before index 0 is selected, because that index refers to the entry just
// added.
CShapeLibrary* NewLibrary(LwElements& store, st_LIB_OPTIONS* choice) {
  auto* lib = new CShapeLibrary();
  const Opt* opt = g_opt.object;
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  lib->IniElemRootPathNotify(&store, g ? g->PresetPath() : "", SSlave<Cell>());
  if (choice) {
    lib->libTable.Add(choice, 16);
    lib->ChangeLibIndex_LOCK(0, true);
  }
  return lib;
}

}  // namespace fence_tool_detail

void st_FenceData::Make() {
  using namespace fence_tool_detail;
  OPTIONS* o = options.object;
  // Both element stores come first, since the snap and the two libraries are built on the input
  // store.
  out = Own(new LwElements());
  in = Own(new LwElements());
  snap = Own(new CSnap(*in, o ? o->snapOptions : NoSnapOptions()));
  tool = Own(new NetTool());
  NetTool& t = *tool;
  ec_NetMode chain;
  chain.value = 1;
  t.IniMode(chain);
  Tag* step = FenceTag(FenceObjOpt::TAG_FENCE_STEP);
  Tag* dist = FenceTag(FenceObjOpt::TAG_FENCE_STEP_DIST);
  // Step snapping needs the switch and the distance together, so it is skipped if either tag is
  // missing. The offset below is bound on its own.
  if (step && dist) t.SetStepSnap(*step, *dist, Vec2<int>(1, 2));
  if (Tag* offset = FenceTag(FenceObjOpt::TAG_FENCE_STEP_OFFSET)) t.SetStepOffset(*offset);
  t.IniStartEnd();
  t.IniTangent();
  fenceLib = Own(NewLibrary(*in, o ? &o->lib2368 : nullptr));
  columnLib = Own(NewLibrary(*in, o ? &o->lib2400 : nullptr));
  t.FocusOptTags();
  // Marks a build as due; BuildFence clears the mark when it starts.
  test = 1;
}

// The meshes have to be in the store before the topology is allocated, because the snap works on
// that same store.
void st_FenceData::ReadStores(st_MeshEditOp* op) {
  in->AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
  snap->AllocObjectTopo(false);
}

void st_FenceData::Compute(st_MeshEditOp* op) { BuildFence(*this, op); }

void st_FenceData::DrawMore(Viewport& viewport) {
  const LwScene* s = lw_scene.object;
  const OPTIONS* o = options.object;
  NetTool& t = *tool;
  t.DrawHelpers(viewport, s && (s->event.flags & 1) != 0, o && o->i2432 != 0, o && o->i2436 != 0, false, false, true);
  if (t.IsPhased()) out->WriteMatColours();
}

void ProjectChainToTerrain(VectorArray<Vec4<double>, double>& chain, const CSys<double>& cs, Polys& polys,
                           double tol) {
  // The negated test also rejects a NaN length, and it guards the division by k below.
  const double k = cs.K.Length();
  if (!(k > 0)) return;
  for (int i = 0; i < chain.count; ++i) {
    Vec4<double>& p = chain[i];
    // A point with zero weight has no finite position to project, so it stays as it is.
    if (p.w == 0) continue;
    Vec3<double> P;
    cs.CalcPntCsToWorld(P, p.x / p.w, p.y / p.w, p.z / p.w);
    CRay ray(P, cs.K);
    // A point with no polygon above or below it keeps its place in the chain.
    if (ray.CutAxis(polys, tol) <= 0 || ray.cuts.count == 0) continue;
    // The highest along K: the largest ray parameter.
    double t = ray.cuts.items[0].rayT;
    // The search starts from the first cut and not from zero, so it also works when the ground
    // lies below the point: of -5 and -2 it picks -2.
    for (int c = 1; c < ray.cuts.count; ++c)
      if (ray.cuts.items[c].rayT > t) t = ray.cuts.items[c].rayT;
    // Dividing by k makes the step along K exactly t long: with k 2 and t 6, K times 3 has length
    // 6. Subtracting the origin leaves a vector to measure along the axes.
    const Vec3<double> d = P + cs.K * (t / k) - cs.O;
    p.x = d.Dot(cs.I);
    p.y = d.Dot(cs.J);
    p.z = d.Dot(cs.K);
  }
}

void BuildFence(st_FenceData& d, st_MeshEditOp* op) {
  using namespace fence_tool_detail;
  d.test = 0;
  NetTool* t = d.tool;
  LwElements* out = d.out;
  const OPTIONS* o = options.object;
  VectorArray<Vec4<double>, double> chain;
  SObject<VectorArray<Vec3<double>, double>> tangents;
  CSys<double> cs;
  // Everything the build needs is checked before the output is touched, so a failed check leaves
  // the previous fence standing.
  if (!t || !out || !o || !lw_wrap.object || !t->ExportChainCS(chain, tangents) || !t->CalcToolCSys(cs)) return;
  Tag* dist = FenceTag(FenceObjOpt::TAG_FENCE_STEP_DIST);
  Tag* offset = FenceTag(FenceObjOpt::TAG_FENCE_STEP_OFFSET);
  if (!dist || !offset) return;
  out->op = op;
  out->BuildBegin(*lw_wrap.object);
  FenceObj fence(*out);
  // A locked chain is closed by repeating its first point, so four points become five. This
  // happens before the projection, so the repeated point is dropped to the ground as well. The
  // explicit copy keeps the point valid while the array grows.
  if (t->Locked() != 0 && chain.count > 0) chain.Add(Vec4<double>(chain[0]), 1);
  if (o->i2336 != 0 && chain.count > 0 && d.snap)
    ProjectChainToTerrain(chain, cs, d.snap->polys, BuildTolerance());
  Shape3D* column = o->i2344 != 0 ? LibShape(d.columnLib) : nullptr;
  Shape3D* panel = o->i2340 != 0 ? LibShape(d.fenceLib) : nullptr;
  const Tag* start = t->TagAt(NetTool::TAG_START);
  const Tag* end = t->TagAt(NetTool::TAG_END);
  fence.AllocFence(*dist, *offset, chain, tangents, column, panel, o->d2360, o->d2352, start && start->Int() != 0,
                   end && end->Int() != 0, o->i2332 != 0, o->i2040 != 0 ? 1 : 0);
  Polys& polys = fence.polys;
  // The fence is laid out in the tool's own coordinates and moved out of them here, before
  // anything is written.
  polys.TransfAuto(cs);
  polys.Flip();
  out->WritePolys(polys.pols, polys.uvMaps, nullptr);
  out->WriteSurfaces(polys.surfs, polys.pnts);
  for (int i = 0; i < polys.insts.count; ++i)
    if (ShpInst* inst = polys.insts.items[i]) out->WriteShpInst(*inst);
}

int Activate_w_FenceTool(int version, HostGlobalFunc global, void* local, void*) {
  return LwTool::Activate(
      version, global, local,
      []() -> LwToolData* {
        auto* d = new st_FenceData();
        d->Make();
        return d;
      },
      [](void* inst) { return PanelFence(static_cast<st_FenceData*>(inst)); });
}
