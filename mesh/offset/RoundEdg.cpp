#include "mesh/offset/RoundEdg.h"

#include <cmath>
#include <numbers>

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

}  // namespace

RoundEdg::RoundEdg(SEdg& e, Points<double>& points, ec_RoundMode const& mode, double tol, int)
    : edge(&e), tolerance(tol) {
  AllocRail(railA, spotsA, 2);
  AllocRail(railB, spotsB, 0);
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
  // The strip over curved surfaces is built from flat faces only here.
  if (!pol->surf->IsFSurf()) return;
  auto& flat = *static_cast<OFlat*>(pol->opol.object);
  const RailSeg* own = P->OwnSeg();
  if (!own) return;
  SPnt* N = pol->NextSPnt(P->at, true);
  SPnt* V = pol->PrevSPnt(P->at, true);
  Vec3<double> up;
  pol->surf->CalcNorm(up);
  const Vec2<int> at = flat.LocateFSurSegI(kOSegOffset, P->at);
  NurbsCurve<double>* cur = at.x >= 0 ? flat.inner.items[at.x] : nullptr;
  const bool loop = !N || !V || N == V || !N->edg || !N->edg->shared.object || !V->edg || !V->edg->shared.object;
  if (loop) {
    if (!own->closed || sh->cuts.count > 0 || !cur || cur->segs.count != 1 || !cur->segs.items[0]->closed) return;
    RailSeg* r = cur->segs.items[0]->Clone();
    rail.AddOwned(r, 1);
    AddSpots(spots, *r, flat.hasPlane ? flat.plane.K : up);
  } else {
    if (!cur || cur->segs.count < 2) return;
    const int n = cur->segs.count, s = at.y;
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
    // Spots on the line of a rounded neighbour's shadow stay on it.
    const RailSeg* shadow = sh->segment.object;
    SEdg* pre = V->edg.Obj();
    SEdg* fol = N->edg.Obj();
    if (shadow && l.count > 0) {
      BRay<double> r0, r1;
      shadow->CalcTan(r0, shadow->StartT());
      shadow->CalcTan(r1, shadow->EndT());
      r1.dir = r1.dir * -1.0;
      auto align = [](EdgSpot<double>& sp, BRay<double> const& ray) {
        const double dd = ray.dir.Dot(ray.dir);
        sp.aligned = true;
        sp.alignParam = dd != 0 ? (sp.pnt - ray.origin).Dot(ray.dir) / dd : 0;
      };
      if (pre && pre->IsRounded()) align(*l.items[0], r0);
      if (fol && fol->IsRounded()) align(*l.items[l.count - 1], r1);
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
