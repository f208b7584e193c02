/*
 * Implements the zones that keep picks on curve segments, edges and surfaces of the tool's
 * document object. A zone stores picks or indices instead of geometry pointers, so drawing and
 * exporting look the element, segment or surface up again on each call and skip what no longer
 * resolves. The tool asks CalcPickUsed who owns a pick, then changes the zone through AddPick,
 * RemPick or ReversePicks. Zones with a draggable value must create their tag first, because the
 * handle is built on that tag and then entered in the zone's and the tool's lists.
 */
#include "view/ZoneKinds.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Surf.h"
#include "geometry/surfaces/Surface.h"
#include "math/BRay.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "nurbs/Nurbs.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/ValType.h"
#include "view/Viewport.h"

namespace {

// Answers null for an index outside the list, so callers can pass the -1 of an empty pick slot
// without testing it; the slot itself may also be null.
const Element<double>* ElemAt(const Nurbs<double>& n, int i) {
  return i >= 0 && i < n.elems.count ? n.elems.items[i] : nullptr;
}

int ElemType(const Nurbs<double>& n, int i) {
  const Element<double>* e = ElemAt(n, i);
  return e ? e->Type() : -1;
}

bool IsGridType(int t) { return t == kElemBezierSurface || t == kElemNurbsSurface; }
// A range test: it relies on the surface kinds lying together between these two enumerators, so a
// new element kind placed among them would count as a surface.
bool IsSurfType(int t) { return t >= kElemTriangle && t <= kElemNurbsSurface; }

// The zone kind's one value tag, built only when the zone has no tag yet.
void AllocValueTag(HCell& zone, const char* name) {
  if (zone.tags.count == 0) zone.AddTag(name, new DblCell());
}

// The cell kind is checked before the cast, so a tag that is absent, empty or holds another kind
// of cell is left alone and not marked dirty.
void SetValueDefault(HCell& zone, int i) {
  Tag* t = zone.TagAt(i);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return;
  static_cast<DblCell*>(c)->value = 0;
  t->Dirty();
}

// The picks of one segment or edge, whichever end or direction they name.
int SegPickUsed(const GObj& obj, const GeomPick<double>& held, const GeomPick<double>& pick) {
  // The comparison is made in both orders, so a match found from either pick is enough. The answer
  // is 0 or 2, since a single segment has no part that could be held but unused.
  return obj.IsEqualPickEdg(pick, held) || obj.IsEqualPickEdg(held, pick) ? 0 : 2;
}

}  // namespace

// ---- EdgesZone ----

EdgesZone::EdgesZone(EditTool& t) : Zone(t) {}
EdgesZone::~EdgesZone() {}
unsigned long long EdgesZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long EdgesZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long EdgesZone::CellSKey() const { return SKEY; }
const char* EdgesZone::CellName() const { return "EdgesZone"; }

int EdgesZone::FindEdgI(const GeomPick<double>& p) const {
  for (int i = 0; i < edges.count; ++i) {
    const EdgTopo& e = edges.items[i];
    if (e.elem == p.ItemI() && e.ih == p.Ih() && e.edg == p.EdgI()) return i;
  }
  return -1;
}

// Refuses a pick that names no edge and an edge FindEdgI already finds. The answer is the new
// entry's index, valid only until a removal moves entries.
int EdgesZone::AddPick(const GeomPick<double>& p) {
  if (!p.IsEdgI() || FindEdgI(p) != -1) return -1;
  edges.Add(EdgTopo{p.ItemI(), p.IsCurSegI() ? 0 : p.Ih(), p.EdgI(), -1}, 16);
  return edges.count - 1;
}

int EdgesZone::RemPick(const GeomPick<double>& p) {
  const int i = p.IsEdgI() ? FindEdgI(p) : -1;
  if (i == -1) return -1;
  // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B and
  // answers 2. Removing the last entry copies it onto itself, which is harmless.
  edges.items[i] = edges.items[edges.count - 1];
  --edges.count;
  return edges.count;
}

int EdgesZone::CalcPickUsed(const GeomPick<double>& p) const {
  const bool edgePick = p.IsCurSegI() || p.IsSurfEdgI() || p.IsPolEdgI();
  return edgePick && FindEdgI(p) != -1 ? 0 : 2;
}

// Appends to out without clearing it, and adds nothing when the element is missing. The first
// point is written before the iterator steps, so an existing element gives at least one point.
void EdgesZone::AppendEdgPnts(VectorArray<Vec3<double>, double>& out, const Nurbs<double>& nurbs,
                              const EdgTopo& e) {
  const Element<double>* el = ElemAt(nurbs, e.elem);
  if (!el) return;
  // The edge's own points: a walk along the element's loops would run on into the next edges.
  PntTopo topo;
  el->CalcPT(topo, e.elem, e.ih, e.edg, 0);
  do {
    Vec3<double> p;
    el->CalcIsoPnt(p, topo);
    out.Add(p, 16);
  } while (el->IterTpEdgPnt(topo));
}

bool EdgesZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  if (!IsNurbs()) return false;
  const Nurbs<double>& n = NurbsC();
  // Counting starts at the points already in out, because the edges are appended: 5 points present
  // and two edges of 4 ask for 13. Reserving up front lets a failed allocation return before any
  // point is added.
  int need = out.count;
  for (int i = 0; i < edges.count; ++i)
    if (const Element<double>* el = ElemAt(n, edges.items[i].elem)) need += el->EdgPntTpCount(edges.items[i]);
  if (!out.ReAllocMem(need)) return false;
  for (int i = 0; i < edges.count; ++i) AppendEdgPnts(out, n, edges.items[i]);
  return true;
}

void EdgesZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  const Nurbs<double>& n = NurbsC();
  for (int i = 0; i < edges.count; ++i)
    if (const Element<double>* el = ElemAt(n, edges.items[i].elem)) el->DrawEdg(vp, edges.items[i], nullptr, 1);
}

namespace {
// Drops the entries of elements whose type fails keep, from the last to the first.
template <class Keep>
void RemEtpIf(DynamicArray<EdgTopo>& edges, const Nurbs<double>& n, Keep keep) {
  // Going backwards makes the swap sound: the entry moved into slot i comes from the end and has
  // already passed the test. With four entries and slot 1 dropped, entry 3 moves to slot 1 and the
  // loop goes on to slot 0.
  for (int i = edges.count - 1; i >= 0; --i) {
    if (keep(ElemType(n, edges.items[i].elem))) continue;
    edges.items[i] = edges.items[edges.count - 1];
    --edges.count;
  }
}
}  // namespace

// Elements of type 0 are dropped together with those of type kElemCurve.
void EdgesZone::RemCurEtp() {
  RemEtpIf(edges, NurbsC(), [](int t) { return t != 0 && t != kElemCurve; });
}

void EdgesZone::RemSurEtp() {
  RemEtpIf(edges, NurbsC(), [](int t) { return !IsSurfType(t); });
}

// ---- SegZone ----

SegZone::SegZone(EditTool& t, const GeomPick<double>& p) : Zone(t) { pick.object = p.Clone(); }
SegZone::~SegZone() {}
unsigned long long SegZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long SegZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long SegZone::CellSKey() const { return SKEY; }
const char* SegZone::CellName() const { return "SegZone"; }

int SegZone::RemPick(const GeomPick<double>& p) {
  if (!pick.object) return 1;
  return pick.object->IsEqualItemEdg(p) ? 0 : 1;
}

// The held pick is changed in place. Draw and CalcEndCp both read the picked end from it, so the
// arrow, the number and the end point follow the flip.
void SegZone::ReversePicks() {
  if (pick.object) GObjC().FlipEndSegPntI(*pick.object);
}

int SegZone::CalcPickUsed(const GeomPick<double>& p) const {
  return pick.object ? SegPickUsed(GObjC(), *pick.object, p) : 2;
}

bool SegZone::ExportPicks(Container<GeomPick<double>>& out) const {
  GeomPick<double>* c = pick.object ? pick.object->Clone() : nullptr;
  if (!c) return false;
  // The clone now belongs to out; the zone keeps its own pick.
  out.AddOwned(c, 64);
  return true;
}

bool SegZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  const BaseSegment<double>* seg = pick.object ? GObjC().PickSeg(*pick.object) : nullptr;
  if (!seg) return false;
  seg->ExportCP(out, false);
  return true;
}

bool SegZone::CalcEndCp(Vec3<double>& out) const {
  const BaseSegment<double>* seg = pick.object ? GObjC().PickSeg(*pick.object) : nullptr;
  if (!seg) return false;
  // A fresh list is needed because the picked end's index counts from the segment's first control
  // point; points already in a caller's list would shift it.
  VectorArray<Vec3<double>, double> cps;
  seg->ExportCP(cps, false);
  const int i = pick.object->EdgPntI();
  if (i < 0 || i >= cps.count) return false;
  out = cps.items[i];
  return true;
}

void SegZone::Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const {
  const BaseSegment<double>* seg = pick.object ? GObjC().PickSeg(*pick.object) : nullptr;
  if (!seg) return;
  const double px = vp.PixSize();
  BRay<double> ray;
  // The ray is computed only when the number or the arrow is wanted, and only those two branches
  // below read it.
  if (flags & 3) {
    // Always from the picked end into the segment.
    if (pick.object->IsEdgStartPntI()) {
      seg->CalcTan(ray, seg->StartT());
    } else {
      // The tangent follows the segment's parameter direction, which at the end leads out of the
      // segment, so it is turned round.
      seg->CalcTan(ray, seg->EndT());
      ray.dir = ray.dir * -1.0;
    }
  }
  vp.DRAW_NSEG(*seg, 1);
  // Stepping against the inward ray puts the number outside the segment, beyond the picked end.
  // The pixel size keeps that distance steady on screen: at 0.5 per pixel the step is 10 times the
  // direction.
  if (flags & 1) vp.DRAW_INT(ray.origin - ray.dir * (20 * px), index, 1);
  if (flags & 2) {
    // Views with a plane axis of 0 to 5 get an arrow laid out with the view's K axis; any other
    // view gets the 3D arrow.
    const BRay<double> arrow(ray.origin, ray.dir * (10 * px));
    if (vp.PAxis() >= 0 && vp.PAxis() <= 5)
      vp.DRAW_ARROW_SCR(arrow, vp.CSysC().K, 10, 8, 1);
    else
      vp.DRAW_ARROW3D_SCR(arrow, 10, 8, 1);
  }
}

// ---- SegValZone ----

SegValZone::SegValZone(EditTool& t, const GeomPick<double>& p, Tag& type) : SegZone(t, p) {
  // Must come before the handle, which binds to the offset tag. Called from the constructor, it
  // runs this class's version even if a derived class overrides it.
  AllocTags();
  // Keeps its default value when the pick resolves to neither a polygon nor a segment; the handle
  // is still created there.
  Vec3<double> anchor;
  const GObj& obj = GObjC();
  if (p.IsPolEdgI()) {
    const int i = p.ItemI();
    if (i >= 0 && i < obj.polys.pols.count && obj.polys.pols.items[i]) obj.polys.pols.items[i]->CalcEdgCent(p.EdgI(), anchor);
  } else if (const BaseSegment<double>* seg = obj.PickSeg(p)) {
    // The middle is taken in the parameter, which need not be halfway along the length.
    seg->CalcPnt(anchor, seg->MidT());
  }
  hnd.object = new Hnd(anchor, *TagAt(TAG_OFFSET), type);
  EnterHnd(*hnd.object);
}

SegValZone::~SegValZone() {}
unsigned long long SegValZone::BaseCellSKeyStat() { return SegZone::SKEY; }
unsigned long long SegValZone::BaseCellSKey() const { return SegZone::SKEY; }
unsigned long long SegValZone::CellSKey() const { return SKEY; }
const char* SegValZone::CellName() const { return "SegValZone"; }
void SegValZone::AllocTags() { AllocValueTag(*this, "Offset"); }
void SegValZone::DefaultTags() { SetValueDefault(*this, TAG_OFFSET); }

// ---- EdgZone ----

EdgZone::EdgZone(EditTool& t, const GeomPick<double>& p, Tag& type)
    : Zone(t), pick(p.ItemI(), p.Ih(), p.EdgI(), p.EdgPntI(), p.EdgT()) {
  AllocTags();
  Tag& ray = *TagAt(TAG_RAYVAL);
  const BaseSegment<double>* seg = GObjC().PickSeg(p);
  // The ray value starts at half the segment's length, so a length of 8 gives 4, and at 0 when the
  // pick finds no segment. The cast relies on AllocTags having put a DblCell in the tag. The value
  // is set before the ray handle is built on it.
  static_cast<DblCell*>(ray.value.object)->value = seg ? 0.5 * seg->CalcLengthRaw() : 0.0;
  hnd.object = new RayHnd(p, GObjC(), ray, type);
  EnterHnd(*hnd.object);
}

EdgZone::~EdgZone() {}
unsigned long long EdgZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long EdgZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long EdgZone::CellSKey() const { return SKEY; }
const char* EdgZone::CellName() const { return "EdgZone"; }
void EdgZone::AllocTags() { AllocValueTag(*this, "RayVal"); }

void EdgZone::ReversePicks() { GObjC().FlipEndSegPntI(pick); }
int EdgZone::CalcPickUsed(const GeomPick<double>& p) const { return SegPickUsed(GObjC(), pick, p); }

bool EdgZone::ExportPicks(Container<GeomPick<double>>& out) const {
  out.AddOwned(static_cast<GeomPick<double>*>(pick.Clone()), 64);
  return true;
}

// Contributes no control points, so a box built from exported points does not include this zone.
bool EdgZone::ExportCP(VectorArray<Vec3<double>, double>&) const { return false; }

void EdgZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  if (const BaseSegment<double>* seg = GObjC().PickSeg(pick)) vp.DRAW_NSEG(*seg, 1);
}

// ---- SurfZone ----

SurfZone::SurfZone(EditTool& t, const GeomPick<double>& p, Tag& type) : Zone(t) {
  AllocTags();
  // The zone is still empty here, so the pick is taken without a connection test.
  AddPick(p);
  // A handle is made only if the type tag holds an HCell whose first tag is a number other than
  // -1. Otherwise the zone keeps its pick and value tag but hnd stays empty, which RefreshHnd
  // allows for.
  const Cell* c = type.value.object;
  const Tag* kind = c && IsKindOfKey(c->CellSKey(), HCell::SKEY) ? static_cast<const HCell*>(c)->TagAt(0) : nullptr;
  if (!kind || kind->Int() == -1) return;
  hnd.object = new Hnd(CalcZoneCenter(p), *TagAt(TAG_VALUE), type);
  EnterHnd(*hnd.object);
}

SurfZone::SurfZone(EditTool& t, const GeomPick<double>& p) : Zone(t) {
  AllocTags();
  AddPick(p);
}

SurfZone::~SurfZone() {}
unsigned long long SurfZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long SurfZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long SurfZone::CellSKey() const { return SKEY; }
const char* SurfZone::CellName() const { return "SurfZone"; }
void SurfZone::AllocTags() { AllocValueTag(*this, "Value"); }
void SurfZone::DefaultTags() { SetValueDefault(*this, TAG_VALUE); }

// For a NURBS object only the first pick's element is asked, and a missing element counts as not
// connected. Other objects leave the question to their polygon surfaces.
bool SurfZone::CalcPicksConnected(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (IsNurbs()) {
    const Element<double>* e = ElemAt(NurbsC(), a.ItemI());
    return e && e->IsConnected(b.ItemI());
  }
  return GObjC().polys.IsSurfPicksConnected(a, b);
}

// Answers the default vector when the index finds no surface.
Vec3<double> SurfZone::CalcZoneCenter(const GeomPick<double>& p) const {
  Vec3<double> c;
  const int i = p.ItemI();
  if (IsNurbs()) {
    const Element<double>* e = ElemAt(NurbsC(), i);
    if (e && IsSurfType(e->Type())) static_cast<const Surface<double>*>(e)->CalcCenter(c);
  } else {
    const Polys& polys = GObjC().polys;
    if (i >= 0 && i < polys.surfs.count && polys.surfs.items[i]) polys.surfs.items[i]->CalcCenter(c);
  }
  return c;
}

void SurfZone::RefreshHnd() {
  Hnd* h = hnd.object;
  if (!h || picks.count == 0 || !picks.items[0]) return;
  // Both positions are set, so the handle's pressed position does not stay behind at the old
  // centre.
  h->pos = h->downPos = CalcZoneCenter(*picks.items[0]);
}

// The first pick always fits; a later one must be connected to at least one pick already held.
// With surfaces A, B, C in a row and A held, C is refused until B has been added.
int SurfZone::AddPick(const GeomPick<double>& p) {
  bool fits = picks.count == 0;
  for (int i = 0; i < picks.count && !fits; ++i) fits = picks.items[i] && CalcPicksConnected(*picks.items[i], p);
  GeomPick<double>* c = fits ? p.Clone() : nullptr;
  if (!c) return -1;
  picks.AddOwned(c, 16);
  return picks.count - 1;
}

int SurfZone::RemPick(const GeomPick<double>& p) {
  for (int i = 0; i < picks.count; ++i) {
    if (!picks.items[i] || !picks.items[i]->IsEqualItem(p)) continue;
    // Read before the deletion changes the count. Removing the final pick answers 0 at once and
    // skips the handle, since no surface is left to centre it on; otherwise the first pick may
    // have changed and the handle moves.
    const bool last = picks.count == 1;
    picks.DeleteFast(i);
    if (last) return 0;
    RefreshHnd();
    return picks.count;
  }
  return -1;
}

// Only the item index is compared, so a pick naming an edge of a held surface counts as used too.
int SurfZone::CalcPickUsed(const GeomPick<double>& p) const {
  for (int i = 0; i < picks.count; ++i)
    if (picks.items[i] && picks.items[i]->ItemI() == p.ItemI()) return 0;
  return 2;
}

bool SurfZone::ExportPicks(Container<GeomPick<double>>& out) const {
  for (int i = 0; i < picks.count; ++i)
    if (picks.items[i]) out.AddOwned(picks.items[i]->Clone(), picks.count);
  return picks.count > 0;
}

bool SurfZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  if (!IsGObj()) return false;
  const Polys& polys = GObjC().polys;
  for (int k = 0; k < picks.count; ++k) {
    const int i = picks.items[k] ? picks.items[k]->ItemI() : -1;
    if (i >= 0 && i < polys.surfs.count && polys.surfs.items[i]) polys.surfs.items[i]->ExportCP(out);
  }
  return true;
}

void SurfZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  for (int k = 0; k < picks.count; ++k) {
    // An empty slot becomes -1, which the range checks of both branches reject.
    const int i = picks.items[k] ? picks.items[k]->ItemI() : -1;
    if (IsNurbs()) {
      if (const Element<double>* e = ElemAt(NurbsC(), i)) e->Draw(vp, 1);
    } else {
      const Polys& polys = GObjC().polys;
      if (i >= 0 && i < polys.surfs.count && polys.surfs.items[i]) vp.DRAW_SURF(*polys.surfs.items[i], 1);
    }
  }
}

void SurfZone::ExportSurfI(DynamicArray<int>& out) const {
  for (int i = 0; i < picks.count; ++i)
    if (picks.items[i]) out.Add(picks.items[i]->ItemI(), picks.count);
}

bool SurfZone::AddZone(SurfZone& other) {
  // Merging a zone with itself would append to the list being walked, so the loop would never
  // reach its end.
  if (&other == this) return false;
  bool touch = false;
  for (int i = 0; i < picks.count && !touch; ++i)
    for (int k = 0; k < other.picks.count && !touch; ++k)
      touch = picks.items[i] && other.picks.items[k] && CalcPicksConnected(*picks.items[i], *other.picks.items[k]);
  if (!touch) return false;
  // The pick pointers themselves are handed over, not clones, so until other's count is reset both
  // lists hold the same objects and nothing may delete from other. Merging 3 picks into 2 leaves 5
  // here.
  for (int k = 0; k < other.picks.count; ++k) picks.AddOwned(other.picks.items[k], other.picks.count);
  other.picks.count = 0;  // the picks moved: the slots are only forgotten
  return true;
}

// ---- SoftZone ----

SoftZone::SoftZone(EditTool& t, const Vec2<EdgTopo>& e) : Zone(t), edges(e) {
  // A side starts on only if its element is a grid surface. The other kinds start off and can be
  // turned on by a surface pick through AddPick.
  side0 = IsGridType(ElemType(NurbsC(), edges.x.elem));
  side1 = IsGridType(ElemType(NurbsC(), edges.y.elem));
}

SoftZone::~SoftZone() {}
unsigned long long SoftZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long SoftZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long SoftZone::CellSKey() const { return SKEY; }
const char* SoftZone::CellName() const { return "SoftZone"; }

namespace {
bool IsEdgOf(const GeomPick<double>& p, const EdgTopo& e) {
  return p.IsEdgI() && p.ItemI() == e.elem && p.Ih() == e.ih && p.EdgI() == e.edg;
}
}  // namespace

// Turns on the side whose element the surface pick names; a side already on or a foreign element
// is refused. If both sides lie on one element, the first pick turns on side0 and a second one
// side1.
int SoftZone::AddPick(const GeomPick<double>& p) {
  if (!p.IsGSurfPick()) return -1;
  if (!side0 && p.ItemI() == edges.x.elem) {
    side0 = true;
    return 1 + side1;
  }
  if (!side1 && p.ItemI() == edges.y.elem) {
    side1 = true;
    return 1 + side0;
  }
  return -1;
}

// Picking the shared edge itself clears both sides and gives up the zone. A surface pick turns off
// one side and answers whether the other remains: with both on, the first removal answers 1 and
// the second 0, which has the tool delete the zone.
int SoftZone::RemPick(const GeomPick<double>& p) {
  if (IsEdgOf(p, edges.x) || IsEdgOf(p, edges.y)) {
    side0 = side1 = false;
    return 0;
  }
  if (!p.IsGSurfPick()) return -1;
  if (side0 && p.ItemI() == edges.x.elem) {
    side0 = false;
    return side1;
  }
  if (side1 && p.ItemI() == edges.y.elem) {
    side1 = false;
    return side0;
  }
  return -1;
}

int SoftZone::CalcPickUsed(const GeomPick<double>& p) const {
  if (IsEdgOf(p, edges.x) || IsEdgOf(p, edges.y)) return 0;
  if (!p.IsGSurfPick()) return 2;
  // A surface whose side is off answers 1: the zone claims it, so the search over the zones stops
  // here without assigning the pick.
  if (p.ItemI() == edges.x.elem) return side0 ? 0 : 1;
  if (p.ItemI() == edges.y.elem) return side1 ? 0 : 1;
  return 2;
}

bool SoftZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  if (!IsNurbs()) return false;
  // The shared edge is exported once from each element, whichever sides are on, so its points
  // appear twice in out.
  EdgesZone::AppendEdgPnts(out, NurbsC(), edges.x);
  EdgesZone::AppendEdgPnts(out, NurbsC(), edges.y);
  return true;
}

void SoftZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  // Both entries describe the same edge, so one drawing is enough: the first side that is on
  // supplies it, and with both off nothing is drawn.
  const EdgTopo* e = side0 ? &edges.x : side1 ? &edges.y : nullptr;
  const Element<double>* el = e ? ElemAt(NurbsC(), e->elem) : nullptr;
  if (el) el->DrawEdg(vp, *e, nullptr, 1);
}

bool SoftZone::IsValidShaEdg(const Nurbs<double>& nurbs, const Vec2<EdgTopo>& edges) {
  const int a = ElemType(nurbs, edges.x.elem), b = ElemType(nurbs, edges.y.elem);
  if (!IsSurfType(a) || !IsSurfType(b)) return false;
  // Non-grid surfaces count as 0 rows, which also keeps the cast to grid surfaces only.
  auto rows = [&](const EdgTopo& e, int type) {
    if (!IsGridType(type)) return 0;
    return static_cast<const GridSurface<double>*>(ElemAt(nurbs, e.elem))->EdgPntTpCountV(e.edg);
  };
  // A triangle beside a grid with 2 rows gives 0 and 2 and is refused; with 3 rows the grid alone
  // makes the edge valid.
  return rows(edges.x, a) > 2 || rows(edges.y, b) > 2;
}
