/*
 * Turns picked edges into linked records of edges, surfaces and corners. AllocFromEdges drives the
 * steps in a fixed order: refresh the topology, make an edge from a usable pick, let
 * CreateIncidSPolys add the polygons around it, and let IniSPol hook the edge to their corners.
 * Segments still without an edge get one next, and the corner rings come last because they are
 * walked across those edges. The array map, from source surface index to position in pols or -1,
 * ties the steps together.
 */
#include "mesh/offset/SMesh.h"

#include <cmath>
#include <numbers>

#include "geometry/Remap.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/Polys.h"

namespace {

using Seg = BaseSegment<double>;
using Topo = SurfTopo<double, Surf, BaseSegment<double>>;

// The surface topology must know the current points before incidences can be asked.
void EnsureTopo(Polys& polys) {
  if (polys.topoSurf.pntSurfs.count == polys.pnts.Count() && polys.topoSurf.edges.count > 0) return;
  polys.topoSurf.Reset();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();
}

Vec3<double> Unit0(Vec3<double> const& v) {
  double l = v.Length();
  return l > 0 ? v / l : Vec3<double>(0, 0, 0);
}

}  // namespace

// ---- SPnt ----

SPnt::SPnt(SSlave<SPol>& owner, IhPntI const& position) : self(this), at(position) { pol = owner; }

// Sets both directions together, so next and prev agree. Refusing a taken slot keeps a corner in
// one ring and ends the walks in AllocSEdgACW.
bool SPnt::Connect(SPnt& a, SPnt& b) {
  if (a.next || b.prev) return false;
  a.next = &b;
  b.prev = &a;
  return true;
}

NOffsetParam<double>& SPnt::GetParamDEFER() {
  if (!offset.obj) offset.MoveObj(new NOffsetParam<double>(0, 0, -1, 0));
  return *offset.obj;
}

Seg* SPnt::OwnSeg() const {
  SPol* p = pol.Obj();
  return p ? p->SegAt(at) : nullptr;
}

int SPnt::PntI() const {
  Seg* s = OwnSeg();
  return s && s->Count() > 0 ? s->Pnt(0) : -1;
}

// Links the corners that share this vertex. The segment before a corner ends at the vertex, and
// the corner across that edge starts there, so it becomes next. With four faces A, B, C, D the
// fourth step links D back to A and the walk stops, since A already has a next. At an open border
// the first walk ends early and the second covers the faces on the other side of the start corner.
void SPnt::AllocSEdgACW() {
  // Backwards round the vertex through next links.
  for (SPnt* x = this; x && !x->next;) {
    SPol* p = x->pol.Obj();
    SPnt* before = p ? p->PrevSPnt(x->at, true) : nullptr;
    SEdg* e = before ? before->edg.Obj() : nullptr;
    if (!e || before->side < 0) break;
    SPnt* other = e->spnt[before->side == 0 ? kEdgEnd : kEdgStart].Obj();
    if (!other || !Connect(*x, *other)) break;
    x = other;
  }
  // Forwards through prev links.
  for (SPnt* y = this; y && !y->prev;) {
    SEdg* e = y->edg.Obj();
    if (!e || y->side < 0) break;
    SPnt* other = e->spnt[y->side == 0 ? kEdgEnd : kEdgStart].Obj();
    SPol* p = other ? other->pol.Obj() : nullptr;
    SPnt* after = p ? p->NextSPnt(other->at, true) : nullptr;
    if (!after || !Connect(*after, *y)) break;
    y = after;
  }
}

// Relies on AllocSEdgACW having run. Following prev leads back here in a closed ring; at a border
// the chain runs out and the answer is false.
bool SPnt::IsSPntInner() const {
  const SPnt* c = prev.Obj();
  // A ring never holds more corners than were made; the bound stops a chain that misses us.
  for (int guard = 0; c && guard < 1 << 20; ++guard) {
    if (c == this) return true;
    c = c->prev.Obj();
  }
  return false;
}

// Gives one edge per corner, the one leaving the vertex there. An open fan adds nothing, while a
// corner without an edge stops the walk and leaves the edges found so far in out.
void SPnt::ExportInnerEdgsAcw(DynamicArray<SEdg*>& out) const {
  if (!IsSPntInner()) return;
  const SPnt* c = this;
  do {
    SEdg* e = c->edg.Obj();
    if (!e) return;
    out.Add(e, 16);
    c = c->next.Obj();
  } while (c && c != this);
}

// ---- SEdg ----

SEdg::SEdg(Seg* seg) : self(this) { segment.object = seg; }

SEdg::SEdg(Seg* seg, HndParam* hnd, bool sel) : self(this), selected(sel) {
  segment.object = seg;
  param.object = hnd;
}

SEdg::~SEdg() = default;

// Grows the set of polygons from the surfaces on seg. A round collects the outer edges of the
// surfaces in work and makes a polygon for surfaces on those edges that have none yet. New NURBS
// surfaces go back into work, so growth runs on through them and stops at other kinds. It ends
// because a map entry leaves -1 just once.
void SEdg::CreateIncidSPolys(Container<SPol>& pols, DynamicArray<int>& map, Polys& polys, Seg const& seg) {
  if (seg.Count() <= 1) return;
  // Faces meet along a line even where one side is a patch edge through its rows between.
  DynamicArray<SIEO> work;
  polys.topoSurf.EdgPntIncidNurbs(work, seg, true);
  DynamicArray<const Seg*> collected;
  while (work.count > 0) {
    collected.count = 0;
    for (int w = 0; w < work.count; ++w) {
      int si = work.items[w].surf;
      if (si < 0 || si >= polys.surfs.count || !polys.surfs.items[si]) continue;
      const Surf& s = *polys.surfs.items[si];
      for (int ih = 0; ih < s.IhCount(); ++ih)
        for (int e = 0; e < s.EdgCount(ih); ++e)
          if (s.IsEdgOuterNotSing(ih, e) && s[ih].items[e]) collected.Add(s[ih].items[e], 64);
    }
    work.count = 0;
    if (collected.count == 0) break;
    for (int k = 0; k < collected.count; ++k) {
      DynamicArray<SIEO> inc;
      polys.topoSurf.EdgPntIncidNurbs(inc, *collected.items[k], true);
      for (int j = 0; j < inc.count; ++j) {
        int si = inc.items[j].surf;
        if (si < 0 || si >= map.count || map.items[si] != -1) continue;
        map.items[si] = pols.count;
        SPol* p = new SPol(polys.surfs.items[si]);
        pols.AddOwned(p, 16);
        p->AllocSPolSPnt(p->self);
        if (p->surf->IsNSurf()) work.Add(inc.items[j], 16);
      }
    }
  }
}

// Hooks the edge to polygons that already exist and skips surfaces still at -1, so
// CreateIncidSPolys has to come first for a picked edge.
void SEdg::IniSPol(Container<SPol>& pols, DynamicArray<int>& map, Polys& polys, SSlave<SEdg>& me,
                   Seg const& seg) {
  DynamicArray<SIEO> inc;
  polys.topoSurf.EdgPntIncidNurbs(inc, seg, true);
  for (int j = 0; j < inc.count; ++j) {
    int si = inc.items[j].surf;
    if (si < 0 || si >= map.count || map.items[si] < 0) continue;
    SPol* p = pols.items[map.items[si]];
    p->AllocSpolSEdg(p->self, me, inc.items[j], seg, polys);
  }
}

bool SEdg::IsEdgPnt(Seg const& seg) const {
  return segment.object && (Topo::IsSegEqual(*segment.object, seg) || Topo::IsSegEqualRev(*segment.object, seg));
}

bool SEdg::IsStartSPnt(int p) const {
  const SPnt* c = spnt[kEdgStart].Obj();
  return c && c->PntI() == p;
}

bool SEdg::IsEndSPnt(int p) const {
  const SPnt* c = spnt[kEdgEnd].Obj();
  return c && c->PntI() == p;
}

SPnt const* SEdg::SPntC(int p) const {
  // p is not checked against the end: if it is not at the start, the end corner is returned when
  // there is one, else the start corner.
  return IsStartSPnt(p) || !spnt[kEdgEnd] ? spnt[kEdgStart].Obj() : spnt[kEdgEnd].Obj();
}

SPnt* SEdg::SPntM(int p) { return const_cast<SPnt*>(SPntC(p)); }

SPnt const* SEdg::SPntP(e_EdgEnd e) const { return e == kEdgStart || e == kEdgEnd ? spnt[e].Obj() : nullptr; }

SPnt* SEdg::SPntMP(e_EdgEnd e) { return const_cast<SPnt*>(SPntP(e)); }

SPnt const* SEdg::SPntP(SPnt const* c) const {
  if (!c) return nullptr;
  int p = c->PntI();
  if (IsStartSPnt(p)) return spnt[kEdgStart].Obj();
  if (IsEndSPnt(p)) return spnt[kEdgEnd].Obj();
  return nullptr;
}

SPnt* SEdg::SPntMP(SPnt const* c) { return const_cast<SPnt*>(SPntP(c)); }

// ---- SPol ----

SPol::SPol(Surf* source) : self(this), surf(source) {}

SPol::~SPol() {
  // The offset polygon reads the segment copies while it goes.
  opol.ResetObj();
}

// Out-of-range positions give null, which lets AllocSpolSEdg pass on an unset map entry of -1.
SPnt* SPol::At(IhPntI const& at) const {
  if (at.loop < 0 || at.loop >= loops.count) return nullptr;
  const Container<SPnt>& l = *loops.items[at.loop];
  return at.vert >= 0 && at.vert < l.count ? l.items[at.vert] : nullptr;
}

Seg* SPol::SegAt(IhPntI const& at) const {
  if (at.loop < 0 || at.loop >= segs.count) return nullptr;
  const Container<Seg>& l = *segs.items[at.loop];
  return at.vert >= 0 && at.vert < l.count ? l.items[at.vert] : nullptr;
}

void SPol::AllocSPolSPnt(SSlave<SPol>& me) {
  int n = surf->IhCount();
  if (n <= 0) return;
  for (int m = 0; m < n; ++m) {
    loops.AddOwned(new Container<SPnt>(), n);
    segs.AddOwned(new Container<Seg>(), n);
    auto* map = new DynamicArray<int>();
    for (int g = 0, k = surf->EdgCount(m); g < k; ++g) map->Add(-1, k);
    edgeMap.AddOwned(map, n);
  }
  for (int m = 0; m < n; ++m) {
    Container<SPnt>& corners = *loops.items[m];
    Container<Seg>& copies = *segs.items[m];
    DynamicArray<int>& map = *edgeMap.items[m];
    const int k = surf->EdgCount(m), orient = surf->CalcOrient(m);
    // A loop that is not forward is taken from its last edge to its first: for k = 4, source edge
    // 3 lands at position 0 and edge 0 at position 3, and the copies are reversed to start at
    // their corners. edgeMap keeps this translation.
    const bool forward = (m == 0 && orient == 1) || (m > 0 && orient == 0);
    for (int step = 0; step < k; ++step) {
      const int g = forward ? step : k - 1 - step;
      const int pos = corners.count;
      const Seg* src = (*surf)[m].items[g];
      Seg* copy = nullptr;
      // Backwards every edge is copied; forwards only those the surface allocates.
      if (src && (!forward || surf->IsEdgAlloc(g))) {
        copy = src->Clone();
        copy->segId = pos;
        if (!forward) copy->Reverse();
      }
      // A null copy is added too, so a corner and its segment share one index.
      copies.AddOwned(copy, k);
      corners.AddOwned(new SPnt(me, IhPntI{m, pos}), k);
      map.items[g] = pos;
    }
  }
  AllocAcwAngles();
}

void SPol::AllocAcwAngles() {
  Vec3<double> n(0, 0, 0);
  surf->CalcNorm(n);
  for (int m = 0; m < loops.count; ++m) {
    Container<Seg>& s = *segs.items[m];
    const int k = s.count;
    for (int i = 0; i < k; ++i) {
      SPnt* c = loops.items[m]->items[i];
      c->angle = 0;
      const Seg* a = s.items[(i + k - 1) % k];
      const Seg* p = s.items[i];
      const Seg* b = s.items[(i + 1) % k];
      if (!a || !p || !b) continue;
      const Vec3<double> P = p->StartCP();
      const Vec3<double> d1 = Unit0(a->StartCP() - P), d2 = Unit0(b->StartCP() - P);
      // K alone cannot tell a corner from its reflex counterpart, so the cross product is compared
      // with the surface normal. On the outer loop 90 degrees becomes 270 when the two point
      // apart; on inner loops the choice is the other way round.
      double K = d1.Angle(d2);
      if (K < 0) K = 0;
      const Vec3<double> cr = Vec3<double>::CrossRight(d1, d2);
      double ca = cr.Angle(n);
      const bool beyond = ca > std::numbers::pi / 2;
      c->angle = (m == 0) == beyond ? 2 * std::numbers::pi - K : K;
    }
  }
}

// Takes the first free side whose direction fits: if seg runs from point 3 to 4, a polygon running
// 3 to 4 gets side 0 and its neighbour running 4 to 3 gets side 1. A side in use is left alone, so
// a further surface there stays unlinked.
void SPol::AllocSpolSEdg(SSlave<SPol>& me, SSlave<SEdg>& edge, SIEO& at, Seg const& seg, Polys const& polys) {
  if (at.ih < 0 || at.ih >= edgeMap.count) return;
  const DynamicArray<int>& map = *edgeMap.items[at.ih];
  if (at.edg < 0 || at.edg >= map.count) return;
  const int pos = map.items[at.edg];
  SPnt* c = At(IhPntI{at.ih, pos});
  Seg* s = SegAt(IhPntI{at.ih, pos});
  SEdg* e = edge.Obj();
  if (!c || !s || !e) return;
  for (int side = 0; side < 2; ++side) {
    const bool same = polys.topoSurf.IsSegOn(*s, seg, side == 1, true);
    if (!same || e->pol[side] || e->spnt[side]) continue;
    e->pol[side] = me;
    e->spnt[side] = c;
    c->edg = edge;
    c->side = side;
    return;
  }
}

SPnt* SPol::NextSPnt(IhPntI const& at, bool skip) const {
  if (at.loop < 0 || at.loop >= loops.count) return nullptr;
  const int k = loops.items[at.loop]->count;
  if (k == 0) return nullptr;
  if (!skip) return At(IhPntI{at.loop, (at.vert + 1) % k});
  // Going up to j = k includes the start itself, which is the answer when the rest of the loop is
  // singular. An empty slot ends the search with null.
  for (int j = 1; j <= k; ++j) {
    IhPntI q{at.loop, (at.vert + j) % k};
    const Seg* s = SegAt(q);
    if (!s) return nullptr;
    if (!s->IsSingularPnt()) return At(q);
  }
  return nullptr;
}

SPnt* SPol::PrevSPnt(IhPntI const& at, bool skip) const {
  if (at.loop < 0 || at.loop >= loops.count) return nullptr;
  const int k = loops.items[at.loop]->count;
  if (k == 0) return nullptr;
  if (!skip) return At(IhPntI{at.loop, (at.vert + k - 1) % k});
  for (int j = 1; j <= k; ++j) {
    // Adding k after the first remainder keeps the index from going negative: vert 1, j 3 and k 4
    // give -2, then 2.
    IhPntI q{at.loop, ((at.vert - j) % k + k) % k};
    const Seg* s = SegAt(q);
    if (!s) return nullptr;
    if (!s->IsSingularPnt()) return At(q);
  }
  return nullptr;
}

bool SPol::CalculatePlane(BRay<double>& plane) const {
  if (!surf || surf->IhCount() == 0 || surf->EdgCount(0) == 0 || !(*surf)[0].items[0]) return false;
  plane.origin = (*surf)[0].items[0]->StartCP();
  return surf->CalcNorm(plane.dir);
}

// ---- SMesh ----

SMesh::~SMesh() {
  // Offset polygons hold references into the surfaces' corners; drop them before any record.
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->opol.ResetObj();
}

void SMesh::AllocFromEdges(DynamicArray<int>& touched, Container<HndParam>& params) {
  if (!polys) return;
  EnsureTopo(*polys);
  DynamicArray<int> map;
  for (int i = 0; i < polys->surfs.count; ++i) map.Add(-1, polys->surfs.count);
  for (int k = 0; k < params.count; ++k) {
    HndParam* hp = params.items[k];
    const GeomPick<double>* pick = hp ? hp->Pick() : nullptr;
    // Picks passed over here, and duplicates below, keep their slot in params and so stay with the
    // caller.
    if (!pick || pick->IsCurPick() || (!pick->IsSurfEdgI() && !pick->IsPolEdgI())) continue;
    SObject<Seg> seg;
    seg.object = polys->ClonePickEdgSeg(*pick);
    if (!seg.object || seg.object->IsSingularPnt()) continue;
    bool dup = false;
    for (int e = 0; e < edgs.count && !dup; ++e) dup = edgs.items[e]->IsEdgPnt(*seg.object);
    if (dup) continue;
    SEdg* e = new SEdg(seg.object->Clone(), hp, true);
    // The edge now owns hp; clearing the slot prevents a second delete through params.
    params.items[k] = nullptr;
    edgs.AddOwned(e, params.count);
    e->CreateIncidSPolys(pols, map, *polys, *seg.object);
    e->IniSPol(pols, map, *polys, e->self, *seg.object);
  }
  for (int p = 0; p < pols.count; ++p) {
    SPol& sp = *pols.items[p];
    for (int m = 0; m < sp.loops.count; ++m)
      for (int i = 0; i < sp.loops.items[m]->count; ++i) {
        SPnt* c = sp.loops.items[m]->items[i];
        const Seg* s = sp.segs.items[m]->items[i];
        // IniSPol also fills the matching corner of a neighbouring polygon, which is then skipped
        // here, so a shared edge is not made twice.
        if (!s || c->edg) continue;
        SEdg* e = new SEdg(s->Clone());
        edgs.AddOwned(e, 64);
        // A singular segment gets an edge record without corners, so ring walks do not cross it.
        if (!s->IsSingularPnt()) e->IniSPol(pols, map, *polys, e->self, *e->segment.object);
      }
  }
  // Runs after the edges are complete, because a corner still without its edge would end a ring
  // walk early.
  for (int e = 0; e < edgs.count; ++e) {
    SEdg& ed = *edgs.items[e];
    if (SPnt* c = ed.spnt[kEdgStart].Obj()) c->AllocSEdgACW();
    if (SPnt* c = ed.spnt[kEdgEnd].Obj()) c->AllocSEdgACW();
  }
  for (int i = 0; i < map.count; ++i)
    if (map.items[i] != -1) touched.Add(i, 16);
}
