/*
 * Rounds the corners of curves and the edges of surfaces, and serves the panel that steers it.
 * ReadStores loads the layer and turns the selected segments and edges into the tool's zones.
 * BuildFillet then refreshes the zones, rounds curves first and surface edges second, and replaces
 * the touched elements in the output store. The panel functions read and write the tool's tags,
 * the zones' values and the global options, which the next build picks up.
 */
#include "tools/edit/RoundServer.h"

#include <algorithm>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/Curs.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "mesh/offset/SMesh.h"
#include "nurbs/edits/EditOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/edit/RoundTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/VectorFrame.h"
#include "view/RoundZone.h"
#include "view/Viewport.h"

namespace round_server_detail {

constexpr int kRoundMinDivisions = 2, kRoundMaxDivisions = 1024;

Tag* DataTag(const RoundTool& t, int i) {
  RoundObjOpt* o = t.Data();
  return o ? o->TagAt(i) : nullptr;
}

Tag* PolysNurbsTag() { return Opt::OptTag(Opt::TAG_POLYGONS_NURBS); }

// 0 polygons, 1 NURBS; a damaged file's other values wrap as every choice does.
int PolysNurbs() { return WrapIndex(PanelIntVal(PolysNurbsTag()), 2); }

// The tool's "Mode" as the rounding reads it: 0 fillet, 1 chamfer, 2 blend.
ec_RoundMode WrappedMode(const RoundTool& t) {
  // The wrapped value goes into a copy, so the tool's stored mode is left as it is; a tool without
  // a mode rounds as a fillet.
  ec_RoundMode m;
  const ec_RoundMode* own = t.Mode();
  m.value = WrapIndex(own ? own->value : 0, 3);
  return m;
}

double HndValue(const Hnd* h) {
  const double* v = h ? h->val.ValP() : nullptr;
  // A missing handle or value reads as 0, which the corner zones treat as no radius.
  return v ? *v : 0.0;
}

void DeleteZone(RoundTool& t, int i) {
  DynamicArray<int> one;
  one.Add(i, 1);
  t.zones.Delete(one);
  // Handles and the cached box may still refer to the deleted zone, so both are brought up to date
  // with the list.
  t.CleanUpPickHnd();
  t.zonesBox.valid = false;
}

// Fillets, chamfers or blends the two-curve zones into out; a fillet or chamfer that cannot be
// built loses its zone. Corner zones write their radii into the table.
void RoundCurveZones(RoundTool& t, Curs& curs, Curs& out, Container<DynamicArray<double>>& radii,
                     const ec_RoundMode& mode) {
  // There is no increment in the header because a deletion moves the next zone into slot i;
  // stepping on would pass over it.
  for (int i = 0; i < t.zones.count;) {
    Zone* z = t.zones.items[i];
    if (!z || !IsKindOfKey(z->CellSKey(), RoundZone::SKEY)) {
      ++i;
      continue;
    }
    auto& r = static_cast<RoundZone&>(*z);
    Hnd* centre = r.radiusHnd.object;
    const GeomPick<double>* p0 = r.pick0.object;
    const GeomPick<double>* p1 = r.pick1.object;
    // A corner zone builds nothing here. Its radius is put at the row of its curve and the column
    // of its segment, for RoundCorn to use once all zones have been seen; zero and negative radii
    // leave the entry at 0.
    if (r.mode == 1 && p0 && p0->IsCurPick()) {
      const auto& a = static_cast<const CurPick<double>&>(*p0);
      const double v = HndValue(centre);
      if (v > 0 && a.item >= 0 && a.item < radii.count && a.edg >= 0 && a.edg < radii.items[a.item]->count)
        radii.items[a.item]->items[a.edg] = v;
    } else if (r.mode == 0 && p0 && p1 && p0->IsCurPick() && p1->IsCurPick()) {
      CurPick<double> a = static_cast<const CurPick<double>&>(*p0);
      CurPick<double> b = static_cast<const CurPick<double>&>(*p1);
      // A blend is shaped by the positions of the two ray handles and has no radius, so the centre
      // handle is switched off; the other modes switch it on again.
      if (mode.value == 2) {
        if (r.ray0.object && r.ray1.object) curs.Blend(out, a, b, r.ray0.object->pos, r.ray1.object->pos);
        if (centre) centre->Disable();
      } else {
        if (centre) centre->Enable();
        Vec3<double> corner;
        double tA = 0, tB = 0;
        if (!curs.Fillet(out, corner, tA, tB, a, b, HndValue(centre), mode)) {
          DeleteZone(t, i);
          // The index stays put, since slot i now holds the zone that followed the deleted one.
          continue;
        }
        // The handle moves to the new corner, and its press position moves along so that the two
        // agree. The rays then take the limits that the fillet returned for each curve.
        if (centre) centre->pos = centre->downPos = corner;
        if (r.ray0.object) r.ray0.object->val.SetValLimitDirt(tA);
        if (r.ray1.object) r.ray1.object->val.SetValLimitDirt(tB);
      }
    }
    ++i;
  }
}

void RoundCurves(st_FilletData& d, const ec_RoundMode& mode) {
  Curs& curs = d.snap->curs;
  Curs out;
  Container<DynamicArray<double>> radii;
  // The table has one row per curve and one zero per segment. An empty curve slot still gets a
  // row, without which the rows after it would no longer match their curve indices.
  for (int c = 0; c < curs.curves.count; ++c) {
    auto* row = new DynamicArray<double>();
    const int n = curs.curves.items[c] ? curs.C(c).segs.count : 0;
    for (int s = 0; s < n; ++s) row->Add(0.0, n);
    radii.AddOwned(row, curs.curves.count);
  }
  RoundCurveZones(*d.tool, curs, out, radii, mode);
  DynamicArray<int> changed;
  // This must follow the zones, which fill in the radii and may already have put curves into the
  // output. The curves it reports as changed are removed from the store before the new ones are
  // written.
  curs.RoundCorn(out, &changed, radii, mode, EventTolerance());
  for (int i = 0; i < changed.count; ++i) {
    const int c = changed.items[i];
    if (c >= 0 && c < curs.curves.count && curs.curves.items[c]) d.out->Remove(curs.C(c).elemIndex);
  }
  d.out->WriteCurs(out.curves, *out.points, nullptr);
}

void WriteRounded(LwElements& elements, Polys& out) {
  if (PolysNurbs() == 1) {
    // For NURBS output the faces that can be polygons are written as polygons and the rest as
    // surfaces.
    out.FSurfToPolys();
    elements.WritePolys(out.pols, out.uvMaps, nullptr);
    elements.WriteSurfaces(out.surfs, out.pnts);
    return;
  }
  // For polygon output the surfaces need their edge segments, then point links, then edges, before
  // they are divided into polygons.
  for (int i = 0; i < out.surfs.count; ++i)
    if (Surf* s = out.surfs.items[i]) s->ReAllocEdgSeg();
  out.topoSurf.AllocPntSurfI();
  out.topoSurf.AllocEdges();
  out.SurfToPolys(RoundDivisions());
  elements.WritePolys(out.pols, out.uvMaps, nullptr);
}

void RoundEdges(st_FilletData& d, const ec_RoundMode& mode) {
  const double t = EventTolerance();
  Container<HndParam> params;
  // Without any edge to round the function leaves here, before a surface is removed from the
  // store.
  if (!d.tool->ExportFillet(params, t)) return;
  Polys& polys = d.snap->polys;
  SMesh mesh(polys);
  mesh.curves = &d.snap->curs;
  DynamicArray<int> touched;
  mesh.AllocFromEdges(touched, params);
  for (int i = 0; i < touched.count; ++i) {
    const int s = touched.items[i];
    // The surfaces next to the rounded edges are replaced as a whole, so their source elements go
    // before the result is written.
    if (s >= 0 && s < polys.surfs.count && polys.surfs.items[s]) d.out->Remove(polys.surfs.items[s]->elem);
  }
  Polys out(*d.out);
  mesh.Round(out, mode, d.preview, t);
  WriteRounded(*d.out, out);
}

}  // namespace round_server_detail

int RoundDivisions() {
  using namespace round_server_detail;
  // The clamp also covers values that never passed through the panel: missing options give 0 and
  // so 2 divisions, and a stored 5000 gives 1024.
  return std::clamp(options.object ? int(options.object->i1400) : 0, kRoundMinDivisions, kRoundMaxDivisions);
}

st_FilletData::st_FilletData() {
  tool = Own(new RoundTool());
  tool->obj = static_cast<GObj*>(snap);
  Tag* own = tool->TagAt(RoundTool::TAG_DATA);
  // The tool's data is tied to the shared rounding options when both exist, and this comes before
  // the option tags are focused.
  if (Tag* opt = Opt::OptTag(Opt::TAG_ROUND); own && opt) own->ConnectOptRecur(*opt);
  tool->FocusOptTags();
  test = 1;
}

bool st_FilletData::DrawsValues() { return OptTagInt(tool->Data(), RoundObjOpt::TAG_SHOW_RADIUS, 0) != 0; }

void st_FilletData::DrawMore(Viewport& viewport) {
  for (int i = 0; i < preview.count; ++i)
    if (preview.items[i]) viewport.DRAW_NSEG(*preview.items[i], 1);
}

void st_FilletData::EndMore() { preview.Reset(); }

void st_FilletData::ReadStores(st_MeshEditOp* op) {
  out->AddLwMesh(0, 0, 0, op);
  snap->Alloc(true, false, true, false, false, false);
  // The polygon mesh is reduced to its surfaces before the picks are calculated, so the picks
  // refer to the surfaces that RoundEdges later reads.
  KeepSurfacesOnly(snap->polys);
  Container<GeomPick<double>> picks;
  snap->CalcSelCurSegPics(picks);
  snap->CalcSelSurfEdgPics(picks);
  // The pick mode is set only while the selection is turned into zones and goes back to -1
  // afterwards, so it does not linger for later picks.
  tool->pickMode = 1;
  tool->ProcessingPicksToZones(picks);
  tool->pickMode = -1;
}

void st_FilletData::Compute(st_MeshEditOp* op) { BuildFillet(*this, op); }

void BuildFillet(st_FilletData& d, st_MeshEditOp*) {
  using namespace round_server_detail;
  RoundTool& t = *d.tool;
  if (t.zones.count > 0 && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    // The zones are refreshed before the mode is read and any geometry is built, so the rounding
    // sees their current state.
    t.Refresh();
    const ec_RoundMode mode = WrappedMode(t);
    // Curves come first: this step can delete zones that fail, and the edges are then exported
    // from the zones that remain.
    if (d.snap->curs.curves.count > 0) RoundCurves(d, mode);
    RoundEdges(d, mode);
  }
  // The flag is cleared even when there was nothing to round.
  d.test = 0;
}

namespace round_server_detail {

enum : unsigned long {
  ID_MODE = 0x8000,
  ID_RADIUS = 0x8001,
  ID_ANGLE = 0x8002,
  ID_SHOW_HND = 0x8003,
  ID_SHOW_RADIUS = 0x8004,
  ID_GEOMETRY = 0x8404,
  ID_DIVISIONS = 0x8405,
};

constexpr st_XPControl kControls[] = {
    {ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_DIVISIONS, "Nurbs Divisions", "integer"},
    {ID_MODE, "Mode", "iChoice"},
    {ID_RADIUS, "Radius-Distance <shift>", "distance"},
    {ID_ANGLE, "Angle Threshold", "angle"},
    {ID_SHOW_HND, "Show Handles", "iBoolean"},
    {ID_SHOW_RADIUS, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The position in each list is the stored value, so the order must match the code: polygons 0 and
// nurbs 1, and fillet 0, chamfer 1, blend 2 as in the mode tests above.
const char* const kGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kModeItems[] = {"fillet", "chamfer", "blend", nullptr};

RoundTool& Tool(void* inst) { return *static_cast<st_FilletData*>(inst)->tool; }

}  // namespace round_server_detail

// Hands the panel a pointer to the live value rather than a copy, or null when the control has no
// value at present.
void* GetFillet(void* inst, unsigned long id) {
  using namespace round_server_detail;
  if (!inst) return nullptr;
  RoundTool& t = Tool(inst);
  switch (id) {
    case ID_MODE:
    case ID_SHOW_HND: {
      Tag* tag = DataTag(t, id == ID_MODE ? RoundObjOpt::TAG_MODE : RoundObjOpt::TAG_SHOW_HND);
      return tag ? tag->IntM() : nullptr;
    }
    case ID_SHOW_RADIUS: {
      Tag* tag = DataTag(t, RoundObjOpt::TAG_SHOW_RADIUS);
      // The dimension setting has a value only while the handles are shown.
      return tag && OptTagInt(t.Data(), RoundObjOpt::TAG_SHOW_HND, 0) != 0 ? tag->IntM() : nullptr;
    }
    case ID_RADIUS: return t.ValueP();
    case ID_ANGLE: {
      DblCell* c = TagValueAs<DblCell>(DataTag(t, RoundObjOpt::TAG_ANGLE_THRESH));
      return c ? &c->value : nullptr;
    }
    case ID_GEOMETRY: return PolysNurbsTag() ? PolysNurbsTag()->IntM() : nullptr;
    // Divisions matter only for polygon output, so with NURBS chosen the control gets null.
    case ID_DIVISIONS: return options.object && PolysNurbs() == 0 ? &options.object->i1400 : nullptr;
    default: return nullptr;
  }
}

int SetFillet(void* inst, unsigned long id, void* value) {
  using namespace round_server_detail;
  if (!inst || !value) return HS_XPRC_NONE;
  RoundTool& t = Tool(inst);
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case ID_MODE:
    case ID_SHOW_HND:
    case ID_SHOW_RADIUS: {
      const int i = id == ID_MODE ? RoundObjOpt::TAG_MODE
                    : id == ID_SHOW_HND ? RoundObjOpt::TAG_SHOW_HND
                                        : RoundObjOpt::TAG_SHOW_RADIUS;
      Tag* tag = DataTag(t, i);
      // Only the mode is wrapped, to 0 to 2; the two switches are stored as they come.
      if (int* p = tag ? tag->IntDirt() : nullptr) *p = id == ID_MODE ? WrapIndex(iv(), 3) : iv();
      break;
    }
    case ID_RADIUS:
      // One radius is given to every zone, whatever each of them had before.
      for (int i = 0; i < t.zones.count; ++i)
        if (Zone* z = t.zones.items[i]) z->SetValues(*static_cast<const double*>(value));
      break;
    case ID_ANGLE: {
      Tag* tag = DataTag(t, RoundObjOpt::TAG_ANGLE_THRESH);
      if (DblCell* c = TagValueAs<DblCell>(tag)) {
        tag->Dirty();
        const double v = *static_cast<const double*>(value);
        // NaN too: a threshold no angle could reach would keep every zone and take none.
        c->value = v >= 0 ? v : 0.0;
      }
      // The new threshold must be stored by now, because this call applies it to the zones already
      // picked.
      t.ReduceAngleThresh();
      break;
    }
    case ID_GEOMETRY:
      if (int* p = PolysNurbsTag() ? PolysNurbsTag()->IntM() : nullptr) *p = WrapIndex(iv(), 2);
      break;
    case ID_DIVISIONS:
      if (options.object) options.object->i1400 = std::clamp(iv(), kRoundMinDivisions, kRoundMaxDivisions);
      break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelFillet(void*) {
  using namespace round_server_detail;
  PanelHints hints;
  hints.Items(ID_GEOMETRY, kGeometryItems).Items(ID_MODE, kModeItems).Divider(ID_DIVISIONS).Divider(ID_RADIUS);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetFillet, SetFillet);
}

int Activate_w_RoundTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_FilletData>(version, global, local, PanelFillet);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      // The mouse functions can be replaced only after the frame has been activated and has
      // supplied its function table; on failure the frame's result is passed on untouched.
      f->adjust = LwTool::AdjustUnlessAlt;
      f->up = LwTool::UpRebuild;
    }
  return r;
}
