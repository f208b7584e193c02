#include "mesh/offset/RoundEdg.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "cells/EnumCells.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegBuilders.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "mesh/Polys.h"
#include "mesh/offset/OPolSrcObj.h"
#include "mesh/offset/SMesh.h"

namespace {

using RailSeg = BaseSegment<double>;
using SpotList = Container<EdgSpot<double>>;

bool FiniteVec(Vec3<double> const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void AddSpots(Container<SpotList>& spots, RailSeg const& seg, Vec3<double> const& up) {
  auto* l = new SpotList();
  seg.CalcEdgSpots(*l, up);
  spots.AddOwned(l, 4);
}

template <class T>
void ReverseOwned(Container<T>& c) {
  for (int i = 0, j = c.count - 1; i < j; ++i, --j) std::swap(c.items[i], c.items[j]);
}


// The cut that src's offset line made on e's shadow, counted from point a towards point b; -1
// when there is none.
int CutBy(SEdg const* e, SPnt* src, int a, int b) {
  if (!e || !e->shared.object || !src) return -1;
  return e->shared.object->FindOrientedCutI(OPolSrcObj(src), a, b);
}

int LastPnt(RailSeg const* s) { return s && s->Count() > 0 ? s->Pnt(s->Count() - 1) : -1; }

// A boundary segment round a whole loop: closed, or clamped and ending at its first point.
bool EndsMeet(RailSeg const& s) { return s.closed || (s.Count() > 1 && s.Pnt(0) == LastPnt(&s)); }

// Segment s goes round curve cur alone: its ends meet, and any other segment is a gap line of no
// length where a clamped segment's ends join.
bool IsLoneLoop(NurbsCurve<double> const& cur, int s, double tol) {
  if (s < 0 || s >= cur.segs.count) return false;
  auto meets = [tol](RailSeg const& g) { return g.closed || (g.StartCP() - g.EndCP()).Length() <= tol; };
  for (int i = 0; i < cur.segs.count; ++i)
    if (!meets(*cur.segs.items[i])) return false;
  return true;
}

// The cuts that bound a rail: c1, c2 of the neighbours on this edge, c3, c4 of P on the
// neighbouring edges and c5, c6 of the facing polygons' corners on those edges.
struct RailCuts {
  int c1 = -1, c2 = -1, c3 = -1, c4 = -1, c5 = -1, c6 = -1;
};

RailCuts FindRailCuts(SPnt& P, RailSeg const& own, SPnt& V, SPnt& N, SEdg const& e) {
  RailCuts c;
  const int p = P.PntI(), q = LastPnt(&own), v = V.PntI(), nn = LastPnt(N.OwnSeg());
  SEdg const* pre = V.edg.Obj();
  SEdg const* fol = N.edg.Obj();
  c.c1 = CutBy(&e, &V, p, q);
  c.c2 = CutBy(&e, &N, p, q);
  c.c3 = CutBy(pre, &P, p, v);
  c.c4 = CutBy(fol, &P, q, nn);
  // Round the vertex: the corner across the incoming edge and the one before it on its own
  // polygon; across the following edge, the corner that precedes N.
  SPnt* across = P.next.Obj();
  SPol* ap = across ? across->pol.Obj() : nullptr;
  c.c5 = CutBy(pre, ap ? ap->PrevSPnt(across->at, true) : nullptr, p, v);
  c.c6 = CutBy(fol, N.prev.Obj(), q, nn);
  return c;
}

int SegType(OFlat const& flat, RailSeg const& s) {
  return s.segId >= 0 && s.segId < flat.segids.count ? flat.segids.items[s.segId].type : -1;
}

void TakeEnd(RailSeg& to, int cp, RailSeg const& from, bool start) {
  PRef<double>* r = to.PM(cp);
  if (!r) return;
  const int id = start ? from.Pnt(0) : LastPnt(&from);
  r->pntId = -1;
  r->ChangeCp(start ? from.StartCP() : from.EndCP());
  r->pntId = id;
}

// Removes the pieces of the shrunken face's curve that the neighbouring strips take over at
// either end of segment s, which grows over them; s follows its segment. False when no rail
// remains.
bool TrimFlatCurve(OFlat const& flat, NurbsCurve<double>& cur, int& s, RailCuts const& c, SEdg const& e, int side) {
  const int n = cur.segs.count;
  if (s < 0 || s >= n) return false;
  auto seg = [&](int i) -> RailSeg& { return *cur.segs.items[((s + i) % n + n) % n]; };
  int k1 = c.c3 >= 0 && c.c5 > c.c3 ? c.c5 - c.c3 : 0;
  int k2 = c.c4 >= 0 && c.c6 > c.c4 ? c.c6 - c.c4 : 0;
  RailSeg const* es = e.segment.object;
  if (es) {
    const Vec3<double> here = side == 2 ? es->StartCP() : es->EndCP();
    const Vec3<double> there = side == 2 ? es->EndCP() : es->StartCP();
    if (k1 == 0 && SegType(flat, seg(-1)) == kOSegGap && SegType(flat, seg(-2)) == kOSegOffset &&
        (here - seg(0).StartCP()).Length() < (here - seg(-1).StartCP()).Length())
      k1 = 1;
    if (k2 == 0 && SegType(flat, seg(1)) == kOSegGap && SegType(flat, seg(0)) == kOSegOffset &&
        (there - seg(0).EndCP()).Length() < (there - seg(1).EndCP()).Length())
      k2 = 1;
  }
  if (k1 + k2 >= 1 && k1 + k2 <= n - 1) {
    if (k1 > 0) TakeEnd(seg(0), 0, seg(-k1), true);
    if (k2 > 0) TakeEnd(seg(0), seg(0).Count() - 1, seg(k2), false);
    std::vector<bool> drop(size_t(n), false);
    for (int i = 1; i <= k1; ++i) drop[size_t(((s - i) % n + n) % n)] = true;
    for (int i = 1; i <= k2; ++i) drop[size_t((s + i) % n)] = true;
    int kept = 0, before = 0;
    for (int i = 0; i < n; ++i) {
      if (drop[size_t(i)]) {
        delete cur.segs.items[i];
        if (i < s) ++before;
        continue;
      }
      cur.segs.items[kept++] = cur.segs.items[i];
    }
    for (int i = kept; i < n; ++i) cur.segs.items[i] = nullptr;
    cur.segs.count = kept;
    s -= before;
  }
  return s >= 0 && s < cur.segs.count && cur.segs.count >= 2;
}

using CellGrid = DynamicGrid<SObject<NurbsSurface<double>>>;

// The offset polygon's cell at position a along edge e and depth b away from it; null outside
// the grid or for a deleted cell.
NurbsSurface<double>* Cell(CellGrid& g, int e, int a, int b) {
  const int pos = (e & 1) ? g.nV : g.nU, dep = (e & 1) ? g.nU : g.nV;
  if (a < 0 || b < 0 || a >= pos || b >= dep) return nullptr;
  return g.EdgUVPntM(e_Edg4(e), a, b).object;
}

void DeleteCell(CellGrid& g, int e, int a, int b) {
  if (Cell(g, e, a, b)) g.EdgUVPntM(e_Edg4(e), a, b).ResetObj();
}

// Edge e of the cell as one more rail segment with its frames.
void AddCellRail(Container<RailSeg>& rail, Container<SpotList>& spots, NurbsSurface<double> const& cell, int e,
                 NurbsSurface<double> const* neighbour) {
  RailSeg* seg = cell.CalcGridEdg(e);
  if (!seg) return;
  rail.AddOwned(seg, 4);
  auto* l = new SpotList();
  cell.CalcEdgSpots(*l, e, neighbour);
  spots.AddOwned(l, 4);
}

// A closed boundary with no cuts: the band of cells along it goes, the cell behind it gives
// the rail.
void AllocNurbLoopRail(Container<RailSeg>& rail, Container<SpotList>& spots, CellGrid& g, SPnt const& P,
                       RailSeg const& own, ShaEdg const& sh) {
  if (!EndsMeet(own) || sh.cuts.count > 0) return;
  const int e = P.at.vert % 4;
  DeleteCell(g, e, 0, 0);
  if (NurbsSurface<double>* c = Cell(g, e, 0, 1)) AddCellRail(rail, spots, *c, e, nullptr);
}

// The cells the strip replaces go (depths 0 to c3), the ones at the rail's ends are pulled to
// the corners the neighbouring strips leave, and the next row in depth gives the rail.
bool AllocNurbRail(Container<RailSeg>& rail, Container<SpotList>& spots, CellGrid& g, SPnt const& P,
                   RailCuts const& c) {
  if (c.c3 < 0 || c.c3 != c.c4) return false;
  const int e = P.at.vert % 4;
  const int positions = (e & 1) ? g.nV : g.nU, depths = (e & 1) ? g.nU : g.nV;
  if (positions == 0 || depths == 0) return false;
  const int r0 = c.c1 + 1, r1 = c.c2 == -1 ? positions - 1 : c.c2;
  const int last = positions - 1;
  if (c.c1 == -1 && c.c5 >= 0 && c.c3 < c.c5)
    if (NurbsSurface<double>* from = Cell(g, e, 0, c.c5)) {
      const e_Edg4 side = e_Edg4((e + 3) % 4);
      const PntPw<double> corner = from->grid.EdgPnt(side, 0);
      for (int d = c.c3 + 1; d <= c.c5; ++d)
        if (NurbsSurface<double>* cell = Cell(g, e, 0, d)) cell->grid.SetEdg(corner, side);
    }
  if (c.c2 == -1 && c.c4 >= 0 && c.c6 >= 0 && c.c3 < c.c6)
    if (NurbsSurface<double>* from = Cell(g, e, last, c.c6)) {
      const PntPw<double> corner = from->grid.EdgPnt(e_Edg4((e + 2) % 4), 0);
      for (int d = c.c3 + 1; d <= c.c6; ++d)
        if (NurbsSurface<double>* cell = Cell(g, e, last, d)) cell->grid.SetEdg(corner, e_Edg4((e + 1) % 4));
    }
  for (int d = 0; d <= c.c3 && d < depths; ++d)
    for (int a = 0; a < positions; ++a) DeleteCell(g, e, a, d);
  for (int r = r0; r <= r1 && r < positions; ++r)
    if (NurbsSurface<double>* cell = Cell(g, e, r, c.c3 + 1))
      AddCellRail(rail, spots, *cell, e, depths > c.c3 + 2 ? Cell(g, e, r, c.c3 + 2) : nullptr);
  return spots.count > 0;
}

// Where a neighbouring edge is rounded too, the rail's end spot keeps to the line of that
// edge's shadow, so the two strips end on the same line.
void AlignRailEnds(Container<SpotList>& spots, ShaEdg const& sh, SPnt const& V, SPnt const& N) {
  const RailSeg* shadow = sh.segment.object;
  if (!shadow || spots.count == 0) return;
  SpotList& head = *spots.items[0];
  SpotList& tail = *spots.items[spots.count - 1];
  BRay<double> r0, r1;
  shadow->CalcTan(r0, shadow->StartT());
  shadow->CalcTan(r1, shadow->EndT());
  r1.dir = r1.dir * -1.0;
  auto align = [](EdgSpot<double>& sp, BRay<double> const& ray) {
    const double dd = ray.dir.Dot(ray.dir);
    sp.aligned = true;
    sp.alignParam = dd != 0 ? (sp.pnt - ray.origin).Dot(ray.dir) / dd : 0;
  };
  SEdg const* pre = V.edg.Obj();
  SEdg const* fol = N.edg.Obj();
  if (pre && pre->IsRounded() && head.count > 0) align(*head.items[0], r0);
  if (fol && fol->IsRounded() && tail.count > 0) align(*tail.items[tail.count - 1], r1);
}

// Puts the last item at index at, the ones from there moving up by one.
template <class T>
void MoveLastTo(Container<T>& c, int at) {
  for (int i = c.count - 1; i > at; --i) std::swap(c.items[i], c.items[i - 1]);
}

// One more segment on rail `to`, at index at: seg collapsed to point id, with a list of as many
// copies of spot as seg's own list has.
void PadRail(Container<RailSeg>& to, Container<SpotList>& toSpots, int at, Points<double>& points, RailSeg const& seg,
             SpotList const& segSpots, int id, EdgSpot<double> const& spot) {
  RailSeg* c = seg.CloneSingular(points, id);
  if (!c) return;
  to.AddOwned(c, 4);
  MoveLastTo(to, at);
  auto* l = new SpotList();
  l->AddClones(spot, segSpots.count);
  toSpots.AddOwned(l, 4);
  MoveLastTo(toSpots, at);
}

// A flat face's straight rail piece across from a curved one of higher degree (beside a patch
// edge through its rows between) is raised to that degree, so that the pair has as many control
// points and gets its strip. Along a straight piece the frame is one: every new spot is the first
// at its control point, the ends keep their own.
void RaiseStraightRail(Container<RailSeg>& rail, Container<SpotList>& spots, int j, RailSeg const& other) {
  RailSeg* low = rail.items[j];
  SpotList* l = spots.items[j];
  if (!low || !l || low->TpCount() != 2 || l->count != 2 || other.Degree() <= low->Degree()) return;
  NurbsSegment<double>* n = NurbsSegment<double>::CloneNSeg(*low);
  NurbsSegment<double>* up = n ? n->DegreeElevateClone(other.Degree()) : nullptr;
  delete n;
  if (!up || up->TpCount() != other.TpCount()) {
    delete up;
    return;
  }
  const int count = up->TpCount();
  auto* fresh = new SpotList();
  for (int k = 0; k < count; ++k) {
    EdgSpot<double>* sp = (k == count - 1 ? l->items[1] : l->items[0])->Clone();
    if (k > 0 && k < count - 1) {
      sp->hasDir = false;
      sp->aligned = false;
      sp->t = l->items[0]->t + (l->items[1]->t - l->items[0]->t) * k / (count - 1);
      up->CalcCP(sp->pnt, k);
    }
    fresh->AddOwned(sp, count);
  }
  delete rail.items[j];
  rail.items[j] = up;
  delete spots.items[j];
  spots.items[j] = fresh;
}

// A NURBS face's rail piece of fewer control points than the other side's (its patch has fewer
// rows along the edge): the cell behind it is raised to the other's degree along the edge, so the
// rail and its frames come from the raised cell and the pair gets its strip. P is the side's edge
// point; side 0 keeps its rail reversed.
void RaiseRailCell(Container<RailSeg>& rail, Container<SpotList>& spots, int j, RailSeg const& other, SPnt const& P,
                   Points<double>& points, int side) {
  SPol* pol = P.pol.Obj();
  RailSeg* low = rail.items[j];
  if (!pol || !pol->surf || pol->surf->IsFSurf() || !pol->opol.object || !low) return;
  if (other.Degree() <= low->Degree() || other.Degree() > 3) return;
  CellGrid& g = static_cast<ONurb*>(pol->opol.object)->grid;
  const int e = P.at.vert % 4;
  const int positions = (e & 1) ? g.nV : g.nU, depths = (e & 1) ? g.nU : g.nV;
  const Vec3<double> a = low->StartCP(), b = low->EndCP();
  auto near = [](Vec3<double> const& p, Vec3<double> const& q) { return (p - q).Length() < 1e-9; };
  for (int r = 0; r < positions; ++r)
    for (int d = 0; d < depths; ++d) {
      NurbsSurface<double>* cell = Cell(g, e, r, d);
      RailSeg* edge = cell ? cell->CalcGridEdg(e) : nullptr;
      const bool match = edge && ((near(edge->StartCP(), a) && near(edge->EndCP(), b)) ||
                                  (near(edge->StartCP(), b) && near(edge->EndCP(), a)));
      delete edge;
      if (!match) continue;
      const DynamicGrid<PntPw<double>> before = cell->grid;
      if (!((e & 1) ? cell->DegreeElevateV(other.Degree()) : cell->DegreeElevateU(other.Degree()))) return;
      // The raising keeps the first and last lines across the edge where they were: they keep
      // their points, which the neighbouring cells, strips and corners share.
      DynamicGrid<PntPw<double>>& now = cell->grid;
      if (now.nU == 0 || now.nV == 0) return;
      for (int k = 0; k < ((e & 1) ? now.nU : now.nV); ++k)
        if (e & 1) {
          now[k][0].pntId = before[k][0].pntId;
          now[k][now.nV - 1].pntId = before[k][before.nV - 1].pntId;
        } else {
          now[0][k].pntId = before[0][k].pntId;
          now[now.nU - 1][k].pntId = before[before.nU - 1][k].pntId;
        }
      cell->RefreshNewPnt(points);
      cell->edges.Reset();
      cell->AllocEdg();
      RailSeg* raised = cell->CalcGridEdg(e);
      if (!raised) return;
      auto* l = new SpotList();
      cell->CalcEdgSpots(*l, e, d + 1 < depths ? Cell(g, e, r, d + 1) : nullptr);
      if (side == 0) {
        raised->Reverse();
        ReverseOwned(*l);
      }
      // Alignment of the rail's ends stays with the spots that had it.
      SpotList const& old = *spots.items[j];
      if (l->count > 0 && old.count > 0) {
        l->items[0]->aligned = old.items[0]->aligned;
        l->items[0]->alignParam = old.items[0]->alignParam;
        l->items[l->count - 1]->aligned = old.items[old.count - 1]->aligned;
        l->items[l->count - 1]->alignParam = old.items[old.count - 1]->alignParam;
      }
      delete rail.items[j];
      rail.items[j] = raised;
      delete spots.items[j];
      spots.items[j] = l;
      return;
    }
}

}  // namespace

RoundEdg::RoundEdg(SEdg& e, Points<double>& points, ec_RoundMode const& mode, double tol, int)
    : edge(&e), tolerance(tol) {
  AllocRail(railA, spotsA, 2);
  AllocRail(railB, spotsB, 0);
  AllocMissingRail(points);
  auto flat = [&](e_EdgEnd end) {
    SPnt const* c = e.spnt[end].Obj();
    SPol const* p = c ? c->pol.Obj() : nullptr;
    return p && p->surf && p->surf->IsFSurf();
  };
  if (railA.count == railB.count && spotsA.count == railA.count && spotsB.count == railB.count)
    for (int j = 0; j < railA.count; ++j)
      if (railA.items[j] && railB.items[j]) {
        if (flat(kEdgStart)) RaiseStraightRail(railA, spotsA, j, *railB.items[j]);
        if (flat(kEdgEnd)) RaiseStraightRail(railB, spotsB, j, *railA.items[j]);
        if (railA.items[j]->TpCount() < railB.items[j]->TpCount() && e.spnt[kEdgStart].Obj())
          RaiseRailCell(railA, spotsA, j, *railB.items[j], *e.spnt[kEdgStart].Obj(), points, 2);
        else if (railB.items[j]->TpCount() < railA.items[j]->TpCount() && e.spnt[kEdgEnd].Obj())
          RaiseRailCell(railB, spotsB, j, *railA.items[j], *e.spnt[kEdgEnd].Obj(), points, 0);
      }
  if (railA.count == railB.count)
    for (int j = 0; j < railA.count; ++j) {
      RailSeg* a = railA.items[j];
      RailSeg* b = railB.items[j];
      if (!a || !b || a->TpCount() != b->TpCount()) continue;
      if (mode.value == 0 || mode.value == 2) {
        PatchEdg(points, j);
      } else if (mode.value == 1) {
        if (a->TpCount() == 2) {
          DynamicArray<int> ids;
          for (int id : {b->Pnt(0), a->Pnt(0), a->Pnt(a->Count() - 1), b->Pnt(b->Count() - 1)}) ids.Add(id, 4);
          quads.AddOwned(new NurbsCurve<double>(points, ids, true), 4);
        } else {
          auto* s = new NurbsSurface<double>(points);
          if (s->Alloc2SegU(*b, *a)) surfaces.AddOwned(s, 4);
          else delete s;
        }
      }
    }
  for (int i = 0; i < surfaces.count; ++i)
    if (NurbsSurface<double>* s = surfaces.items[i]) {
      s->RefreshClosed();
      s->AllocEdg();
    }
}

void RoundEdg::AllocRail(Container<RailSeg>& rail, Container<SpotList>& spots, int side) {
  SPnt* P = edge->spnt[side == 2 ? kEdgStart : kEdgEnd].Obj();
  ShaEdg* sh = edge->shared.object;
  SPol* pol = P ? P->pol.Obj() : nullptr;
  if (!pol || !sh || !pol->opol.object || !pol->surf) return;
  const RailSeg* own = P->OwnSeg();
  if (!own) return;
  SPnt* N = pol->NextSPnt(P->at, true);
  SPnt* V = pol->PrevSPnt(P->at, true);
  const bool loop = !N || !V || N == V || !N->edg || !N->edg->shared.object || !V->edg || !V->edg->shared.object;
  if (!pol->surf->IsFSurf()) {
    auto& grid = static_cast<ONurb*>(pol->opol.object)->grid;
    if (loop) AllocNurbLoopRail(rail, spots, grid, *P, *own, *sh);
    else if (AllocNurbRail(rail, spots, grid, *P, FindRailCuts(*P, *own, *V, *N, *edge)))
      AlignRailEnds(spots, *sh, *V, *N);
  } else {
    auto& flat = *static_cast<OFlat*>(pol->opol.object);
    Vec3<double> up;
    pol->surf->CalcNorm(up);
    const Vec2<int> at = flat.LocateFSurSegI(kOSegOffset, P->at);
    NurbsCurve<double>* cur = at.x >= 0 ? flat.inner.items[at.x] : nullptr;
    if (loop) {
      if (!EndsMeet(*own) || sh->cuts.count > 0 || !cur || !IsLoneLoop(*cur, at.y, tolerance)) return;
      RailSeg* r = cur->segs.items[at.y]->Clone();
      rail.AddOwned(r, 1);
      AddSpots(spots, *r, flat.hasPlane ? flat.plane.K : up);
    } else {
      const RailCuts c = FindRailCuts(*P, *own, *V, *N, *edge);
      if (!cur || cur->segs.count < 2) return;
      int s = at.y;
      if (!TrimFlatCurve(flat, *cur, s, c, *edge, side)) return;
      const int n = cur->segs.count;
      RailSeg* r = cur->segs.items[s]->Clone();
      rail.AddOwned(r, 1);
      AddSpots(spots, *r, up);
      SpotList& l = *spots.items[0];
      if (l.count > 0) {
        const RailSeg& before = *cur->segs.items[(s + n - 1) % n];
        const RailSeg& after = *cur->segs.items[(s + 1) % n];
        EdgSpot<double>& first = *l.items[0];
        EdgSpot<double>& last = *l.items[l.count - 1];
        first.hasDir = true;
        before.CalcTan(first.dir, before.EndT());
        last.hasDir = true;
        after.CalcTan(last.dir, after.StartT());
        last.dir = last.dir * -1.0;
      }
      AlignRailEnds(spots, *sh, *V, *N);
    }
  }
  // Side B runs against side A: turned round, segment by segment and spot by spot, so that both
  // rails run the same way.
  if (side == 0) {
    ReverseOwned(rail);
    ReverseOwned(spots);
    for (int i = 0; i < rail.count; ++i) {
      rail.items[i]->Reverse();
      ReverseOwned(*spots.items[i]);
    }
  }
}

void RoundEdg::AllocMissingRail(Points<double>& points) {
  SPnt* pa = edge->spnt[kEdgStart].Obj();
  SPnt* pb = edge->spnt[kEdgEnd].Obj();
  ShaEdg* sh = edge->shared.object;
  SPol* polA = pa ? pa->pol.Obj() : nullptr;
  SPol* polB = pb ? pb->pol.Obj() : nullptr;
  if (!sh || !polA || !polB || !polA->surf || !polB->surf || polA->surf->IsFSurf() || polB->surf->IsFSurf()) return;
  if (railA.count == 0 || railB.count == 0 || spotsA.count != railA.count || spotsB.count != railB.count) return;
  const int a = pa->PntI(), b = pb->PntI();
  auto cut = [&](SPnt* src) { return src ? sh->FindOrientedCutI(OPolSrcObj(src), a, b) : -1; };
  const int afterA = cut(polA->NextSPnt(pa->at, true)), beforeA = cut(polA->PrevSPnt(pa->at, true));
  const int beforeB = cut(polB->PrevSPnt(pb->at, true)), afterB = cut(polB->NextSPnt(pb->at, true));
  auto headSpot = [](Container<SpotList>& s) -> EdgSpot<double> const* {
    return s.items[0]->count > 0 ? s.items[0]->items[0] : nullptr;
  };
  auto tailSpot = [](Container<SpotList>& s) -> EdgSpot<double> const* {
    SpotList const& l = *s.items[s.count - 1];
    return l.count > 0 ? l.items[l.count - 1] : nullptr;
  };
  // Start: the rail that begins with fewer chunks takes the other's first ones, collapsed.
  auto padStart = [&](Container<RailSeg>& to, Container<SpotList>& toSpots, Container<RailSeg>& from,
                      Container<SpotList>& fromSpots, int n) {
    EdgSpot<double> const* first = headSpot(toSpots);
    if (!first) return;
    const EdgSpot<double> spot = *first;
    const int id = to.items[0]->Pnt(0);
    for (int u = 0; u < n && u < from.count; ++u) PadRail(to, toSpots, u, points, *from.items[u], *fromSpots.items[u], id, spot);
  };
  const int sA = beforeA + 1, sB = afterB + 1;
  if (sA < sB) padStart(railB, spotsB, railA, spotsA, sB - sA);
  else if (sB < sA) padStart(railA, spotsA, railB, spotsB, sA - sB);
  // End: the same with the last chunks.
  auto padEnd = [&](Container<RailSeg>& to, Container<SpotList>& toSpots, Container<RailSeg>& from,
                    Container<SpotList>& fromSpots, int n) {
    EdgSpot<double> const* last = tailSpot(toSpots);
    if (!last) return;
    const EdgSpot<double> spot = *last;
    RailSeg const& end = *to.items[to.count - 1];
    const int id = end.Pnt(end.Count() - 1);
    for (int i = 0; i < n && to.count < from.count; ++i)
      PadRail(to, toSpots, to.count, points, *from.items[to.count], *fromSpots.items[to.count], id, spot);
  };
  const int missing = sh->cuts.count + 1;
  const int eA = afterA < 0 ? missing : afterA + 1, eB = beforeB < 0 ? missing : beforeB + 1;
  if (eB < eA) padEnd(railB, spotsB, railA, spotsA, eA - eB);
  else if (eA < eB) padEnd(railA, spotsA, railB, spotsB, eB - eA);
}

int RoundEdg::PatchEdg(Points<double>& points, int j) {
  if (j < 0 || j >= railA.count || j >= railB.count || j >= spotsA.count || j >= spotsB.count) return -1;
  const RailSeg& a = *railA.items[j];
  const RailSeg& b = *railB.items[j];
  const SpotList& la = *spotsA.items[j];
  const SpotList& lb = *spotsB.items[j];
  const int n = a.TpCount();
  if (n < 2 || la.count < n || lb.count < n) return -1;
  Container<NurbsSegment<double>> sections;
  NurbsSegment<double>* sb = NurbsSegment<double>::CloneNSeg(b);
  NurbsSegment<double>* sa = NurbsSegment<double>::CloneNSeg(a);
  if (!sa || !sb) {
    delete sa;
    delete sb;
    return -1;
  }
  sections.AddOwned(sb, 2);
  sections.AddOwned(sa, 2);
  sa->knot = sb->knot;
  VectorArray<Vec3<double>, double> startTan, endTan;
  bool open = false;
  for (int k = 0; k < n; ++k) {
    const EdgSpot<double>& s1 = *lb.items[k];
    const EdgSpot<double>& s2 = *la.items[k];
    Vec3<double> cA, cB;
    EdgSpot<double>::CalcProjPoints(cA, cB, s1, s2);
    const Vec3<double> P0 = s1.pnt, P3 = s2.pnt, C = (cA + cB) * 0.5;
    if ((P3 - P0).Length() > tolerance) open = true;
    const double cosY = UnitVec(s2.Y).Dot(UnitVec(s1.Y));
    const double ang = std::acos(std::fmax(-1.0, std::fmin(1.0, cosY))) - std::numbers::pi;
    const double d = (C - P0).Length();
    const double r = d / std::tan(ang / 2);
    const double h = 4.0 / 3.0 * (1 - std::cos(ang / 2)) / std::sin(ang / 2) * r;
    Vec3<double> P1, P2;
    // Surfaces continuing each other: the arc's limit is the straight section.
    if (std::fabs(ang) < 1e-3 || !std::isfinite(r) || !std::isfinite(h) || !FiniteVec(C)) {
      P1 = P0 + (P3 - P0) * (1.0 / 3.0);
      P2 = P0 + (P3 - P0) * (2.0 / 3.0);
    } else {
      ArcBezier<double> arc(P0, C, P3, r, ang);
      P1 = arc.cp[1];
      P2 = arc.cp[2];
    }
    if (!FiniteVec(P1) || !FiniteVec(P2)) {
      P1 = P0 + (P3 - P0) * (1.0 / 3.0);
      P2 = P0 + (P3 - P0) * (2.0 / 3.0);
    }
    startTan.Add(P1 - P0, n);
    endTan.Add(P3 - P2, n);
  }
  // The faces already meet along this piece.
  if (!open) return -1;
  auto* s = new NurbsSurface<double>(points);
  if (!s->AllocLoftSegU(sections, startTan, endTan, sb->closed)) {
    delete s;
    return -1;
  }
  s->RefreshNewPnt(points);
  if (surfaces.count > 0 && surfaces.items[surfaces.count - 1])
    NurbsSurface<double>::ConnectSurfToSurfLegacy(points, *s, e_Edg4(3), *surfaces.items[surfaces.count - 1],
                                                  e_Edg4(1), true);
  surfaces.AddOwned(s, 4);
  return surfaces.count - 1;
}

void RoundEdg::Draw(Polys& polys) {
  SPnt* a = edge->spnt[kEdgStart].Obj();
  SPol* pa = a ? a->pol.Obj() : nullptr;
  MoveToOutput(polys, surfaces, quads, pa ? pa->surf : nullptr);
}

void RoundEdg::MoveToOutput(Polys& polys, Container<NurbsSurface<double>>& surfs, Container<NurbsCurve<double>>& curves,
                            Surf const* src) {
  auto finish = [&](Surf* s, int step) {
    s->SetElemSketchMat(src ? src->elem : -1, src ? src->sketch : -1, -1);
    polys.surfs.AddOwned(s, step);
  };
  const int step = surfs.count + curves.count;
  for (int i = 0; i < surfs.count; ++i) {
    NurbsSurface<double>* s = surfs.items[i];
    if (!s) continue;
    surfs.items[i] = nullptr;
    auto* ns = new NSurf(polys.pnts);
    delete ns->surf.object;
    ns->surf.object = s;
    finish(ns, step);
  }
  for (int i = 0; i < curves.count; ++i)
    if (NurbsCurve<double>* c = curves.items[i]) {
      auto* f = new FSurf(polys.pnts, c->segs);
      f->RefreshBoxRecur();
      finish(f, step);
    }
  surfs.Reset();
  curves.Reset();
}

namespace {

// Which end of the edge the point stands at: 0 start, 1 end, -1 neither.
RailSeg const* StripEdg(NurbsSurface<double> const& s, int k) {
  return k < s.edges.count ? s.edges.items[k] : nullptr;
}

int EndOf(SEdg const& e, SPnt const& pnt) {
  if (e.IsStartSPnt(pnt.PntI())) return 0;
  if (e.IsEndSPnt(pnt.PntI())) return 1;
  return -1;
}

}  // namespace

bool RoundEdg::IsNSeg(SPnt const& pnt) const {
  const int end = EndOf(*edge, pnt);
  if (end < 0) return false;
  if (surfaces.count > 0) {
    NurbsSurface<double> const* s = surfaces.items[end == 0 ? 0 : surfaces.count - 1];
    if (!s || s->closedU || s->closedV) return false;
    RailSeg const* g = StripEdg(*s, end == 0 ? 3 : 1);
    return g && !g->IsSingularPnt();
  }
  if (quads.count > 0) {
    NurbsCurve<double> const* q = quads.items[end == 0 ? 0 : quads.count - 1];
    return q && q->segs.count == 4;
  }
  return false;
}

RailSeg const* RoundEdg::Seg(SPnt const& pnt) const {
  const int end = EndOf(*edge, pnt);
  if (end < 0) return nullptr;
  if (surfaces.count > 0) {
    NurbsSurface<double> const* s = surfaces.items[end == 0 ? 0 : surfaces.count - 1];
    return s ? StripEdg(*s, end == 0 ? 3 : 1) : nullptr;
  }
  if (quads.count > 0) {
    NurbsCurve<double> const* q = quads.items[end == 0 ? 0 : quads.count - 1];
    return q && q->segs.count > 2 ? q->segs.items[end == 0 ? 0 : 2] : nullptr;
  }
  return nullptr;
}

bool RoundEdg::CalcAlignTan(BRay<double>& ray, SPnt const& pnt) const {
  const int end = EndOf(*edge, pnt);
  RailSeg const* shadow = edge->shared.object ? edge->shared.object->segment.object : nullptr;
  if (end < 0 || !shadow) return false;
  shadow->CalcTan(ray, end == 0 ? shadow->StartT() : shadow->EndT());
  if (end == 1) ray.dir = ray.dir * -1.0;
  return true;
}

void RoundEdg::Join(Points<double>& points, RoundEdg const& e1, RoundEdg const& e2, SPnt const& pnt) {
  auto pick = [&](RoundEdg const& e, int& edg) -> NurbsSurface<double>* {
    const int end = EndOf(*e.edge, pnt);
    if (e.surfaces.count == 0 || end < 0) return nullptr;
    edg = end == 0 ? 3 : 1;
    return e.surfaces.items[end == 0 ? 0 : e.surfaces.count - 1];
  };
  int g1 = 0, g2 = 0;
  NurbsSurface<double>* s1 = pick(e1, g1);
  NurbsSurface<double>* s2 = pick(e2, g2);
  if (s1 && s2) NurbsSurface<double>::ConnectSurfToSurfLegacy(points, *s1, e_Edg4(g1), *s2, e_Edg4(g2), true);
}
