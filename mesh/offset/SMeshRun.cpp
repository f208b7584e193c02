// Edge loops of the offset mesh, the corners' offset parameters and the end-to-end offset and
// round runs.

#include <cmath>
#include <numbers>

#include "cells/EnumCells.h"
#include "geometry/Remap.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NSurf.h"
#include "mesh/Polys.h"
#include "mesh/offset/RoundSurface.h"
#include "mesh/offset/SMesh.h"

namespace {

using Seg = BaseSegment<double>;
constexpr int kGuard = 1 << 20;  // no walk here visits more corners than a mesh can hold

NurbsSurface<double>* NurbsOf(SPol* p) {
  auto* ns = p ? dynamic_cast<NSurf*>(p->surf) : nullptr;
  return ns ? ns->surf.object : nullptr;
}

void ReverseArray(DynamicArray<SPnt*>& a) {
  for (int i = 0, j = a.count - 1; i < j; ++i, --j) std::swap(a.items[i], a.items[j]);
}

}  // namespace

// ---- walking ----

SPnt* SPnt::NextLoopSPntMP() {
  // Turns over unselected edges through the prev links until one is selected. Null means the turn
  // ran out of corners or came back to its start, which CalculateLoops takes as the end of an open
  // chain.
  SPol* p = pol.Obj();
  SPnt* c = p ? p->NextSPnt(at, true) : nullptr;
  if (!c || c == this) return c;
  SPnt* first = c;
  for (int guard = 0; guard < kGuard && c->edg; ++guard) {
    if (c->edg->selected) return c;
    c = c->prev.Obj();
    if (!c || c == first) return nullptr;
  }
  return nullptr;
}

// Backward counterpart of NextLoopSPntMP: while the previous corner's edge is unselected, it
// crosses through next and looks again from there. Coming back to this corner returns it, so a
// closed loop is not mistaken for a dead end.
SPnt* SPnt::PrevLoopSPntMP() {
  SPnt* cur = this;
  for (int guard = 0; guard < kGuard; ++guard) {
    SPol* p = cur->pol.Obj();
    SPnt* c = p ? p->PrevSPnt(cur->at, true) : nullptr;
    if (c == this) return c;
    if (!c || !c->edg) return nullptr;
    if (c->edg->selected) return c;
    // Across the unselected edge, which ends at the current corner's vertex.
    cur = cur->next.Obj();
    if (!cur) return nullptr;
  }
  return nullptr;
}

// Turning of the chain at this corner: pi less the corner angles summed through the next links up
// to the edge of p. Two angles of pi/2 give 0, a straight run; one gives pi/2 and three give
// -pi/2. A full circle that does not meet that edge gives 0.
double SPnt::AngleAcwLoop(SPnt* p) {
  double sum = 0;
  const SEdg* target = p ? p->edg.Obj() : nullptr;
  SPnt* c = this;
  for (int guard = 0; guard < kGuard; ++guard) {
    sum += c->angle;
    c = c->next.Obj();
    if (!c) break;
    if (c == this) return 0;
    if (c->edg.Obj() == target) break;
  }
  return std::numbers::pi - sum;
}

// ---- loops ----

void SMesh::CalculateLoops(Container<DynamicArray<SPnt*>>& loops, DynamicArray<e_Bound>& bounds) {
  // A corner counts as unassigned while its loop is -1. Nothing here sets it back, so a corner
  // that enters with another value starts no loop.
  DynamicArray<SPnt*> collected;
  for (int e = 0; e < edgs.count; ++e) {
    SEdg& ed = *edgs.items[e];
    if (!ed.selected) continue;
    for (int end = 0; end < 2; ++end)
      if (SPnt* c = ed.spnt[end].Obj()) collected.Add(c, edgs.count);
  }
  DynamicArray<double> sums;
  for (int k = 0; k < collected.count; ++k) {
    SPnt* c = collected.items[k];
    if (c->loop != -1) continue;
    const int li = loops.count;
    auto* L = new DynamicArray<SPnt*>();
    loops.AddOwned(L, collected.count);
    bounds.Add(-1, collected.count);
    L->Add(c, collected.count);
    c->loop = li;
    SPnt* n = nullptr;
    for (int guard = 0; guard < kGuard; ++guard) {
      n = L->items[L->count - 1]->NextLoopSPntMP();
      if (!n || n->loop == li) break;
      L->Add(n, collected.count);
      n->loop = li;
    }
    const Seg* lastSeg = L->items[L->count - 1]->OwnSeg();
    // A null n means the forward walk met a dead end, so the chain may also extend backwards from
    // its first corner. Flipping the list before and after lets those corners be appended instead
    // of inserted at the front.
    if (!n && !(lastSeg && lastSeg->closed)) {
      ReverseArray(*L);
      for (int guard = 0; guard < kGuard; ++guard) {
        SPnt* q = L->items[L->count - 1]->PrevLoopSPntMP();
        if (!q || q->loop == li) break;
        L->Add(q, collected.count);
        q->loop = li;
      }
      ReverseArray(*L);
    }
    // Where the chain runs along one side of an edge and comes back along the other, it splits.
    DynamicArray<int> turns;
    for (int l = 0; l < L->count; ++l)
      if (L->count > 1 && L->items[l]->edg.Obj() == L->items[(l + L->count - 1) % L->count]->edg.Obj())
        turns.Add(l, 2);
    // Two turns cut the cycle into two arcs that wrap by modulo: with 6 corners and turns at 1 and
    // 4, A takes 1 to 3 and B takes 4, 5 and 0. A single turn past the start splits the list into
    // what lies before it and the rest.
    int a0 = -1, a1 = -1, b0 = -1, b1 = -1;
    if (turns.count == 1 && turns.items[0] > 0) {
      a0 = 0, a1 = turns.items[0] - 1, b0 = turns.items[0], b1 = L->count - 1;
    } else if (turns.count == 2) {
      a0 = turns.items[0], a1 = turns.items[1] - 1, b0 = turns.items[1], b1 = turns.items[0] - 1 + L->count;
    }
    if (a0 >= 0) {
      const int n0 = L->count;
      auto* A = new DynamicArray<SPnt*>();
      auto* B = new DynamicArray<SPnt*>();
      for (int i = a0; i <= a1; ++i) A->Add(L->items[i % n0], n0);
      for (int i = b0; i <= b1; ++i) B->Add(L->items[i % n0], n0);
      // B is appended, so its index is the present count and its corners move there, while those
      // of A keep li. Both lists are filled before Replace because L belongs to the slot being
      // replaced.
      const int bi = loops.count;
      for (int i = 0; i < B->count; ++i) B->items[i]->loop = bi;
      loops.Replace(A, li);
      bounds.items[li] = 0;
      loops.AddOwned(B, collected.count);
      bounds.Add(1, collected.count);
    }
  }
  // Sides by the turning of closed chains.
  for (int k = 0; k < loops.count; ++k) {
    DynamicArray<SPnt*>& L = *loops.items[k];
    double sum = 0;
    if (L.count > 1) {
      const Seg* last = L.items[L.count - 1]->OwnSeg();
      // The chain is closed when its last segment ends at the first corner's point. Only then does
      // corner 0 have a predecessor to turn from, so an open chain sums from 1.
      const int a = L.items[0]->PntI(), z = last ? last->Pnt(last->Count() - 1) : -2;
      for (int i = a == z ? 0 : 1; i < L.count; ++i) sum += L.items[i]->AngleAcwLoop(L.items[(i + L.count - 1) % L.count]);
      // Four turns of pi/2 sum to 2 pi and give side 0; four of -pi/2 give side 1. Open chains
      // keep the side a split gave them.
      if (a == z && sum != 0) bounds.items[k] = sum < 0 ? 1 : 0;
    } else {
      // A single corner has no turning, so even a side given by the split is cleared. Of two such
      // loops on one edge, the first then falls back to 0 and the second takes the opposite, 1.
      bounds.items[k] = -1;
    }
    sums.Add(sum, loops.count);
  }
  // The rest take the side opposite to a decided neighbour across their edges.
  for (int k = 0; k < loops.count; ++k) {
    if (bounds.items[k] != -1) continue;
    DynamicArray<SPnt*>& L = *loops.items[k];
    for (int i = 0; i < L.count && bounds.items[k] == -1; ++i) {
      SEdg* e = L.items[i]->edg.Obj();
      if (!e || L.items[i]->side < 0) continue;
      SPnt* o = e->spnt[L.items[i]->side == 0 ? kEdgEnd : kEdgStart].Obj();
      if (o && o->loop >= 0 && o->loop < bounds.count && (bounds.items[o->loop] == 0 || bounds.items[o->loop] == 1))
        bounds.items[k] = 1 - bounds.items[o->loop];
    }
    // Loops later in the list can lean on this fallback, so the order of the loops affects the
    // result.
    if (bounds.items[k] == -1) bounds.items[k] = sums.items[k] < 0 ? 1 : 0;
  }
}

// ---- parameters ----

void SPnt::InitializeOffsetParam(double distance, double const* parameter, double precision) {
  SPol* p = pol.Obj();
  NOffsetParam<double>* r = nullptr;
  // A flat surface is tested first and ignores parameter. Otherwise a given parameter is stored as
  // it is, and without one it is measured along the surface, staying 0 if there is no iso curve to
  // measure on.
  if (p && p->surf && p->surf->IsFSurf()) {
    r = new NOffsetParam<double>(distance, precision, 1, 0);
  } else if (parameter) {
    r = new NOffsetParam<double>(distance, 0, -1, *parameter);
  } else {
    NurbsSurface<double>* s = NurbsOf(p);
    const Seg* own = OwnSeg();
    double t = 0;
    NurbsSegment<double> iso;
    if (s && own && at.vert >= 0 && at.vert < 4 && s->CalcIsoSeg(iso, at.vert, own->MidT()) >= 0) {
      Container<LenArc<double>> arcs;
      LenArc<double>::AllocLen(arcs, iso, *iso.Knot(), precision);
      // Edges 0 and 3 measure from the start of the iso curve, 1 and 2 from its far end with the
      // result mirrored. On an evenly parametrised curve over 0 to 1 of length 10, distance 2
      // gives 0.2 in the first case and 1 - 0.8 = 0.2 in the second.
      if (at.vert == 0 || at.vert == 3) {
        t = LenArc<double>::CalcLengthT(arcs, iso, distance);
      } else {
        const double len = LenArc<double>::CalcLength(arcs, iso);
        t = iso.EndT() - (LenArc<double>::CalcLengthT(arcs, iso, len - distance) - iso.StartT());
      }
    }
    r = new NOffsetParam<double>(distance, 0, -1, t);
  }
  offset.ReleaseObj();
  offset.MoveObj(r);
}

void SEdg::InitializeOffsetParams(ec_RoundMode const& mode, double tol) {
  const double r = HndVal();
  SPnt* c0 = spnt[kEdgStart].Obj();
  SPnt* c1 = spnt[kEdgEnd].Obj();
  if (tol > r || !c0 || !c1) return;
  SPol* p0 = c0->pol.Obj();
  SPol* p1 = c1->pol.Obj();
  if (!p0 || !p1 || !p0->surf || !p1->surf) return;
  const int m = mode.value;
  const bool f0 = p0->surf->IsFSurf(), f1 = p1->surf->IsFSurf();
  using RS = RoundSurface<double>;
  if (f0 && f1) {
    Vec3<double> n0, n1;
    p0->surf->CalcNorm(n0);
    p1->surf->CalcNorm(n1);
    const double d = m == 0 ? RS::CalculateFilletFlat(n0, n1, r) : m == 1 ? RS::CalculateChamferFlat(n0, n1, r)
                                                                          : m == 2 ? r : 0;
    c0->InitializeOffsetParam(d, nullptr, 0);
    c1->InitializeOffsetParam(d, nullptr, 0);
    return;
  }
  if (f0 != f1) {
    // One solve against the plane gives the curved side a surface parameter and the flat side a
    // distance. Without a plane or a solution both get 0, unlike two NURBS sides, where a failed
    // solve leaves the corners untouched.
    SPnt* fc = f0 ? c0 : c1;
    SPnt* nc = f0 ? c1 : c0;
    NurbsSurface<double>* s = NurbsOf(nc->pol.Obj());
    BRay<double> plane;
    const Seg* flat = fc->OwnSeg();
    double dist = 0, param = 0;
    const int edge = nc->at.vert;
    if (s && flat && fc->pol->CalculatePlane(plane)) {
      Vec2<double> uv;
      Vec3<double> centre;
      if (m == 0 && RS::CalculateFilletIsoFlat(centre, uv, dist, *s, edge, plane, *flat, r, tol))
        param = s->CalcSurCutUV_EdgT((edge + 1) % 4, uv);
      else if (m == 1 && RS::CalculateChamferIsoFlat(uv, dist, *s, edge, plane, *flat, r, tol))
        param = s->CalcSurCutUV_EdgT((edge + 1) % 4, uv);
      else if (m == 2)
        param = RS::CalculateBlend(*s, edge, r), dist = r;
      else
        dist = 0, param = 0;
    }
    nc->InitializeOffsetParam(0, &param, 0);
    fc->InitializeOffsetParam(dist, nullptr, 0);
    return;
  }
  NurbsSurface<double>* s0 = NurbsOf(p0);
  NurbsSurface<double>* s1 = NurbsOf(p1);
  if (!s0 || !s1) return;
  const int e0 = c0->at.vert, e1 = c1->at.vert;
  double t0 = 0, t1 = 0;
  if (m == 0) {
    Vec3<double> centre;
    Vec2<double> uv0, uv1;
    if (!RS::CalculateFilletIsoNurbs(centre, uv0, *s0, e0, *s1, r, tol) ||
        !RS::CalculateFilletIsoNurbs(centre, uv1, *s1, e1, *s0, r, tol))
      return;
    // The solved uv becomes a parameter along the following edge of the patch; the modulo takes
    // edge 3 on to edge 0.
    t0 = s0->CalcSurCutUV_EdgT((e0 + 1) % 4, uv0);
    t1 = s1->CalcSurCutUV_EdgT((e1 + 1) % 4, uv1);
  } else if (m == 1) {
    Vec2<double> uv0, uv1;
    if (!RS::CalculateChamferIsoNurbs(uv0, uv1, *s0, *s1, e0, e1, r, tol)) return;
    t0 = s0->CalcSurCutUV_EdgT((e0 + 1) % 4, uv0);
    t1 = s1->CalcSurCutUV_EdgT((e1 + 1) % 4, uv1);
  } else if (m == 2) {
    t0 = RS::CalculateBlend(*s0, e0, r);
    t1 = RS::CalculateBlend(*s1, e1, r);
  } else {
    return;
  }
  c0->InitializeOffsetParam(0, &t0, 0);
  c1->InitializeOffsetParam(0, &t1, 0);
}

// ---- runs ----

void SMesh::RunOffsetPolygons(Remap<double>& remap, double tol) {
  // These passes must stay separate, as an edge takes cuts from the polygons on both its sides.
  // Splitting builds the chunks from the cuts held at that moment, so a cut added later would get
  // no chunk.
  for (int i = 0; i < pols.count; ++i) pols.items[i]->opol.object = OPol::Create(*pols.items[i], tol);
  for (int i = 0; i < pols.count; ++i) pols.items[i]->opol.object->CutSharedEdges(tol);
  for (int e = 0; e < edgs.count; ++e)
    if (ShaEdg* sh = edgs.items[e]->shared.object) sh->SplitToChunkAndRemapPnts(remap, tol);
  for (int i = 0; i < pols.count; ++i) pols.items[i]->opol.object->Divide(remap, tol);
}

void SMesh::Offset(Polys& out, OffsetMode mode, double precision, double tol) {
  if (!polys) return;
  Container<DynamicArray<SPnt*>> loops;
  DynamicArray<e_Bound> bounds;
  CalculateLoops(loops, bounds);
  for (int k = 0; k < loops.count; ++k) {
    const DynamicArray<SPnt*>& L = *loops.items[k];
    for (int i = 0; i < L.count; ++i) {
      SPnt* c = L.items[i];
      SEdg* e = c->edg.Obj();
      if (!e || !e->selected || !e->param.object || c->offset.obj) continue;
      const double v = e->param.object->val;
      // In mode 0 the sign picks the side that moves: -3 puts 3 on corners of bound 1 and 0 on the
      // others, and +3 does the reverse. Other modes put 3 on both.
      const bool stays = mode == 0 && ((bounds.items[k] == 1 && v > 0) || (bounds.items[k] != 1 && v < 0));
      c->InitializeOffsetParam(stays ? 0 : std::fabs(v), nullptr, precision);
    }
  }
  Remap<double> remap(out.pnts, polys->pnts, 0);
  RunOffsetPolygons(remap, tol);
  for (int i = 0; i < pols.count; ++i) pols.items[i]->opol.object->DrawExclude(out);
}

void SMesh::Round(Polys& out, ec_RoundMode const& mode, Container<NurbsSegment<double>>& segs, double tol) {
  segs.Reset();
  if (!polys) return;
  for (int e = 0; e < edgs.count; ++e)
    if (edgs.items[e]->selected) edgs.items[e]->InitializeOffsetParams(mode, tol);
  Remap<double> remap(out.pnts, polys->pnts, 0);
  RunOffsetPolygons(remap, tol);
  // Only the shrunken faces stay of the flat surfaces: the strips and corners fill the rest.
  for (int i = 0; i < pols.count; ++i) {
    SPol& p = *pols.items[i];
    // The cast relies on OPol::Create having made an OFlat for each flat surface. The sides must
    // be dropped after the run and before DrawExclude writes the polygons out.
    if (p.surf && p.surf->IsFSurf()) static_cast<OFlat*>(p.opol.object)->sides.Reset();
  }
  for (int e = 0; e < edgs.count; ++e) {
    SEdg& ed = *edgs.items[e];
    if (ed.IsRounded()) ed.round.object = new RoundEdg(ed, out.pnts, mode, tol, 0);
  }
  // Corners after every strip: a corner reads the strips of all its edges.
  Container<RoundCorn> corners;
  for (int e = 0; e < edgs.count; ++e) {
    SEdg& ed = *edgs.items[e];
    if (!ed.IsRounded()) continue;
    for (e_EdgEnd end : {kEdgStart, kEdgEnd})
      if (SPnt* c = ed.spnt[end].Obj(); c && !c->corner)
        corners.AddOwned(new RoundCorn(remap, *c, tol, 0), edgs.count);
  }
  for (int i = 0; i < pols.count; ++i) pols.items[i]->opol.object->DrawExclude(out);
  for (int e = 0; e < edgs.count; ++e)
    if (RoundEdg* r = edgs.items[e]->round.object) r->Draw(out);
  for (int i = 0; i < corners.count; ++i) corners.items[i]->Draw(out);
}
