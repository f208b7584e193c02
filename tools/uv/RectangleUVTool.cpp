/*
 * Maps polygons of the host's mesh through a rectangle on the work plane into the current UV map.
 * ReadStores takes in the mesh, Compute works on a copy of its polygons, and only those that
 * received UVs are removed from the host and written again. DrawMore shows the rectangle, a field
 * of tile corners and the outlines the last Compute left in m_draw_pol. Compute and DrawMore both
 * fill the options' shared UV block before building a frame from it. The box and facing tests
 * serve the rectangle UV utility too.
 */
#include "tools/uv/RectangleUVTool.h"

#include <algorithm>
#include <cmath>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

SObject<LwWrap> rectuv_node;
// Shared by BuildRectangleUV, which fills it, and DrawMore, which draws it; it owns its chains.
Container<VectorArray<Vec3<double>, double>> m_draw_pol;

namespace {

using V3 = Vec3<double>;
using Chain = VectorArray<Vec3<double>, double>;

// Tile corners drawn on each side of the frame's origin.
constexpr int kTileCorners = 15;
// Without a picked polygon only polygons in the work plane itself count as on it.
constexpr double kNoPickTolerance = 1e-10;

int RectUVInt(int i) {
  const Tag* t = RectUVOptTag(i);
  return t ? t->Int() : 0;
}

double RectUVDbl(int i, double def) {
  Tag* t = RectUVOptTag(i);
  Cell* c = t ? t->value.object : nullptr;
  // A missing tag or a cell that is no number gives def, so the caller chooses what an unreadable
  // option means.
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(c)->value : def;
}

bool FlagOn(Tag* t) {
  const BoolCell* b = RectUVFlagOf(t);
  return b && b->value;
}

const RectToolSize* OptRectSize() {
  Tag* t = Opt::OptTag(Opt::TAG_RECT_SIZE);
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), RectToolSize::SKEY) ? static_cast<RectToolSize*>(c) : nullptr;
}

// The picked polygon of the work plane when it names one of the copied polygons, else -1.
int PickedPolygon(const Ucs* work, const Polys& polys) {
  // IsPickPol has to be asked first: the next line follows the pick's links without testing them.
  if (!work || !work->IsPickPol()) return -1;
  const int i = work->pick.object->pick.object->ItemI();
  return i >= 0 && i < polys.pols.count && polys.pols.items[i] ? i : -1;
}

void DrawClosed(Viewport& vp, const Chain& c, e_Col col) {
  // The remainder joins the last point to the first: with four points, k = 3 draws from 3 to 0. An
  // empty chain draws nothing.
  for (int k = 0; k < c.count; ++k) vp.DRAW_LINE(c.items[k], c.items[(k + 1) % c.count], col);
}

}  // namespace

double RectUVBoxDiagonal(const VectorArray<Vec3<double>, double>& pts) {
  // An empty list has no first point to start the box from, so it counts as size 0.
  if (pts.count == 0) return 0;
  V3 lo = pts.items[0], hi = pts.items[0];
  for (int k = 1; k < pts.count; ++k) {
    const V3& p = pts.items[k];
    lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  // The box follows the coordinate axes: points (0,0,0) and (3,4,0) give 5.
  return (hi - lo).Length();
}

bool RectUVQualifies(int mode, const CSys<double>& plane, const VectorArray<Vec3<double>, double>& outline,
                     const Vec3<double>& normal, double tolerance, double angle, bool back) {
  // Plane mode uses only the outline and the tolerance; the facing test below uses only the normal
  // and the angles.
  if (mode == 1) return plane.IsPntsOnPlane(outline, tolerance);
  // Rounding can push the cosine of parallel directions just past 1, where acos gives no number
  // and both comparisons fail; the clamp keeps such polygons in.
  const double a = std::acos(std::clamp(V3::AngleCos(plane.K, normal), -1.0, 1.0));
  // With a limit of 30 degrees a normal 20 degrees off passes, and one 160 degrees off passes only
  // with back, being more than 150. The comparison is strict, so a limit of 0 takes no polygon
  // from the front.
  return a < angle || (back && a > kPi - angle);
}

BoolCell* RectUVFlagOf(Tag* t) {
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), BoolCell::SKEY) ? static_cast<BoolCell*>(c) : nullptr;
}

double RectUVSizeThreshold() {
  const LwScene* s = lw_scene.object;
  // A hundredth of a pixel: with a pixel size of 0.02, sizes up to 0.0002 count as none.
  return 0.01 * (s ? s->event.PixSize() : BEvent::kNoViewPixSize);
}

PopupUvSize* RectUVSize() {
  Tag* t = RectUVOptTag(RectUVOpt::TAG_SIZE);
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == PopupUvSize::SKEY ? static_cast<PopupUvSize*>(c) : nullptr;
}

st_UV_OPTIONS* SharedUvBlock(double su, double sv) {
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  // Only these three fields are set; the others keep what the options hold. The caller gets the
  // shared block itself, not a copy.
  o->uv832.Active = 1;
  o->uv832.SizeU = su;
  o->uv832.SizeV = sv;
  return &o->uv832;
}

UVMapD& EmptiedCurrentUvMap(Polys& copy) {
  const char* name = get_active_UVmap_name();
  int m = name ? copy.uvMaps.FindMap(name) : -1;
  // With no current map, or one the mesh lacks, the UVs go into a new map named "1".
  if (m < 0) m = copy.uvMaps.AddEmptyMap("1", 0);
  UVMapD& map = *copy.uvMaps.items[m];
  map.values.count = 0;
  map.pols.Reset();
  // One blank entry per polygon, with as many corners as it has, keeps map entries and polygon
  // indices in step. The copy must hold no null polygons.
  for (int k = 0; k < copy.pols.count; ++k) map.AddEmptyUVPol(copy.pols.items[k]->points.count, copy.pols.count);
  return map;
}

void RewriteMappedPolys(LwElements& store, const Polys& read, Polys& copy, const DynamicArray<int>& mapped,
                        const char* surface) {
  // Removal goes by the elements of the polygons as read, because writing gives those in copy new
  // ones.
  for (int j = 0; j < mapped.count; ++j) store.Remove(read.pols.items[mapped.items[j]]->elem);
  // Ids from this count on belong to the write below. If it was 10 and two polygons are written,
  // elements 10 and 11 get the surface and any other value is passed over.
  const int firstNew = store.outPolIds.count;
  store.WritePolys(copy.pols, copy.uvMaps, &mapped);
  st_MeshEditOp* op = store.op;
  if (!surface || !op || !op->state || !op->setPolygonSurface) return;
  for (int j = 0; j < mapped.count; ++j) {
    const int e = copy.pols.items[mapped.items[j]]->elem;
    if (e >= firstNew && e < store.outPolIds.count) op->setPolygonSurface(op->state, store.outPolIds.items[e], surface);
  }
}

st_RectangleUVData::st_RectangleUVData() {
  tool = Own(new RectTool());
  if (Tag* mode = RectUVOptTag(RectUVOpt::TAG_RECT_MODE)) tool->IniModeSize(*mode, false);
  if (Tag* fix = RectUVOptTag(RectUVOpt::TAG_FIX)) tool->IniFix(*fix);
  Tag* linked = RectUVOptTag(RectUVOpt::TAG_LINKED);
  if (linked) linked->Dirty();
  // With the link on, the rectangle and the tile share one size tag; with it off, the rectangle
  // has the separate size that DrawMore checks.
  Tag* size = linked && linked->Int() ? RectUVOptTag(RectUVOpt::TAG_SIZE) : Opt::OptTag(Opt::TAG_RECT_SIZE);
  if (size) tool->SetSize(*size);
  if (Tag* hv = RectUVOptTag(RectUVOpt::TAG_ORIENT_HV))
    if (Tag* mine = tool->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
  if (CsArea* area = CsArea::Of(tool))
    if (int* enabled = area->TagAt(CsArea::TAG_ENABLED) ? area->TagAt(CsArea::TAG_ENABLED)->IntM() : nullptr)
      *enabled = 1;
  tool->FocusOptTags();
  test = 1;
}

BTool* st_RectangleUVData::ToolM() { return tool; }

const char* st_RectangleUVData::SurfaceName() const { return ChosenSurfaceName(surface); }

void st_RectangleUVData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  // A read appends to the object: the last one goes first.
  snap->ResetGeom();
  snap->AllocObjectTopo(true);
  // The node of the previous read goes first; without a scene no new one takes its place.
  rectuv_node.ResetObj();
  if (LwScene* s = lw_scene.object) rectuv_node.object = new LwWrap(*s, *snap);
}

void st_RectangleUVData::Compute(st_MeshEditOp* op) { BuildRectangleUV(*this, op); }

void BuildRectangleUV(st_RectangleUVData& d, st_MeshEditOp*) {
  // Cleared ahead of the early returns, so a run that stops short leaves no old outlines on
  // screen.
  m_draw_pol.Reset();
  d.test = 0;
  const double th = RectUVSizeThreshold();
  const PopupUvSize* size = RectUVSize();
  const double su = size ? size->Val(RectToolSize::TAG_X) : 0, sv = size ? size->Val(RectToolSize::TAG_Y) : 0;
  const Polys& read = d.snap->polys;
  // These checks stand before BuildBegin, so a missing size, an unfinished rectangle or an empty
  // mesh never reaches the store.
  if (!(su > th && sv > th) || !d.tool->IsPhased() || read.pols.count == 0 || !lw_wrap.object) return;
  st_UV_OPTIONS* uv = SharedUvBlock(su, sv);
  if (!uv) return;
  LwElements& store = *d.elements;
  store.BuildBegin(*lw_wrap.object);

  const Ucs* work = d.tool->WorkUcs();
  const CSys<double> plane = work ? work->cs : Ucs::GroundCSys();
  // The polygons as read stay untouched, since their elements are needed later for the removal;
  // the new UVs go into the copy.
  Polys copy(read, false, nullptr);
  const int picked = PickedPolygon(work, copy);
  double tolerance = kNoPickTolerance;
  Chain outline;
  if (picked >= 0) {
    copy.pols.items[picked]->ExportPolPntChain(outline);
    tolerance = RectUVBoxDiagonal(outline) * RectUVDbl(RectUVOpt::TAG_DIST_PERC, 0.01);
  }
  const double angle = RectUVDbl(RectUVOpt::TAG_ANGLE, 0);
  const bool back = FlagOn(RectUVOptTag(RectUVOpt::TAG_BACK));
  const char* surface = FlagOn(UVUtilOptTag(UVUtilOpt::TAG_APPLY)) ? d.SurfaceName() : nullptr;
  UVMapD& map = EmptiedCurrentUvMap(copy);
  PlanarUVCS<double> frame;
  d.tool->CalcUvCSys(frame, *uv, nullptr);

  DynamicArray<int> mapped;
  // Every polygon may be mapped: room for all at once, the lists grow by fixed steps.
  if (!mapped.ReAllocMem(copy.pols.count)) return;
  if (!m_draw_pol.ReAllocMem(copy.pols.count)) return;
  // A polygon counts as mapped only when the mapping wrote its values: one written anew without
  // them would lose its UVs in the host.
  auto map_one = [&](int k, Chain& chain) {
    frame.pol = k;
    const int before = map.values.count;
    map.MapPlanar(frame, copy, *uv);
    if (map.values.count == before) return;
    mapped.Add(k, 64);
    // The list owns a chain of its own, because the one passed in is a local of the caller.
    m_draw_pol.AddOwned(new Chain(chain), 64);
  };
  const int mode = RectUVInt(RectUVOpt::TAG_UV_MODE);
  if (mode == 0) {
    if (picked >= 0) map_one(picked, outline);
  } else {
    for (int k = 0; k < copy.pols.count; ++k) {
      const Pol& pol = *copy.pols.items[k];
      Chain chain;
      pol.ExportPolPntChain(chain);
      V3 normal(0, 0, 0);
      if (mode != 1) CalcPolNormFnc(copy.pnts, pol.points, normal);
      // The picked polygon needs no test here; without a pick, -1 equals no k.
      const bool take = k == picked || RectUVQualifies(mode, plane, chain, normal, tolerance, angle, back);
      if (take) map_one(k, chain);
    }
  }
  // Nothing mapped means nothing is removed or written.
  if (mapped.count == 0) return;

  RewriteMappedPolys(store, read, copy, mapped, surface);
}

void st_RectangleUVData::DrawMore(Viewport& vp) {
  RectTool& t = *tool;
  t.DrawHelpers(vp, false, RectUVInt(RectUVOpt::TAG_SHOW_DIM) != 0);
  Chain corners;
  // The rectangle shows while it is still being drawn; the tile corners and outlines wait until it
  // is phased.
  if (t.CalcRectangle(corners)) DrawClosed(vp, corners, 0);
  if (!t.IsPhased()) return;
  const double th = RectUVSizeThreshold();
  const RectToolSize* rect = OptRectSize();
  const PopupUvSize* size = RectUVSize();
  if (rect && size && rect->Val(RectToolSize::TAG_X) > th && rect->Val(RectToolSize::TAG_Y) > th &&
      snap->polys.pols.count > 0)
    if (st_UV_OPTIONS* uv = SharedUvBlock(size->Val(RectToolSize::TAG_X), size->Val(RectToolSize::TAG_Y))) {
      PlanarUVCS<double> frame;
      t.CalcUvCSys(frame, *uv, nullptr);
      const V3 du = frame.uPnt - frame.origin, dv = frame.vPnt - frame.origin;
      // Both indices run from -15 to 14, giving 900 points one tile step apart, with the frame's
      // origin at i = j = 0.
      for (int i = -kTileCorners; i < kTileCorners; ++i)
        for (int j = -kTileCorners; j < kTileCorners; ++j) vp.DRAW_PNT(frame.origin + du * i + dv * j, 0, 1);
    }
  for (int k = 0; k < m_draw_pol.count; ++k) DrawClosed(vp, *m_draw_pol.items[k], 1);
}

int Activate_w_RectangleUVTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_RectangleUVData>(version, global, local, PanelRectangleUV);
  // The press refreshes the tool after its mouse-down.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->down = LwTool::DownRefresh;
  return r;
}
