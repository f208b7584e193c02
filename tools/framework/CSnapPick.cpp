// What lies under the mouse: a curve, polygon, surface or volume object, geometry picks by mask,
// whole elements around them (segments, curves, edge chains, surface strips), and the work plane
// laid on the face under the mouse.

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Surf.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Pol.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {


// The topology tables follow the point store; built when they are behind it.
void EnsureSurfTopo(Polys& polys) {
  // Both tables must match the point count to be kept; otherwise they are dropped before being
  // built again.
  SurfTopo<double, Surf, BaseSegment<double>>& t = polys.topoSurf;
  if (t.pntSurfs.count == polys.pnts.Count() && t.pntEdges.count == polys.pnts.Count()) return;
  t.Reset();
  t.AllocPntSurfI();
  t.AllocEdges();
}

// The unit tangent of edge u walked in order o (0 along it), at its start (atEnd false) or end.
Vec3<double> WalkTan(const BaseSegment<double>& g, int o, bool atEnd) {
  Vec3<double> d;
  // Walked in reverse, a segment ends at its start: o = 1 with atEnd true makes (false == true)
  // false, so StartT is used and the tangent is flipped.
  const bool segEnd = (o == 0) == atEnd;
  g.CalcTan(d, segEnd ? g.EndT() : g.StartT());
  return o == 0 ? d : d * -1.0;
}

}  // namespace

bool CSnap::PickCurve(const BEvent& e) {
  // The candidates must be gathered before the loop; the flags ask for curves, polygons and
  // surfaces in that order. The answer is read from res afterwards, so the return values of the
  // near tests are not needed.
  res.Reset();
  AllocBH(e, true, false, false);
  for (int k = 0; k < curCands.count; ++k) IsCurveNear(e, k, -1, 1);
  res.SetSnapComment("");
  return res.IsCurSnap();
}

bool CSnap::PickSurf(const BEvent& e) {
  res.Reset();
  AllocBH(e, false, false, true);
  // Only the face store is on, and IsSurfNear tests faces in perspective alone, so a parallel view
  // finds no surface here. The same holds for PickPolygon.
  for (int k = 0; k < surfCands.count; ++k) IsSurfNear(e, k, -1, -1, -1, 1);
  res.SetSnapComment("");
  return res.IsSurfSnap();
}

bool CSnap::PickPolygon(const BEvent& e) {
  res.Reset();
  AllocBH(e, false, true, false);
  for (int k = 0; k < polCands.count; ++k) IsPolNear(e, k, -1, -1, 1);
  res.SetSnapComment("");
  return res.IsPolSnap();
}

bool CSnap::PickObject(BEvent& e) {
  res.Reset();
  return IsVolObjNear(e);
}

bool CSnap::PickGeom(Container<GeomPick<double>>& picks, f_SnapMask mask, const BEvent& e) {
  res.Reset();
  AllocBH(e, true, true, true);
  const bool persp = IsPersp(e.view ? e.view->PAxis() : e.PAxis());
  auto st = [&](f_SnapMask bit) { return (mask & bit) ? 1 : -1; };
  if (mask & (kSnapCurAll | kSnapCur | kSnapCurCP))
    for (int k = 0; k < curCands.count; ++k) IsCurveNear(e, k, st(kSnapCurCP), st(kSnapCurAll | kSnapCur));
  if ((mask & (kSnapSurf | kSnapSurfIso | kSnapSurfEdg | kSnapSurfCP)) || (persp && HasBest())) {
    // A parallel view has no face test, so a request for surfaces is served by their edges there;
    // polygons are treated alike below.
    const int edge = ((mask & kSnapSurfEdg) || ((mask & kSnapSurf) && !persp)) ? 1 : -1;
    for (int k = 0; k < surfCands.count; ++k)
      IsSurfNear(e, k, st(kSnapSurfCP), edge, st(kSnapSurfIso), st(kSnapSurf));
  }
  if ((mask & (kSnapPol | kSnapEdg | kSnapPnt)) || (persp && HasBest())) {
    const int edge = ((mask & kSnapEdg) || ((mask & kSnapPol) && !persp)) ? 1 : -1;
    for (int k = 0; k < polCands.count; ++k) IsPolNear(e, k, st(kSnapPnt), edge, st(kSnapPol));
  }
  if (persp) {
    // What lies behind a nearer face or edge under the mouse is marked and left out.
    for (int k = 0; k < surfCands.count; ++k) IsSurfNear(e, k, -1, (mask & kSnapSurfEdg) ? 2 : -1, -1, 2);
    for (int k = 0; k < polCands.count; ++k) IsPolNear(e, k, -1, (mask & kSnapEdg) ? 2 : -1, 2);
  }
  for (int k = 0; k < res.pnts.count; ++k) {
    const SnapPnt& p = *res.pnts.items[k];
    // Clones keep the picks valid after the next res.Reset, and hidden entries are passed over.
    if (!(p.flags & SnapPnt::FLAG_HIDDEN) && p.pick.object) picks.AddOwned(p.pick.object->Clone(), 8);
  }
  res.SetSnapComment("");
  // True tells that the store holds entries, hidden ones included; it can be true with nothing
  // added to picks.
  return res.pnts.count > 0;
}

// Grows a chain from the start edge in both directions, at each end point taking the unused edge
// that turns least. The caller must have checked start's indices and built the topology tables;
// the start edge is added even when the topology does not find it.
void CSnap::AppendEdgeChain(Container<GeomPick<double>>& picks, const ESurPick<double>& start, int step) {
  SurfTopo<double, Surf, BaseSegment<double>>& topo = polys.topoSurf;
  const Surf& f0 = *polys.surfs.items[start.item];
  const BaseSegment<double>* seg = f0[start.ih].items[start.edg];
  const IdxItem<e_Order> e0 = seg ? topo.FindEdg(*seg) : IdxItem<e_Order>();
  picks.AddOwned(new ESurPick<double>(start.item, start.ih, start.edg, -1, GeomPick<double>::UNSET), step);
  if (e0.index < 0 || e0.index >= topo.edges.count) return;
  const bool open = topo.IsOpenEdg(*topo.edges.items[e0.index]);
  // The limits are 2 pi and pi / 4. As acos never exceeds pi, a chain of open edges follows any
  // turn, while other edges go on only below 45 degrees.
  const double limit = open ? 6.283185307179586 : 0.7853981633974483;
  // Shared by both passes, so a closed loop ends when it comes back to a used edge, and the second
  // pass adds nothing twice.
  DynamicArray<bool> used;
  for (int k = 0; k < topo.edges.count; ++k) used.Add(false, topo.edges.count);
  used.items[e0.index] = true;
  for (int pass = 0; pass < 2; ++pass) {
    int cur = e0.index;
    int order = pass == 0 ? int(e0.value) : 1 - int(e0.value);
    for (;;) {
      const BaseSegment<double>& g = *topo.edges.items[cur];
      const int pnt = order == 0 ? g.Pnt(g.Count() - 1) : g.Pnt(0);
      const Vec3<double> d = WalkTan(g, order, true);
      DynamicArray<IdxItem<e_Order>> incid;
      if (!topo.PntIncidEdg(incid, pnt, cur)) break;
      int best = -1, bestOrder = 0;
      double bestAngle = 0;
      for (int k = 0; k < incid.count; ++k) {
        const int c = incid.items[k].index;
        if (c < 0 || c >= topo.edges.count || used.items[c]) continue;
        const int o = int(incid.items[k].value);
        const BaseSegment<double>& h = *topo.edges.items[c];
        const double a = std::acos(Vec3<double>::AngleCos(d, WalkTan(h, o, false)));
        // Written as !(a < limit) so that a NaN from acos is rejected too; on equal angles the
        // first candidate stays.
        if (!(a < limit) || (best >= 0 && !(a < bestAngle)) || topo.IsOpenEdg(h) != open) continue;
        best = c;
        bestOrder = o;
        bestAngle = a;
      }
      if (best < 0) break;
      used.items[best] = true;
      DynamicArray<SIEO> uses;
      // An edge can be used by several surfaces; only the first use is added, so each chain edge
      // gives one pick at most.
      topo.EdgPntIncidNurbs(uses, *topo.edges.items[best]);
      if (uses.count > 0)
        picks.AddOwned(
            new ESurPick<double>(uses.items[0].surf, uses.items[0].ih, uses.items[0].edg, -1, GeomPick<double>::UNSET), step);
      cur = best;
      order = bestOrder;
    }
  }
}

void CSnap::AppendStrips(Container<GeomPick<double>>& picks, const Container<GeomPick<double>>& S, int step) {
  const int ns = polys.surfs.count;
  for (int q = 0; q < S.count; ++q) {
    const GeomPick<double>& p = *S.items[q];
    if (p.IsSurfEdgI()) {
      // An edge pick starts a strip: each surface is entered by edge ed and left by the opposite
      // one. used is fresh for each pick and stops a strip that closes on itself.
      DynamicArray<bool> used;
      for (int k = 0; k < ns; ++k) used.Add(false, ns);
      int s = p.ItemI(), ih = p.Ih(), ed = p.EdgI();
      while (s >= 0 && s < ns && !used.items[s] && polys.surfs.items[s]) {
        used.items[s] = true;
        picks.AddOwned(new ESurPick<double>(s, -1, -1, -1, GeomPick<double>::UNSET), step);
        const Surf& f = *polys.surfs.items[s];
        if (ih < 0 || ih >= f.IhCount() || f.EdgCount(ih) != 4) break;
        DynamicArray<SIEO> next;
        // On four edges (ed + 2) % 4 is the opposite one, so entering by 3 leaves by 1. Anything
        // but exactly one neighbour ends the strip.
        polys.topoSurf.SurfEdgIncidNurbs(next, s, ih, (ed + 2) % 4, true);
        if (next.count != 1) break;
        s = next.items[0].surf;
        ih = next.items[0].ih;
        ed = next.items[0].edg;
        if (ed < 0) break;
      }
    } else if (p.IsESurfPick()) {
      DynamicArray<int> seeds, out;
      for (int k = 0; k < S.count; ++k) seeds.Add(S.items[k]->ItemI(), S.count);
      polys.topoSurf.SurfConnectNurbs(out, seeds);
      for (int k = 0; k < out.count; ++k)
        picks.AddOwned(new ESurPick<double>(out.items[k], -1, -1, -1, GeomPick<double>::UNSET), step);
      // The seeds already came from all picks in S, so one connected fill covers them and the loop
      // must not repeat it.
      return;
    }
  }
}

bool CSnap::PickGeomAll(Container<GeomPick<double>>& picks, f_SnapMask mask, BEvent& e) {
  // C and S hold clones, so the second PickGeom may reset res without losing the curves.
  Container<GeomPick<double>> C, S;
  if (mask & (kSnapCur | kSnapCurEnd)) PickGeom(C, kSnapCurAll, e);
  if (mask & (kSnapSurfEdg | kSnapSurf)) PickGeom(S, kSnapSurfEdg | kSnapSurf, e);
  // The growth step: at least one, as surfaces without curves have no segments to count.
  int step = 0;
  for (int i = 0; i < curs.curves.count; ++i)
    if (curs.curves.items[i]) step += curs.curves.items[i]->segs.count;
  if (step < 1) step = 1;
  auto addCurve = [&](int i) {
    if (i < 0 || i >= curs.curves.count || !curs.curves.items[i]) return;
    const Cur& c = *curs.curves.items[i];
    for (int s = 0; s < c.segs.count; ++s) {
      if (!(mask & kSnapCurEnd)) {
        picks.AddOwned(new CurPick<double>(i, s, -1, GeomPick<double>::UNSET), step);
      } else {
        picks.AddOwned(new CurPick<double>(i, s, 0, GeomPick<double>::UNSET), step);
        picks.AddOwned(new CurPick<double>(i, s, c.segs.items[s]->Count() - 1, GeomPick<double>::UNSET), step);
      }
    }
  };
  if (mask & (kSnapCur | kSnapCurEnd)) {
    // A curve under the mouse settles the call, and surfaces are not looked at. With C and S both
    // empty, every curve is taken instead.
    if (C.count > 0) {
      for (int k = 0; k < C.count; ++k)
        if (C.items[k]->IsCurPick()) addCurve(C.items[k]->ItemI());
      return picks.count > 0;
    }
    if (S.count == 0)
      for (int i = 0; i < curs.curves.count; ++i) addCurve(i);
  }
  if (mask & kSnapCurAll)
    for (int i = 0; i < curs.curves.count; ++i) picks.AddOwned(new CurPick<double>(i, -1, -1, GeomPick<double>::UNSET), step);
  // The edge chains and strips below read the topology, so it is brought up to date first.
  if ((mask & (kSnapSurfEdg | kSnapSurf)) && polys.surfs.count > 0) EnsureSurfTopo(polys);
  if (mask & kSnapSurfEdg) {
    SurfTopo<double, Surf, BaseSegment<double>>& topo = polys.topoSurf;
    if (S.count == 0) {
      DynamicArray<bool> used;
      for (int k = 0; k < topo.edges.count; ++k) used.Add(false, topo.edges.count);
      for (int s = 0; s < polys.surfs.count; ++s) {
        const Surf* f = polys.surfs.items[s];
        if (!f) continue;
        for (int h = 0; h < f->IhCount(); ++h)
          for (int j = 0; j < f->EdgCount(h) && j < (*f)[h].count; ++j) {
            const BaseSegment<double>* g = (*f)[h].items[j];
            if (!g || !f->IsEdgOuterNotSing(h, j)) continue;
            const IdxItem<e_Order> u = topo.FindEdg(*g);
            // An edge shared by surfaces is added once, by its topology index; an edge the
            // topology does not find is added without that check.
            if (u.index >= 0 && u.index < used.count) {
              if (used.items[u.index]) continue;
              used.items[u.index] = true;
            }
            picks.AddOwned(new ESurPick<double>(s, h, j, -1, GeomPick<double>::UNSET), step);
          }
      }
    } else {
      // The first surface pick decides and the rest of S is ignored. An edge pick grows a chain, a
      // face pick takes all outer edges of its surface; the return keeps strips from being added
      // too.
      for (int k = 0; k < S.count; ++k) {
        const GeomPick<double>& p = *S.items[k];
        if (!p.IsESurfPick()) continue;
        const int s = p.ItemI();
        if (s < 0 || s >= polys.surfs.count || !polys.surfs.items[s]) break;
        const Surf& f = *polys.surfs.items[s];
        if (!p.IsSurfEdgI() || p.Ih() >= f.IhCount() || p.EdgI() >= f[p.Ih()].count) {
          for (int h = 0; h < f.IhCount(); ++h)
            for (int j = 0; j < f.EdgCount(h); ++j)
              if (f.IsEdgOuterNotSing(h, j)) picks.AddOwned(new ESurPick<double>(s, h, j, -1, GeomPick<double>::UNSET), step);
        } else {
          AppendEdgeChain(picks, static_cast<const ESurPick<double>&>(p), step);
        }
        return picks.count > 0;
      }
    }
  }
  if (mask & kSnapSurf) {
    if (S.count == 0) {
      for (int s = 0; s < polys.surfs.count; ++s)
        picks.AddOwned(new ESurPick<double>(s, -1, -1, -1, GeomPick<double>::UNSET), step);
    } else {
      AppendStrips(picks, S, step);
    }
  }
  return picks.count > 0;
}

bool CSnap::PickUcs(Ucs& ucs, const BEvent& e) {
  // The old pick is cleared and the axis set before any test, so both change even when the call
  // returns false.
  ucs.pick.ResetObj();
  ucs.axis = e.PAxis();
  Container<GeomPick<double>> picks;
  if (!PickGeom(picks, kSnapPol | kSnapSurf, e)) return false;
  // HasBest must be tested first, since res.best.value indexes the store just below.
  if (!HasBest() || !(res.IsPolSnap() || res.IsSurfSnap())) return false;
  const SnapPnt& best = *res.pnts.items[res.best.value];
  const GeomPick<double>& pk = *best.pick.object;
  const CSys<double> view = e.view ? e.view->CSysC() : CSys<double>{};
  Vec3<double> N, O = best.pnt;
  if (res.IsPolSnap()) {
    const Pol& pol = *polys.pols.items[pk.ItemI()];
    if (!CalcPolNormFnc(*pol.pnts, pol.points, N)) return false;
    ucs.SetObjPick(*this, pk);
    ucs.CalcPolPickCorner(O, SnapOpt::OptInt(SnapOpt::TAG_CORNER, 0), view);
  } else {
    const Surf& f = *polys.surfs.items[pk.ItemI()];
    if (!f.CalcNorm(N) || f.IhCount() < 1 || f[0].count < 1 || !f[0].items[0]) return false;
    ucs.SetObjPick(*this, pk);
    f[0].items[0]->CalcPnt(O, f[0].items[0]->StartT());
  }
  const Vec3<double> U = view.J;
  // The reference direction is the world axis closest to the view's J: U = (0.1, -0.9, 0.4) gives
  // k = 1 and D = (0, -1, 0).
  int k = std::fabs(U.y) > std::fabs(U.x) ? 1 : 0;
  if (std::fabs(U.z) > std::fabs(U[k])) k = 2;
  Vec3<double> D;
  D[k] = U[k] <= 0 ? -1 : 1;
  // The limits below lie 0.001 from 0 and from pi. Shifting the components there turns (0, -1, 0)
  // into (0, 0, -1).
  const double angle = std::acos(Vec3<double>::AngleCos(N, D));
  // A reference along the normal cannot orient the plane: the next axis takes its place.
  if (angle < 0.001 || angle > 3.1405926535897932) D = Vec3<double>(D.z, D.x, D.y);
  ucs.cs.AllocK(O, N, D);
  return true;
}
