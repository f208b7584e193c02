/*
 * Collects the knots to insert into or remove from picked curve segments and rings of surface
 * edges. A pick becomes a zone; later presses on that zone go through EditPickInZone, which
 * locates the pick on its edge and queues a parameter or knot index according to the mode. Queued
 * values are held in the ring's direction, so edges that run the other way are mirrored on the way
 * in and out. ExportRefData finally flattens the zones into shared arrays with one run per zone.
 */
#include "tools/edit/RefineTool.h"

#include <cmath>
#include <memory>

#include "cells/Tag.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "nurbs/Nurbs.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/PrimOpt.h"
#include "view/Buttons.h"

namespace refine_tool_detail {

const Element<double>* RefElemAt(const Nurbs<double>& n, int i) {
  return i >= 0 && i < n.elems.count ? n.elems.items[i] : nullptr;
}

// The segment of an edge, owned by the caller; null when the element has none there.
std::unique_ptr<BaseSegment<double>> RefEdgSeg(const Nurbs<double>& n, const EdgTopo& e) {
  const Element<double>* el = RefElemAt(n, e.elem);
  return std::unique_ptr<BaseSegment<double>>(el ? el->CalcEdgSeg(e) : nullptr);
}

// Each coordinate difference below the reach.
bool IsRefClose(const Vec3<double>& a, const Vec3<double>& b, double reach) {
  return std::abs(a.x - b.x) < reach && std::abs(a.y - b.y) < reach && std::abs(a.z - b.z) < reach;
}

// A ring-direction parameter read on an edge of the given order, and back: the same mirror.
double RefOrderT(const BaseSegment<double>& s, e_Order order, double v) {
  // On a segment from 2 to 5 the value 3 becomes 5 - (3 - 2) = 4, and 4 becomes 3 again, so one
  // function serves both directions. An order other than 1 leaves the value alone.
  return order == 1 ? s.EndT() - (v - s.StartT()) : v;
}

Vec3<double> RefPntAt(const BaseSegment<double>& s, double t) {
  Vec3<double> p;
  s.CalcPnt(p, t);
  return p;
}

}  // namespace refine_tool_detail

using namespace refine_tool_detail;

RefineZone::RefineZone(EditTool& t) : EdgesZone(t) {}
RefineZone::~RefineZone() {}
unsigned long long RefineZone::BaseCellSKeyStat() { return EdgesZone::SKEY; }
unsigned long long RefineZone::BaseCellSKey() const { return EdgesZone::SKEY; }
unsigned long long RefineZone::CellSKey() const { return SKEY; }
const char* RefineZone::CellName() const { return "RefineZone"; }

int RefineZone::AddPick(const GeomPick<double>& p) {
  // A zone that already has edges refuses further picks, which makes AddPickToZones go on to a new
  // zone.
  if (edges.count > 0 || !p.IsEdgI()) return -1;
  if (p.IsCurSegI()) {
    edges.Add(EdgTopo{p.ItemI(), p.Ih(), p.EdgI(), -1}, 1);
    return 0;
  }
  // A surface edge only seeds the ring: the call gathers the edges that must take the same knots,
  // while a curve segment above stands alone.
  NurbsC().CalcEdgIncidEtp(edges, EdgTopo{p.ItemI(), p.Ih(), p.EdgI(), 1});
  return 0;
}

int RefineZone::RemPick(const GeomPick<double>& p) { return p.IsEdgI() && FindEdgI(p) != -1 ? 0 : -1; }

void RefineZone::Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const { EdgesZone::Draw(vp, flags, index); }

bool RefineZone::CalcPickEtpIOrderKnotT(int& etpI, e_Order& order, double& t, const GeomPick<double>& p) const {
  if (!p.IsEdgT()) return false;
  etpI = FindEdgI(p);
  if (etpI == -1) return false;
  const EdgTopo& e = edges.items[etpI];
  const std::unique_ptr<BaseSegment<double>> s = RefEdgSeg(NurbsC(), e);
  if (!s) return false;
  t = p.EdgT();
  // A curve has no ring to be read against, so the order stays as the caller set it and the
  // parameter is used unmirrored.
  if (p.IsCurSegI()) return true;
  const Element<double>* el = RefElemAt(NurbsC(), e.elem);
  // An edge whose orientation differs from its element's runs against the ring and gets order 1,
  // which makes the next line mirror its parameter.
  order = e_Order(el && el->Orient() != e.orient ? 1 : 0);
  t = RefOrderT(*s, order, t);
  return true;
}

namespace refine_tool_detail {

// What a knot edit needs of a pick: its segment, reading, point and the event's reach.
struct s_RefPickAt {
  std::unique_ptr<BaseSegment<double>> seg;
  // The -1 survives a curve pick, and RefOrderT then passes its parameters through unchanged.
  e_Order order = e_Order(-1);
  double knotT = 0;
  Vec3<double> pnt;
  double reach = 0;
};

bool LocateRefPick(s_RefPickAt& at, const RefineZone& z, const GeomPick<double>& p) {
  const BEvent* e = z.tool.event.Obj();
  int etpI = -1;
  // Closeness is measured against a press: without one there is nothing to edit.
  if (!e || !z.CalcPickEtpIOrderKnotT(etpI, at.order, at.knotT, p)) return false;
  at.seg = RefEdgSeg(z.NurbsC(), z.edges.items[etpI]);
  if (!at.seg) return false;
  // The parameter is in the ring's direction by now, so it is mirrored back before the edge's own
  // segment is evaluated.
  at.pnt = RefPntAt(*at.seg, RefOrderT(*at.seg, at.order, at.knotT));
  at.reach = e->CalcSelThresh();
  return true;
}

// The queued insertion close to the pick; -1 when none.
int FindQueuedKnot(const RefineZone& z, const s_RefPickAt& at) {
  for (int i = 0; i < z.knotT.count; ++i)
    if (IsRefClose(RefPntAt(*at.seg, RefOrderT(*at.seg, at.order, z.knotT.items[i])), at.pnt, at.reach)) return i;
  // Queued parameters are compared as points in space on the picked edge, since the reach is a
  // distance and not a parameter step.
  return -1;
}

}  // namespace refine_tool_detail

bool RefineZone::InsertKnot(const GeomPick<double>& p) {
  s_RefPickAt at;
  if (!LocateRefPick(at, *this, p)) return false;
  if (const BKnot<double>* k = at.seg->Knot()) {
    // This range includes both ends of the curve's domain, so no knot is queued on top of an end.
    // With degree 3 and 9 knots, j runs over 3, 4 and 5, where 4 is the interior knot.
    for (int j = k->degree; j <= k->count - k->degree - 1; ++j)
      if (IsRefClose(RefPntAt(*at.seg, k->items[j]), at.pnt, at.reach)) return false;
  }
  if (FindQueuedKnot(*this, at) != -1) return false;
  // The parameter is stored in the ring's direction, so it can be applied to every edge of the
  // ring whichever of them was pressed.
  knotT.Add(at.knotT, 16);
  return true;
}

bool RefineZone::RemoveKnot(const GeomPick<double>& p) {
  s_RefPickAt at;
  if (!LocateRefPick(at, *this, p)) return false;
  const int q = FindQueuedKnot(*this, at);
  // A pending insertion is cancelled before any existing knot is considered, so pressing the same
  // spot in the two modes undoes itself. The later entries move down and keep their order.
  if (q != -1) {
    for (int i = q + 1; i < knotT.count; ++i) knotT.items[i - 1] = knotT.items[i];
    --knotT.count;
    return true;
  }
  const BKnot<double>* k = at.seg->Knot();
  if (!k) return false;
  const int m = k->count;
  // Unlike the range in InsertKnot this leaves out the domain's ends, which must stay: with degree
  // 3 and 9 knots only index 4 qualifies, and with 8 knots none does.
  for (int i = k->degree + 1; i <= m - k->degree - 2; ++i) {
    if (!IsRefClose(RefPntAt(*at.seg, k->items[i]), at.pnt, at.reach)) continue;
    // Indices mirror like parameters: with 10 knots, index 4 on a reversed edge is index 5 in the
    // ring's direction.
    const int ringI = at.order == 1 ? m - 1 - i : i;
    bool queued = false;
    for (int r = 0; r < remKnotI.count && !queued; ++r) queued = remKnotI.items[r] == ringI;
    // Several knots may share one place. Skipping those already marked lets each further press
    // there mark the next one, until none is left and the call returns false.
    if (queued) continue;
    remKnotI.Add(ringI, m);
    return true;
  }
  return false;
}

RefineTool::RefineTool(Nurbs<double>& n) : EditTool(n) {
  // The mode buttons are bound to the tag itself, so the tags must exist before the buttons are
  // made.
  AllocTags();
  Tag* mode = TagAt(TAG_MODE);
  if (!mode) return;
  Container<DynamicString<char> > names;
  for (const char* s : {"edge", "add", "rem"}) names.AddEmptyM(1).SetString(s);
  buttons.AddGrpM(1, 4, 6, Vec2<int>(0, -30)).AddBut(new PopChoiceBut(names, *mode, Vec2<int>(0, 0)), 1);
}

RefineTool::~RefineTool() {}
unsigned long long RefineTool::BaseCellSKeyStat() { return EditTool::SKEY; }
unsigned long long RefineTool::BaseCellSKey() const { return EditTool::SKEY; }
unsigned long long RefineTool::CellSKey() const { return SKEY; }
const char* RefineTool::CellName() const { return "RefineTool"; }

void RefineTool::AllocTags() {
  EditTool::AllocTags();
  // The tag is added only when it will land in slot TAG_MODE, the index by which the rest of the
  // class looks it up.
  if (tags.count == TAG_MODE) AddTag("Mode", new ec_RefToolMode());
}

void RefineTool::DefaultTags() {
  if (Tag* m = TagAt(TAG_MODE))
    if (int* v = m->IntDirt()) *v = 0;
  EditTool::DefaultTags();
}

int RefineTool::Mode() const {
  const Tag* m = TagAt(TAG_MODE);
  const int* v = m ? m->IntMP() : nullptr;
  // Without the tag the tool falls back to mode 0, in which presses make zones and do not edit
  // knots.
  return v ? *v : 0;
}

bool RefineTool::EditZoneMode() const { return Mode() == 1 || Mode() == 2; }

bool RefineTool::EditPickInZone(const GeomPick<double>& p, int zone, e_MouseEventType type) {
  if (type != 0 || zone < 0 || zone >= zones.count || !zones.items[zone]) return false;
  Zone* z = zones.items[zone];
  // The key check is what makes the cast below valid, as the list holds zones by their base type.
  if (z->CellSKey() != RefineZone::SKEY) return false;
  RefineZone& r = static_cast<RefineZone&>(*z);
  switch (Mode()) {
    case 1: return r.InsertKnot(p);
    case 2: return r.RemoveKnot(p);
    default: return false;
  }
}

int RefineTool::AddPickToZones(const GeomPick<double>& p, int step) {
  const Nurbs<double>* n = nurbs.Obj();
  if (!n || !p.IsEdgI()) return -1;
  const std::unique_ptr<BaseSegment<double>> s = RefEdgSeg(*n, EdgTopo{p.ItemI(), p.Ih(), p.EdgI(), -1});
  if (!s || s->Count() == 2) return -1;
  for (int i = 0; i < zones.count; ++i)
    if (zones.items[i] && zones.items[i]->AddPick(p) >= 0) return i;
  auto* z = new RefineZone(*this);
  if (z->AddPick(p) < 0) {
    delete z;
    return -1;
  }
  zones.AddOwned(static_cast<Zone*>(z), step);
  return zones.count - 1;
}

void RefineTool::ExportRefData(RefDataCell<double>& out) const {
  // The first pass only counts, so that the cell can be sized once before the second pass fills
  // it. Both passes must skip the same zones or the sizes would not match.
  int nZones = 0, nEdgs = 0, nKnots = 0, nKnotsI = 0;
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    if (!z || z->CellSKey() != RefineZone::SKEY) continue;
    const auto& r = static_cast<const RefineZone&>(*z);
    ++nZones;
    nEdgs += r.edges.count;
    nKnots += r.knotT.count;
    nKnotsI += r.remKnotI.count;
  }
  out.AllocMem(nZones, nEdgs, nKnots, nKnotsI);
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    if (!z || z->CellSKey() != RefineZone::SKEY) continue;
    const auto& r = static_cast<const RefineZone&>(*z);
    for (int k = 0; k < r.edges.count; ++k) out.edgs.Add(r.edges.items[k], 1);
    for (int k = 0; k < r.knotT.count; ++k) out.knots.Add(r.knotT.items[k], 1);
    for (int k = 0; k < r.remKnotI.count; ++k) out.knotsI.Add(r.remKnotI.items[k], 1);
    RefEdg run;
    // A run is its start and its length, taken after the zone's items were appended: if the first
    // zone has 4 edges and the second 2, the second run starts at 6 - 2 = 4.
    run.edgs = Interval1D(out.edgs.count - r.edges.count, r.edges.count);
    run.knots = Interval1D(out.knots.count - r.knotT.count, r.knotT.count);
    run.knotsI = Interval1D(out.knotsI.count - r.remKnotI.count, r.remKnotI.count);
    out.zones.Add(run, 1);
  }
}
