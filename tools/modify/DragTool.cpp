/*
 * Runs the interactive drag: a press picks geometry and sets up a handle, moves change its
 * position or its value, and each compute rebuilds the dragged sets and writes them. DragTool
 * holds the picks and the handle, while st_DragData owns the element stores and pick engines and
 * connects them to the host's callbacks. The dragged sets live in file-wide holders, so drawing
 * and outside readers see the latest build. BuildDrag starts again from the sources as read, so
 * moves do not add up from one build to the next. The sets point into the engines' data and must
 * be released before it.
 */
#include "tools/modify/DragTool.h"

#include <cstdint>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/surfaces/Surf.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "math/CalcSurfNormFnc.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/Constr.h"
#include "tools/framework/ValType.h"
#include "tools/framework/VectorFrame.h"
#include "tools/modify/DragCurs.h"
#include "tools/modify/DragPolys.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"
#include "view/Viewport.h"

namespace drag_tool_detail {

// Pick masks: curve segments and points; polygon vertices, edges and faces; surface control
// points, edges and insides.
constexpr uint32_t kCurMask = 0x48, kPolMask = 0xd000, kSurMask = 0xc80;

// This store is used by the dragged curves only; the polygon and surface set has its own. The
// holders are shared by the whole process, so there is one current drag at a time.
SObject<Points<double>> drag_points;
SObject<DragCurs> drag_curs;
SObject<DragPolys> drag_polys;

// The dragged copies go before the store they refer to.
void ResetHolders() {
  drag_curs.ResetObj();
  drag_polys.ResetObj();
  drag_points.ResetObj();
}

// A missing option reads as 0, which is the first choice of each panel list.
int ModifyInt(int i) {
  const Tag* t = ModifyOptTag(i);
  return t ? t->Int() : 0;
}

// The kind is tested before the cast, so a tag that holds another cell gives null and callers need
// only that one test.
ValType* ValTypeOf(const Tag* t) {
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), ValType::SKEY) ? static_cast<ValType*>(c) : nullptr;
}

// The -1 for a missing tag matches neither the number type nor the adjust settings 0 and 1, so
// such a value is neither adjusted nor drawn.
int ValTypeInt(const ValType* v, int i) {
  const Tag* t = v ? v->TagAt(i) : nullptr;
  return t ? t->Int() : -1;
}

// Axis values 0 to 5 mark a view along an axis; any other value, or no view at all, counts as not
// orthogonal.
bool IsOrthoView(const BEvent& e) {
  const Viewport* vp = e.view.Obj();
  return vp && vp->PAxis() >= 0 && vp->PAxis() <= 5;
}

// Without a view, the z direction stands in, so the perpendicular can still be worked out.
Vec3<double> ViewK(const BEvent& e) {
  const Viewport* vp = e.view.Obj();
  return vp ? vp->CSysC().K : Vec3<double>(0, 0, 1);
}

Vec3<double> SegCp(const BaseSegment<double>& s, int i) { return s.PC(i)->CalcCp(); }

}  // namespace drag_tool_detail

using namespace drag_tool_detail;

// Null until the first build and again once the drag ends. Each build replaces the object, so a
// caller must not keep the pointer.
DragCurs* DragCursHeld() { return drag_curs.object; }
DragPolys* DragPolysHeld() { return drag_polys.object; }

// ---------------------------------------------------------------- the input tool

DragTool::DragTool(Snap& p) : pick(p) {
  AllocTags();
  Reset();
}

DragTool::~DragTool() { drag.ResetObj(); }

unsigned long long DragTool::BaseCellSKey() const { return BTool::SKEY; }
unsigned long long DragTool::CellSKey() const { return SKEY; }
const char* DragTool::CellName() const { return "DragTool"; }
// A drag tool needs its pick snap: the registry cannot make one.
Cell* DragTool::Create() { return nullptr; }
unsigned long long DragTool::BaseCellSKeyStat() { return BTool::SKEY; }

void DragTool::AllocTags() {
  if (tags.count == 0) BTool::AllocTags();
  // Adds the value and its type just once: a base with 1 tag ends at 3 and a base with 2 ends at
  // 4, so a later call finds neither count and adds nothing.
  if (tags.count == 1 || tags.count == 2) {
    DblCell* v = new DblCell();
    v->value = 0.0;
    AddTag("DragVal", v);
    AddTag("DragValType", new ValType());
  }
}

void DragTool::DefaultTags() {
  // Only cells that hold tags of their own can be reset this way, so the kind is tested before the
  // cast. The base class then handles its own defaults.
  for (int i : {TAG_DRAG_VAL_TYPE, TAG_DRAG_VAL}) {
    Tag* t = TagAt(i);
    Cell* c = t ? t->value.object : nullptr;
    if (c && IsKindOfKey(c->CellSKey(), HCell::SKEY)) static_cast<HCell*>(c)->DefaultTags();
  }
  BTool::DefaultTags();
}

// Drops the picks together with the handle. Their indices refer to one particular read of the mesh
// and mean nothing after the next.
void DragTool::Reset() {
  curPicks.Reset();
  polPicks.Reset();
  surPicks.Reset();
  drag.ResetObj();
  BTool::Reset();
}

bool DragTool::CalcToolCSys(CSys<double>& out) {
  out.I = Vec3<double>(1, 0, 0);
  out.J = Vec3<double>(0, 0, 1);
  out.K = Vec3<double>(0, 1, 0);
  out.O = Vec3<double>(0, 0, 0);
  return false;
}

// A missing tag or one holding another cell reads as 0.0, so a caller cannot tell that case from a
// real zero.
double DragTool::DragVal() const {
  const Tag* t = TagAt(TAG_DRAG_VAL);
  const Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == DblCell::SKEY ? static_cast<const DblCell*>(c)->value : 0.0;
}

namespace drag_tool_detail {

void SetDragVal(DragTool& tool, double w) {
  Tag* t = tool.TagAt(DragTool::TAG_DRAG_VAL);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || c->CellSKey() != DblCell::SKEY) return;
  t->Dirty();
  static_cast<DblCell*>(c)->value = w;
}

// Flags the value as a weight and starts it at the picked point's present weight, so adjusting
// continues from there. MouseDown clears the flag before the picks are gone through.
void MarkWeight(DragTool& tool, double w) {
  if (ValType* v = ValTypeOf(tool.TagAt(DragTool::TAG_DRAG_VAL_TYPE))) v->SetWeightDirt(1);
  SetDragVal(tool, w);
}

// Sets the ray's origin to the picked place and, for c of 0 or 1, its direction across or along
// the curve. Each usable pick overwrites the ray, so the last one decides where the handle starts.
void CurvePicks(DragTool& tool, const Curs& curs, BEvent& e, int c, BRay<double>& ray) {
  for (int k = 0; k < tool.curPicks.count; ++k) {
    const GeomPick<double>* g = tool.curPicks.items[k];
    if (!g || !g->IsCurPick()) continue;
    const CurPick<double>& p = static_cast<const CurPick<double>&>(*g);
    if (p.item < 0 || p.item >= curs.curves.count || p.edg < 0 || p.edg >= curs.C(p.item).segs.count) continue;
    const BaseSegment<double>& s = *curs.C(p.item).segs.items[p.edg];
    if (p.IsCurSegPntI() && p.edgPnt < s.Count()) {
      const int i = p.edgPnt;
      const bool first = i == 0, last = i == s.Count() - 1;
      ray.origin = SegCp(s, i);
      // Only the two end points of an open segment lie at a known parameter, so only they take a
      // direction from the curve. Inner control points and closed segments keep the direction that
      // came in.
      if (!s.closed && (first || last)) {
        const double t = first ? s.StartT() : s.EndT();
        if (c == 0) s.CalcPerp(ray, t, ViewK(e), 0);
        if (c == 1) s.CalcTan(ray, t);
      }
      // Other segment types give no weight to edit, so the value and its flag stay as they are.
      if (s.SegType() == kSegNurbs) MarkWeight(tool, s.Weight(i));
    } else if (p.IsCurSegT()) {
      s.CalcPnt(ray.origin, p.edgT);
      if (c == 1) s.CalcTan(ray, p.edgT);
      // Across the curve is measured against the view direction, and for a place on a segment it
      // is used only in an axis view. In other views the handle gets no such direction.
      if (c == 0 && IsOrthoView(e)) s.CalcPerp(ray, p.edgT, ViewK(e), 0);
    }
  }
}

// Does for polygons what CurvePicks does for curves. A vertex gives only an origin, an edge also a
// tangent or an outward perpendicular, and a face its normal.
void PolygonPicks(DragTool& tool, const Polys& polys, int c, BRay<double>& ray) {
  for (int k = 0; k < tool.polPicks.count; ++k) {
    const GeomPick<double>* g = tool.polPicks.items[k];
    if (!g || !g->IsPolPick() || g->IsPolObjPick()) continue;
    const PolPick<double>& p = static_cast<const PolPick<double>&>(*g);
    if (p.item < 0 || p.item >= polys.pols.count || !polys.pols.items[p.item]) continue;
    const Pol& G = *polys.pols.items[p.item];
    const int n = G.points.count;
    if (n < 2) continue;
    if (p.IsPolEdgPntI()) {
      ray.origin = polys.pnts.Pos(G.points.items[WrapIndex(p.edg, n)]);
    } else if (p.IsPolEdgT()) {
      const int e = WrapIndex(p.edg, n);
      // The remainder closes the polygon: with n = 4, edge 3 ends at vertex 0.
      const Vec3<double> a = polys.pnts.Pos(G.points.items[e]), b = polys.pnts.Pos(G.points.items[(e + 1) % n]);
      ray.origin = a + (b - a) * p.edgT;
      if (c == 1) G.CalcEdgTan(ray.dir, e);
      if (c == 0) G.CalcEdgPerpOut(ray, e, p.edgT);
    } else if (GeomPick<double>::IsSetT(p.foot.x)) {
      ray.origin = p.foot;
      Vec3<double> nrm;
      // The normal goes into a local first, so a polygon for which none can be found leaves the
      // ray's direction as it was.
      if (c == 0 && CalcPolNormFnc(polys.pnts, G.points, nrm)) ray.dir = nrm;
    }
  }
}

void SurfacePicks(DragTool& tool, const GObj& obj, int c, BRay<double>& ray) {
  const Polys& polys = obj.polys;
  for (int k = 0; k < tool.surPicks.count; ++k) {
    const GeomPick<double>* g = tool.surPicks.items[k];
    if (!g || !g->IsESurfPick()) continue;
    const int item = g->ItemI();
    if (item < 0 || item >= polys.surfs.count || !polys.surfs.items[item]) continue;
    const Surf& F = *polys.surfs.items[item];
    const int ih = g->Ih(), edg = g->EdgI();
    // E stays null when the pick names no existing loop and edge, and the edge cases below are
    // then skipped.
    const BaseSegment<double>* E = nullptr;
    if (ih >= 0 && ih < F.IhCount() && edg >= 0 && edg < F[ih].count) E = F[ih].items[edg];
    // A control point of the surface always supplies a weight, whereas an edge point does so only
    // on a NURBS segment. The origin stays put if the control point cannot be found.
    if (g->IsSurfCP()) {
      if (const Pnt<double>* at = obj.PickPntPos(*g)) ray.origin = at->pos;
      MarkWeight(tool, F.PickPntWght(*g));
    }
    if (g->IsSurfEdgPntI() && E && g->EdgPntI() < E->Count()) {
      ray.origin = SegCp(*E, g->EdgPntI());
      if (E->SegType() == kSegNurbs) MarkWeight(tool, E->Weight(g->EdgPntI()));
    } else if (g->IsSurfEdgT() && E) {
      E->CalcPnt(ray.origin, g->EdgT());
      IhEdgT<double> at;
      at.ih = ih;
      at.edg = edg;
      at.t = g->EdgT();
      if (c == 1) F.CalcEdgTan(ray, at);
      if (c == 0) F.CalcEdgPerpOut(ray, 0, at);
    } else if (g->IsSurfFoot() && !g->IsSurfCP()) {
      // With the perpendicular choice the surface normal fills the ray; with any other choice only
      // the origin is taken and an axis direction set earlier survives.
      if (c == 0)
        F.CalcPntNorm(ray, *g);
      else
        F.CalcPnt(ray.origin, *g);
    }
  }
}

}  // namespace drag_tool_detail

// Collects the picks, derives the start position and constraint from them, and makes the handle.
// Curves, polygons and surfaces are gone through in that order on one ray, so a surface pick
// overrides the origin of a polygon or curve pick.
int DragTool::MouseDown(BEvent& e, Scene&) {
  buttons.MouseDown(e);
  const int c = ModifyInt(ModifyOpt::TAG_DRAG_CTRL);
  BRay<double> ray(e.CalcSnapOut(), Vec3<double>(0, 0, 0));
  // Choices 2, 3 and 4 lock to x, y and z: 3 gives dir[1] = 1, so (0,1,0). For 0 and 1 the
  // direction stays zero until a pick supplies one.
  if (c >= 2 && c <= 4) ray.dir[c - 2] = 1;
  // Must come before the picks are gone through, since MarkWeight sets the flag again for this
  // press.
  if (ValType* v = ValTypeOf(TagAt(TAG_DRAG_VAL_TYPE))) v->ResetDirt();
  curPicks.Reset();
  polPicks.Reset();
  surPicks.Reset();
  GObj& obj = pick;
  pick.PickGeom(curPicks, kCurMask, e);
  CurvePicks(*this, obj.curs, e, c, ray);
  pick.PickGeom(polPicks, kPolMask, e);
  PolygonPicks(*this, obj.polys, c, ray);
  pick.PickGeom(surPicks, kSurMask, e);
  SurfacePicks(*this, obj, c, ray);

  drag.ResetObj();
  Tag* value = TagAt(TAG_DRAG_VAL);
  Tag* type = TagAt(TAG_DRAG_VAL_TYPE);
  // With both tags present the handle edits the tool's own value, which BuildDrag later reads back
  // through the handle. Otherwise it has only a position.
  drag.object = value && type ? new Hnd(ray.origin, *value, *type) : new Hnd(ray.origin);
  hnds.AddEmptyM(16) = drag.object;
  hnd = drag.object;
  // A zero direction means that no pick or option gave one, and the handle is then not tied to a
  // ray. The constraint is in place before DownHnd starts the drag.
  if (!(ray.dir == Vec3<double>(0, 0, 0))) {
    drag.object->constr.ResetObj();
    drag.object->constr.object = new RayConstr(ray);
  }
  drag.object->DownHnd();
  return 7;
}

int DragTool::MouseUp(BEvent&, Scene&) {
  // Once drag is empty, BuildDrag builds nothing more for this press.
  drag.ResetObj();
  return 0;
}

int DragTool::MouseMove(BEvent& e, Scene& scene) {
  if (const int code = buttons.MouseMove(e)) return code;
  if (!hnd.Obj()) return 0;
  if (CSnap* snap = CurrentSnap(scene)) snap->SnapPoint(e, hnd, nullptr);
  // Fetched again and tested because the snap was given hnd itself in between.
  Hnd* h = hnd.Obj();
  if (!h) return 0;
  // The same event bit switches BuildDrag to weights. The mouse then changes the number and leaves
  // the handle in place, but only if the value's type is a number; otherwise the handle moves.
  if ((e.flags & 1) && ValTypeInt(ValTypeOf(TagAt(TAG_DRAG_VAL_TYPE)), ValType::TAG_TYPE) == ValType::TYPE_NUMBER)
    h->AdjustValue(e);
  else
    h->MoveHnd(e);
  return 0;
}

void DragTool::DrawHelpers(Viewport& viewport, bool flag) const {
  const Hnd* h = hnd.Obj();
  const ValType* v = h ? ValTypeOf(h->val.type.Obj()) : nullptr;
  if (!v) return;
  const int adjust = ValTypeInt(v, ValType::TAG_ADJUST);
  // Setting 0 shows the value at all times, 1 only while the flag is set, and anything else hides
  // it.
  if (adjust == 0 || (adjust == 1 && flag)) h->DrawValue(viewport);
}

// ---------------------------------------------------------------- the server

st_DragData::st_DragData() {
  OPTIONS* o = options.object;
  SNAP_OPTIONS& snapOptions = o ? o->snapOptions : NoSnapOptions();
  // The order matters: each snap engine takes a reference to its element store, and the tool takes
  // one to the pick engine, so each must exist before its user.
  out = Own(new LwElements());
  in = Own(new LwElements());
  pick = Own(new CSnap(*out, snapOptions));
  snap = Own(new CSnap(*in, snapOptions));
  tool = Own(new DragTool(*pick));
  tool->FocusOptTags();
  test = 1;
}

// The held sets point at curves and polygons in this instance's engines. The destructor body runs
// before members and base are destroyed, so the sets go first.
st_DragData::~st_DragData() { ResetHolders(); }

BTool* st_DragData::ToolM() { return tool; }

void st_DragData::ReadStores(st_MeshEditOp* op) {
  // Reading appends to what an engine holds: without this a later press picks the elements of an
  // earlier read, whose indices now name other points and polygons of the new read.
  pick->FreeSnapObj();
  snap->FreeSnapObj();
  // There are two reads: in supplies what the handle can snap to, while out supplies what can be
  // picked and later receives the dragged result.
  in->AddLwMesh(0, 0, SnapLayers(), op);
  snap->AllocObjectTopo(false);
  out->AddLwMesh(1, 0, 0, op);
  pick->Alloc(OBJ_ALLOC_CURS | OBJ_ALLOC_POLYS | OBJ_ALLOC_TOPO);
}

void st_DragData::Compute(st_MeshEditOp* op) { BuildDrag(*this, op); }

void st_DragData::DrawMore(Viewport& viewport) {
  const LwScene* s = lw_scene.object;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1));
  if (drag_curs.object) drag_curs.object->Draw(viewport);
  if (drag_polys.object) drag_polys.object->Draw(viewport);
}

// Builds only while a handle, the host wrapper and the scene exist. Position, value, axis and
// modes are read afresh at each call, so the result depends on the current state and not on
// earlier builds.
void BuildDrag(st_DragData& d, st_MeshEditOp*) {
  DragTool& t = *d.tool;
  const LwScene* s = lw_scene.object;
  if (t.drag.object && lw_wrap.object && s) {
    d.out->BuildBegin(*lw_wrap.object);
    // Releases the previous build before a new point store is made, as the old curve set refers to
    // the old store.
    ResetHolders();
    drag_points.object = new Points<double>();
    const Hnd& h = *t.drag.object;
    const Tag* vt = h.val.value.Obj();
    const Cell* vc = vt ? vt->value.object : nullptr;
    // The value counts only if the handle's tag holds a plain number; otherwise it is 0, which a
    // weight drag raises to its minimum.
    const double w = vc && vc->CellSKey() == DblCell::SKEY ? static_cast<const DblCell*>(vc)->value : 0.0;
    const e_PAxis a = s->event.PAxis();
    const bool dual = ModifyInt(ModifyOpt::TAG_DRAG_REFINE) == 1;
    const bool weight = (s->event.flags & 1) != 0;
    // Both sets are made from the pick engine's geometry before either one removes or writes
    // anything.
    drag_curs.object = new DragCurs(*drag_points.object, d.pick->curs, t.curPicks, h.pos, w, a, dual, weight);
    drag_polys.object =
        new DragPolys(*d.out, d.pick->polys, t.polPicks, t.surPicks, h.pos, w, a, dual, weight);
    drag_curs.object->WriteRemove(*d.out);
    drag_polys.object->WriteRemove(*d.out);
  }
  d.test = 0;
}

namespace drag_tool_detail {

st_DragData& Data(void* inst) { return *static_cast<st_DragData*>(inst); }

int AdjustDrag(void* inst, st_LWToolEvent* event, int i) {
  // The base adjustment runs for its effect; its result is dropped and the host is told 0.
  LwTool::Adjust(inst, event, i);
  return 0;
}

int DownDrag(void* inst, st_LWToolEvent* event) {
  LwTool::Down(inst, event);
  Data(inst).test = 1;
  return 1;
}

void UpDrag(void* inst, st_LWToolEvent* event) {
  st_DragData& d = Data(inst);
  // The base handling runs first, while the tool still has its picks and handle. Only then are the
  // tool and the dragged sets cleared.
  LwTool::Up(inst, event);
  d.tool->Reset();
  ResetHolders();
  d.test = 4;
  d.redraw = 1;
}

void EventDrag(void* inst, int code) {
  st_DragData& d = Data(inst);
  // Codes 1 and 2 reset the tool in any state, code 0 only while it is in a phase.
  if (code == 1 || code == 2 || (code == 0 && d.tool->IsPhased())) {
    d.tool->Reset();
    d.test = 1;
    d.redraw = 3;
  }
}

void EndDrag(void* inst, int) {
  st_DragData& d = Data(inst);
  // Tears down from user to supplier: the dragged sets, then the snap engines, then the elements
  // they were built from. Turning this round would leave pointers into freed data for a time.
  ResetHolders();
  d.pick->FreeSnapObj();
  d.snap->FreeSnapObj();
  d.in->Reset(true);
  d.out->Reset(true);
  d.tool->Reset();
  SaveOptions(options, g_opt);
  d.test = 1;
}

// ---- the numeric panel

enum : unsigned long { ID_MODE = 0x8000, ID_EDGE_POINTS = 0x8001, ID_CTRL = 0x8002, ID_SHOW_DIM = 0x8003 };

// The row with id 0 and null names ends the table.
constexpr st_XPControl kDragControls[] = {
    {ID_EDGE_POINTS, "Edge Points", "iChoice"},
    {ID_CTRL, "Constraint <ctrl>", "iChoice"},
    {0, nullptr, nullptr},
};

constexpr auto kDragData = PanelRows(kDragControls);

const char* const kSelModeNames[] = {"Point", "Edge", "Surface", nullptr};
const char* const kRefineNames[] = {"Single", "Dual", nullptr};
// The position in the list is the stored option value and must match MouseDown: 0 and 1 select
// perpendicular and tangent, 2 to 4 the axes x to z.
const char* const kCtrlNames[] = {"perp", "tan", "ortho X", "ortho Y", "ortho Z", nullptr};

// Returns a pointer to the option's own integer, not a copy. Null is the answer for an unknown id
// or a missing option.
void* GetDrag(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  Tag* t = nullptr;
  switch (id) {
    case ID_MODE: t = ModifyOptTag(ModifyOpt::TAG_DRAG_MODE); break;
    case ID_EDGE_POINTS:
      // Edge Points has a value only in mode 0, "Point"; in the other modes the panel gets none.
      if (ModifyInt(ModifyOpt::TAG_DRAG_MODE) != 0) return nullptr;
      t = ModifyOptTag(ModifyOpt::TAG_DRAG_REFINE);
      break;
    case ID_CTRL: t = ModifyOptTag(ModifyOpt::TAG_DRAG_CTRL); break;
    case ID_SHOW_DIM: t = ModifyOptTag(ModifyOpt::TAG_DRAG_SHOW_DIM); break;
    default: return nullptr;
  }
  return t ? t->IntM() : nullptr;
}

void StoreDrag(int tag, int v) {
  Tag* t = ModifyOptTag(tag);
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

int SetDrag(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  // Read only once the control is known.
  const auto v = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    // Choices are wrapped into the length of their list, so a mode of 3 is stored as 0. The show
    // setting is stored as it comes.
    case ID_MODE: StoreDrag(ModifyOpt::TAG_DRAG_MODE, WrapIndex(v(), 3)); break;
    case ID_EDGE_POINTS: StoreDrag(ModifyOpt::TAG_DRAG_REFINE, WrapIndex(v(), 2)); break;
    case ID_CTRL: StoreDrag(ModifyOpt::TAG_DRAG_CTRL, WrapIndex(v(), 5)); break;
    case ID_SHOW_DIM: StoreDrag(ModifyOpt::TAG_DRAG_SHOW_DIM, v()); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelDrag(void*) {
  PanelHints hints;
  hints.Items(ID_MODE, kSelModeNames).Items(ID_EDGE_POINTS, kRefineNames).Items(ID_CTRL, kCtrlNames);
  hints.Divider(ID_EDGE_POINTS).Hint(HS_XPH_CHOICESTYLE, ID_CTRL, 1);
  return LwTool::MakePanel(kDragControls, kDragData, hints.End(), GetDrag, SetDrag);
}

}  // namespace drag_tool_detail

int Activate_Drag(int version, HostGlobalFunc global, void* local, void*) {
  st_LWMeshEditTool* record = static_cast<st_LWMeshEditTool*>(local);
  st_LWToolFuncs* f = record ? record->tools : nullptr;
  // Saved before activation, which may put its own function in this slot, and put back afterwards
  // so the host's entry is kept.
  const auto count = f ? f->count : nullptr;
  const int r = ActivateLwTool<st_DragData>(version, global, local, PanelDrag, START_EMPTIED);
  // Any result but 0 is passed on before the record is changed.
  if (r != 0) return r;
  // These replace what the shared activation set up, so they must come after it. The drag versions
  // for adjust, down and up call the shared ones themselves.
  record->end = EndDrag;
  if (f) {
    f->count = count;
    f->adjust = AdjustDrag;
    f->down = DownDrag;
    f->up = UpDrag;
    f->event = EventDrag;
  }
  return 0;
}
