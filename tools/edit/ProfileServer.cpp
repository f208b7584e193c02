/*
 * Sweeps a library profile along the picked rails and writes the result to the layer. ReadStores
 * fills the tool's zones from the selection; Compute then copies and mirrors the preset, hands it
 * to the polygon or the NURBS sweep, and removes the rail curves if the options ask for it. Both
 * sweeps leave their rail frames in the global draw_csys, which DrawMore shows and which Compute
 * and EndMore empty. The activation function connects these steps to the host's callbacks.
 */
#include "tools/edit/ProfileServer.h"

#include <algorithm>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/VecCells.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CRail.h"
#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/Surf.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "math/PAxis.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "mesh/ops/CalculateDistancesFromPntGrid.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/ProfilePreset.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/VectorFrame.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "view/HPick.h"
#include "view/LwViewport.h"
#include "view/ProfileZone.h"

DynamicArray<CSys<double>> draw_csys;

Tag* ProfileOptTag(int i) {
  Opt* opt = g_opt.object;
  ProfileObjOpt* p = opt ? opt->ChildAs<ProfileObjOpt>(Opt::TAG_PROFILE) : nullptr;
  return p ? p->TagAt(i) : nullptr;
}

Tag* ProfileAlignTag() {
  const int i = g_opt.object ? g_opt.object->FindTag("ProfileAlign") : -1;
  return i >= 0 ? Opt::OptTag(i) : nullptr;
}

Tag* ProfileGroundTag() {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  // The ground viewport is the first tag inside the pick cell, so two lookups are needed, and a
  // failure in either gives null.
  HCell* pick = g ? TagValueAs<HCell>(g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS)) : nullptr;
  return pick ? pick->TagAt(0) : nullptr;
}

Vec2DCell* ProfilePivotCell() {
  Tag* t = ProfileOptTag(ProfileObjOpt::TAG_PIVOT);
  Cell* c = t ? t->value.object : nullptr;
  // The kind key is compared before the static cast, so a cell of another kind gives null instead
  // of a wrongly typed pointer.
  return c && IsKindOfKey(c->CellSKey(), Vec2DCell::SKEY) ? static_cast<Vec2DCell*>(c) : nullptr;
}

namespace profile_server_detail {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// "ProfileAlign" 1: the rail frames stand upright on the ground viewport.
bool AlignToGround() { return PanelIntVal(ProfileAlignTag()) == 1; }

// Where the profile's unit square sits on the rail; its centre without the option.
V2 ProfilePivot() {
  const Vec2DCell* c = ProfilePivotCell();
  return c ? c->value : V2(0.5, 0.5);
}

// The ground viewport; a value outside the six views is the top view.
e_PAxis GroundAxis() {
  const int a = PanelIntVal(ProfileGroundTag());
  return a >= 0 && a <= 5 ? a : 1;
}

// The sign itself becomes the component: axis 2 with sign -1 gives (0, 0, -1).
V3 AxisVector(int axis, int sign) {
  V3 v(0, 0, 0);
  v[axis] = sign;
  return v;
}

// A closed curve's points are registered again after its segments moved.
void RegisterCurve(Curs& curs, Cur& c, bool closed) {
  c.closed = closed;
  BaseSegment<double>::RefreshNewPnt(*curs.points, c.segs, closed);
}

// The profile as the sweep takes it: the preset's curves, mirrored inside its unit square.
void CopyProfile(Curs& profile, Shape& shape, bool flipH, bool flipV) {
  Curs* src = shape.CursM();
  if (!src) return;
  // Mirroring and freezing later change the curves in place, so they work on this local copy and
  // the library's shape stays as loaded for the next build.
  profile.AddCurs(*profile.points, *src);
  for (int i = 0; i < profile.curves.count; ++i) {
    Cur& c = profile.C(i);
    // Read before ClearPnt and written back by RegisterCurve, so the curve keeps its closed state
    // whatever the steps between do to it.
    const bool closed = c.closed;
    c.ClearPnt();
    // Mirroring about 0.5 keeps the profile inside its unit square: x = 0.2 becomes 0.8. With both
    // flags set the profile is turned by half a turn.
    if (flipH) c.MirrorX(0.5);
    if (flipV) c.MirrorY(0.5);
    RegisterCurve(profile, c, closed);
  }
}

void AppendFrames(const DynamicArray<CSys<double>>& frames, int step) {
  for (int i = 0; i < frames.count; ++i) draw_csys.Add(frames.items[i], step);
}

// The walls mapped along the sweep's grid, every cap by its own plane.
void MapSweepUV(Polys& mesh, DynamicGrid<int>& grid, DynamicArray<PlanarUVCS<double>>& capUV, st_UV_OPTIONS& uv) {
  // The host's active UV map name is used when there is one; a null or empty name falls back to
  // "1".
  const char* host = get_active_UVmap_name();
  UVMapD* map = mesh.uvMaps.Map(mesh.uvMaps.AddEmptyMap(host && host[0] ? host : "1", 0));
  mesh.ResetTopo();
  mesh.topoPol.AllocPntPolI();
  map->AddEmptyUVPolys(mesh);
  uv.StretchMode = 2;
  // A grid that is empty in either direction has no walls to map, but the caps below are still
  // mapped.
  if (grid.nU > 0 && grid.nV > 0) {
    DynamicGrid<V2> distances;
    CalculateDistancesFromPntGrid(distances, mesh.pnts, grid);
    map->MapQuadGrid(grid, distances, nullptr, mesh, uv);
  }
  for (int i = 0; i < capUV.count; ++i) map->MapPlanar(capUV.items[i], mesh, uv);
}

// The polygon sweep: every rail frozen into its divisions, framed, sized from its handles, and
// every profile curve swept through its frames.
void SweepPolygons(st_ProfileData& d, OPTIONS& o, Curs& profile, double aspect) {
  Curs rails;
  VectorArray<V3, double> hPnts;
  DynamicArray<double> sizes, angles;
  Container<DynamicArray<int>> railHandles;
  if (!d.tool->ExportRailsLegacy(rails, hPnts, sizes, angles, railHandles)) return;
  VectorArray<V2, double> hDims;
  // A handle's size is the profile's width, and the height follows from the aspect: size 2 with
  // aspect 0.5 gives (2, 1). hDims keeps the order of hPnts and angles, because the handle indices
  // address all three.
  for (int i = 0; i < sizes.count; ++i) hDims.Add(V2(sizes.items[i], sizes.items[i] * aspect), sizes.count);
  // The rail's divisions times its segments, counted before anything is frozen.
  double railSegs = 0;
  for (int r = 0; r < rails.curves.count; ++r) railSegs += rails.C(r).segs.count;
  // Three segments at 10 divisions count as 30. The sum is a double, so large inputs cannot
  // overflow an int here, and a division option of zero or less counts as one, just as in the
  // freeze below.
  if (!FitsBuildBudget(railSegs * std::max(1, o.i2876))) return;
  // Frozen once before the loop, since the same profile points serve every rail.
  profile.FreezeCurs(o.d2880);
  rails.FreezeCurs(std::max(1, o.i2876));
  const e_PAxis axis = GroundAxis();
  const bool ground = AlignToGround();
  const V2 pivot = ProfilePivot();
  // ExportRailsLegacy adds one entry to rails and one to railHandles per zone, so the same index r
  // names a rail and its handles.
  for (int r = 0; r < rails.curves.count && r < railHandles.count; ++r) {
    CRail rail;
    rail.AllocCoordSys(rails.C(r), axis, ground);
    const DynamicArray<int>& mine = *railHandles.items[r];
    // Points, sizes and angles are flat over all rails; the indices in mine select those belonging
    // to this rail.
    rail.SetDimAngleFromHnd(o.i2544, hPnts, hDims, angles, mine.items, mine.count);
    AppendFrames(rail.frames, rail.frames.count);
    for (int c = 0; c < profile.curves.count; ++c) {
      const Cur& pc = profile.C(c);
      DynamicArray<V3> iso;
      BaseSegment<double>::IterateIsoDivPoints(iso, pc.segs, 1, pc.closed, true);
      VectorArray<V2, double> shape;
      // The sweep takes a flat outline, so z is dropped here.
      for (int k = 0; k < iso.count; ++k) shape.Add(V2(iso.items[k].x, iso.items[k].y), iso.count);
      // Mesh, grid and cap planes are made anew for each pair of rail and profile curve, so the
      // grid's point indices refer to this mesh alone. Two rails and three profile curves lead to
      // six separate writes.
      Polys mesh(*d.out);
      DynamicGrid<int> grid;
      DynamicArray<PlanarUVCS<double>> capUV;
      rail.ExtrudeShapePnts(mesh, grid, capUV, shape, pc.closed, pivot, o.i2548 != 0, false);
      // Mapping has to come before the write, which takes the UV maps along with the polygons.
      if (o.uv2624.Active) MapSweepUV(mesh, grid, capUV, o.uv2624);
      d.out->WritePolys(mesh.pols, mesh.uvMaps, nullptr);
    }
  }
}

// The NURBS sweep: frames along every zone's own segments, each profile curve lofted through
// them; the surfaces that came out planar are written as polygons.
void SweepNurbs(st_ProfileData& d, OPTIONS& o, Curs& profile, double aspect) {
  for (int i = 0; i < profile.curves.count; ++i) {
    Cur& c = profile.C(i);
    // The closed flag is saved around ClearPnt because the loft below reads it from the curve.
    const bool closed = c.closed;
    c.ClearPnt();
    c.closed = closed;
  }
  const e_PAxis axis = GroundAxis();
  // The ground viewport's axis tables give the up and side directions that CreateRail starts its
  // frames from.
  const V3 up = AxisVector(zpaxis[axis], zpsign[axis]);
  const V3 xv = AxisVector(xpaxis[axis], xpsign[axis]);
  const bool ground = AlignToGround();
  const V2 pivot = ProfilePivot();
  // One mesh collects the surfaces of all zones and profile curves; it is converted and written
  // once, after the loop.
  Polys mesh(*d.out);
  for (int i = 0; i < d.tool->zones.count; ++i) {
    const Zone* z = d.tool->zones.items[i];
    // The zone list holds the general zone type, so the kind is checked before the cast, and other
    // zones are passed over.
    if (!z || !IsKindOfKey(z->CellSKey(), ProfileZone::SKEY)) continue;
    const ProfileZone& pz = *static_cast<const ProfileZone*>(z);
    Container<BaseSegment<double>> segs;
    if (!pz.ExportRailNSeg(segs, e_PAxis(-1))) continue;
    const bool closed = ChainHPick::IsClosed(pz.chain);
    // This return comes before the writes at the end, so one zone over the budget means that no
    // zone's surfaces are written.
    if (!FitsBuildBudget(double(segs.count) * std::max(1, o.i2876))) return;
    Container<DynamicArray<CSys<double>>> frames;
    NurbsSegment<double>::CreateRail(frames, segs, up, xv, ground, std::max(1, o.i2876), closed);
    int total = 0;
    // Entries of frames may be null; they count as 0 here and are skipped in the next loop.
    for (int k = 0; k < frames.count; ++k) total += frames.items[k] ? frames.items[k]->count : 0;
    for (int k = 0; k < frames.count; ++k)
      if (frames.items[k]) AppendFrames(*frames.items[k], total);
    VectorArray<V2, double> pairs;
    // A zone without size and angle pairs is not lofted, although its frames are already in
    // draw_csys for display.
    if (!pz.ExportRadAng(pairs)) continue;
    for (int c = 0; c < profile.curves.count; ++c)
      Surf::CreateRailLoft(mesh.surfs, mesh.pnts, frames, pairs, closed, profile.C(c).segs, profile.C(c).closed,
                           aspect, pivot);
  }
  // The order matters: NURBS surfaces found flat become plain surfaces, those become polygons, and
  // only then are the polygons and the remaining surfaces written.
  mesh.NSurfToFSurf(1e-10);
  mesh.FSurfToPolys();
  d.out->WritePolys(mesh.pols, mesh.uvMaps, nullptr);
  d.out->WriteSurfaces(mesh.surfs, mesh.pnts);
}

// Every curve a rail runs along leaves the layer, once.
void RemoveRailCurves(st_ProfileData& d) {
  DynamicArray<int> used;
  d.tool->ExportCurI(used);
  Curs& curs = d.snap->curs;
  for (int i = 0; i < used.count; ++i) {
    const int c = used.items[i];
    // The exported numbers index the snap's curves, while the layer knows a curve by its element
    // index, so each number is range-checked and translated before the removal.
    if (c >= 0 && c < curs.curves.count && curs.curves.items[c]) d.out->Remove(curs.C(c).elemIndex);
  }
}

}  // namespace profile_server_detail

st_ProfileData::st_ProfileData() {
  OPTIONS* o = options.object;
  Opt* opt = g_opt.object;
  if (Tag* placement = ProfileOptTag(ProfileObjOpt::TAG_PLACEMENT))
    tool = Own(new ProfileTool(*snap, *placement));
  else
    tool = Own(new ProfileTool(*snap));
  lib = Own(new CShapeLibrary());
  // Without an options tree the library gets an empty root path.
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  lib->IniElemRootPathNotify(out, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    // The table receives the addresses of the options' own records, so these must stay alive as
    // long as lib uses them. Both are entered before the stored library index is applied.
    lib->libTable.Add(&o->lib2560, 16);
    lib->libTable.Add(&o->lib2592, 16);
    lib->ChangeLibIndex_LOCK(o->i2556, true);
  }
  tool->IniPAxisBut();
  tool->FocusOptTags();
  test = 1;
}


bool st_ProfileData::DrawsValues() { return options.object && options.object->i2676 != 0; }

void st_ProfileData::DrawMore(Viewport& viewport) {
  if (!options.object || options.object->i2680 == 0) return;
  for (int i = 0; i < draw_csys.count; ++i) viewport.DRAW_CSYS_XY(draw_csys.items[i], 1, 50);
}

void st_ProfileData::EndMore() { draw_csys.Reset(); }

void st_ProfileData::ReadStores(st_MeshEditOp* op) {
  tool->Reset();
  out->AddLwMesh(0, 0, 0, op);
  snap->Alloc(true, false, true, false, false, false);
  Polys& polys = snap->polys;
  // The polygons are turned into surfaces before their lists are cleared, because the conversion
  // reads them. From here on polygon edges are picked as surface edges.
  polys.PolysToFSurf(nullptr);
  polys.pols.Reset();
  polys.topoPol.pntPols.Reset();
  polys.uvMaps.Reset();
  Container<GeomPick<double>> picks;
  // Both calls add to the same list, so curve segments and surface edges go through the zones in
  // one pass.
  snap->CalcSelCurSegPics(picks);
  snap->CalcSelSurfEdgPics(picks);
  // Pick mode 1 holds just while the selection is processed; -1 is set again straight after.
  tool->pickMode = 1;
  tool->ProcessingPicksToZones(picks);
  tool->pickMode = -1;
}

void st_ProfileData::Compute(st_MeshEditOp* op) {
  // Emptied before the early returns, so a build that stops there leaves no old frames on display.
  draw_csys.Reset();
  if (tool->zones.count == 0 || lib->files.count == 0) return;
  Shape* shape = ProfilePresetM(*lib);
  OPTIONS* o = options.object;
  if (!shape || !o) return;
  using namespace profile_server_detail;
  // Pending changes of handle mode and placement reach the zones here, before the sweeps read
  // handle positions and values from them.
  tool->Refresh();
  Curs profile;
  CopyProfile(profile, *shape, flipH != 0, flipV != 0);
  const double aspect = ProfileAspect(*shape);
  if (lw_wrap.object) out->BuildBegin(*lw_wrap.object);
  const int geometry = PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
  if (geometry == 0) SweepPolygons(*this, *o, profile, aspect);
  else if (geometry == 1) SweepNurbs(*this, *o, profile, aspect);
  // Any geometry value other than 0 or 1 builds nothing, so in that case the rail curves stay too.
  if ((geometry == 0 || geometry == 1) && o->i2552 == 0) RemoveRailCurves(*this);
  if (op && op->done) op->done(op->state, 0, 1);
}

int Activate_w_ProfileTool(int version, HostGlobalFunc global, void* local, void*) {
  // The frame fills the host record first and the lines below replace some of its callbacks, so
  // this call has to stay in front. A nonzero result goes back to the host unchanged.
  const int r = ActivateLwFrame<st_ProfileData>(version, global, local, PanelProfile);
  if (r != 0) return r;
  st_LWMeshEditTool* record = static_cast<st_LWMeshEditTool*>(local);
  // The callbacks are lambdas without captures, which lets them convert to plain function
  // pointers; any state they need must come through inst.
  record->end = [](void* inst, int keep) {
    LwTool::End(inst, keep);
    static_cast<LwToolData*>(inst)->test = 0;
  };
  if (st_LWToolFuncs* f = record->tools) {
    f->draw = [](void* inst, st_LWWireDrawAccess* access) {
      st_ProfileData& d = *static_cast<st_ProfileData*>(inst);
      LwViewport vp;
      vp.RefreshDraw(access, nullptr);
      d.tool->Draw(vp, options.object && options.object->i2672 != 0, d.DrawsValues());
      d.DrawMore(vp);
      // Cleared once the drawing is done, so the request counts as served.
      d.redraw = 0;
    };
    f->adjust = LwTool::AdjustUnlessAlt;
    f->down = LwTool::Down;
    f->up = LwTool::UpRebuild;
  }
  return 0;
}
