// The scene snap pass of the tool event: candidates from the handle's constraint, the objects,
// the edges of what was hit and the work plane, ranked into the best pick.

#include <cmath>

#include "math/AllocPolPlaneFnc.h"
#include "math/CSys.h"
#include "mesh/Pol.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

namespace {

// Hands a freshly allocated object to the holder, which owns it from then on in place of the one
// it had.
template <class T>
void Put(SObject<T>& holder, T* object) {
  holder.ResetObj();
  holder.object = object;
}

bool IsFreeView(e_PAxis a) { return a == 6 || a == 7; }

// Null for a plain EventPick, such as the one CalcPlatfEPick makes, so callers test the result.
WrapEventPick* AsWrap(EventPick<double>* p) { return dynamic_cast<WrapEventPick*>(p); }

// A copy of e's wrap pick that no longer names a place on the edge; null without one.
WrapPick* EdgeFreeCopy(const WrapEventPick& e) {
  if (!e.pick.object) return nullptr;
  // Cloned because AddSnapPnt takes ownership of the pick it is given, while e goes on using its
  // own.
  WrapPick* w = e.pick.object->Clone();
  w->SetEdgT(-1);
  return w;
}

// The plane frame of a polygon pick in world: its first, second and last points, or its Newell
// plane where that corner is straight.
bool PolFrame(CSys<double>& out, const WrapPick& s) {
  if (!s.IsPolPick()) return false;
  const Pol* pol = s.PolP();
  if (!pol || !pol->pnts || pol->points.count < 3) return false;
  return AllocPolPlaneFnc(out, pol->points.count, [&](int k) {
    Vec3<double> q = pol->Pos(k);
    if (s.cs.object) s.cs.object->CalcPntCsToWorld(q, q);
    return q;
  });
}

// The shared polygon of two handles' picks as a frame; s receives the shared pick.
bool SharedFrame(CSys<double>& frame, SObject<WrapPick>& s, const Hnd& h, const Hnd& other) {
  const WrapEventPick* a = AsWrap(h.pick.object);
  const WrapEventPick* b = AsWrap(other.pick.object);
  if (!a || !b) return false;
  // The shared pick stays in s even when its polygon yields no frame, so callers go by the result
  // and not by s.
  s.object = a->CalcSharedPol(*b);
  return s.object && PolFrame(frame, *s.object);
}

}  // namespace

bool BEvent::IsUcsHit(const SSlave<Hnd>& h) {
  if (!h || h->IsCsHnd()) return true;
  const int mode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 1);
  return mode == 1 || mode == 2;
}

bool BEvent::IsSPntUcsLimited(const SSlave<Hnd>& h) const {
  const e_PAxis a = PAxis();
  return (a == 6 || a == 7) && h && h->IsCsHnd();
}

bool BEvent::AddSnapPnt(const SSlave<Hnd>& h, f_SnapMask mask, WrapPick* w, const Vec3<double>& p,
                        const Vec3<double>& n) {
  SObject<WrapPick> own;
  // Taken over before the first test, so that each refusal below also disposes of w.
  own.object = w;
  if (!view || !IsPntInFront(p)) return false;
  const e_PAxis a = PAxis();
  const bool cs = h && h->IsCsHnd();
  if (IsFreeView(a) && cs) {
    const Ucs* u = h->WorkUcs();
    // In a free view a coordinate-system handle may only snap to points within a hundredth of a
    // pixel of its work plane; a pixel size of 0.5 allows 0.005.
    if (u && std::fabs((p - u->cs.O).Dot(u->cs.K)) > 0.01 * PixSize()) return false;
  }
  Vec2<double> v;
  CalcPntVpt(v, p);
  const double dist = (EventVpt() - v).Length();
  // The negated comparison also refuses a NaN distance.
  if (!(dist <= PixSize() * SnapOpt::OptInt(SnapOpt::TAG_SNAP_PIX, 1))) return false;
  // Axis views and coordinate-system handles get depth 0 throughout, which leaves the choice in
  // CalcBestEPick to the mask and the distance in the view.
  const double depth = IsFreeView(a) && !cs ? (p - CamPnt()).Length() : 0;
  WrapEventPick* e = new WrapEventPick(own.object, mask, p, n, dist, depth);
  // The new pick holds w now, so the local owner has to let go of it.
  own.object = nullptr;
  picks.AddOwned(static_cast<EventPick<double>*>(e), 16);
  return true;
}

// Prepares what SnapGeomEdg needs: the plane in snapCs, then either constrainRay or the two grid
// rays. Constraint candidates are added on the way. The plane is the work plane when IsUcsHit says
// so, otherwise that of a polygon the handle shares with a neighbour or its pivot.
void BEvent::SnapConstrain(const SSlave<Hnd>& h, const Ucs& ucs) {
  if (!h) return;
  if (h->IsCsHnd() && view && view->CalcAlignment(ucs.cs) == 0) return;
  if (IsUcsHit(h)) Put(snapCs, new CSys<double>(ucs.cs));
  const Constr* c = h->constr.object;
  const bool constrain = (flags & 2) != 0;
  if (c) {
    // The constraint point.
    const Vec3<double>* p = nullptr;
    f_SnapMask mask = kSnapConstr;
    if (snapCs.object) {
      p = c->CalcPoint(eventRay, constrain, snapCs.object);
    } else {
      const SSlave<Hnd> prev = c->Prev(), next = c->Next();
      CSys<double> frame;
      SObject<WrapPick> s;
      // Both neighbours need a pick, although the frame comes from the polygon shared with the
      // previous one.
      if (prev && next && prev->pick.object && next->pick.object && h->pick.object &&
          SharedFrame(frame, s, *h, *prev)) {
        Put(snapCs, new CSys<double>(frame));
        p = c->CalcPoint(eventRay, constrain, snapCs.object);
        mask = kSnapConstr | kSnapPol;
      }
    }
    if (p) {
      const Vec3<double> q = *p;
      // A point is only ever calculated after snapCs has been filled, so the plane can be read
      // without a test.
      AddSnapPnt(h, mask, nullptr, q, snapCs.object->K);
      // The guides are recorded even when the candidate was too far from the mouse to be accepted.
      for (const SSlave<Hnd>& o : {c->Prev(), c->Next()})
        if (o) guideRays.Add(BRay<double>(o->pos, UnitVec(q - o->pos)), 4);
      guidePnts.Add(q, 4);
    }
    // The constraint ray.
    const BRay<double>* r = nullptr;
    SObject<WrapPick> s;
    // Set afresh, because the point step may have left the polygon bit in it.
    mask = kSnapConstrRay;
    // The point step may already have supplied a polygon frame; the pivot's polygon is tried only
    // when there is still no plane.
    if (!snapCs.object) {
      const SSlave<Hnd> piv = c->IsPivot() ? c->PivotHnd() : SSlave<Hnd>();
      CSys<double> frame;
      if (piv && piv->pick.object && h->pick.object && SharedFrame(frame, s, *h, *piv)) {
        Put(snapCs, new CSys<double>(frame));
        r = c->CalcRay(eventRay, constrain, snapCs.object);
        mask = kSnapConstrRay | kSnapPol;
      }
    } else {
      r = c->CalcRay(eventRay, constrain, snapCs.object);
    }
    if (r) {
      const BRay<double> ray = *r;
      const Vec3<double> f = ray.origin + ray.dir * ray.ProjectRayToRayOrFoot(eventRay);
      WrapPick* w = s.object;
      // The shared pick passes to AddSnapPnt, so s must not keep hold of it.
      s.object = nullptr;
      AddSnapPnt(h, mask, w, f, snapCs.object->K);
      // Kept whether or not the candidate was accepted, since the grid step below and SnapGeomEdg
      // both switch to this ray when it exists.
      Put(constrainRay, new BRay<double>(ray));
      guideRays.Add(ray, 4);
    }
  }
  // The grid.
  if (!IsUcsHit(h) || !SnapOpt::OptBool(SnapOpt::TAG_GRID, false)) return;
  const CSys<double>& u = ucs.cs;
  // Without a constraint no candidate is added here. The two rays start on the plane's axes and
  // run through the grid point: for (3, -2), one leaves (3, 0) along -J and the other (0, -2)
  // along I. SnapGeomEdg crosses them with the edges.
  if (!constrainRay.object) {
    Vec2<double> g;
    gridIdx = ucs.ProjectEventToGridCS(g, eventRay, PAxis());
    Vec3<double> o2, o1;
    u.CalcPntCsToWorld(o2, g.x, 0, 0);
    u.CalcPntCsToWorld(o1, 0, g.y, 0);
    Put(gridRayY, new BRay<double>(o2, g.y > 0 ? u.J : -u.J));
    Put(gridRayX, new BRay<double>(o1, g.x > 0 ? u.I : -u.I));
    return;
  }
  const BRay<double>& cr = *constrainRay.object;
  const double t = cr.ProjectRayToRayOrFoot(eventRay);
  Vec3<double> g;
  gridIdx = ucs.ProjectEventToGrid(g, BRay<double>(cr.origin + cr.dir * t, eventRay.dir), PAxis());
  // Where the ray crosses the grid line planes through g; a ray along a plane never does.
  auto cross = [&](const Vec3<double>& n) {
    const double dn = cr.dir.Dot(n);
    // An infinite parameter loses the comparison below against a finite one, so a ray parallel to
    // one set of grid lines still snaps to the other.
    return dn != 0 ? (g - cr.origin).Dot(n) / dn : HUGE_VAL;
  };
  const double t1 = cross(u.I), t2 = cross(u.J);
  if (!std::isfinite(t1) && !std::isfinite(t2)) return;
  double tp;
  // The crossing nearer to the mouse wins. With t at 4.2, t1 at 4 and t2 at 5, the point is taken
  // at 4. It then lies on a grid line of one axis only, so the index of the other axis is cleared.
  if (std::fabs(t2 - t) <= std::fabs(t1 - t)) {
    tp = t2;
    gridIdx.x = 0;
  } else {
    tp = t1;
    gridIdx.y = 0;
  }
  AddSnapPnt(h, kSnapConstrRay | kSnapGrid, nullptr, cr.origin + cr.dir * tp, u.K);
}

// Crosses a guide ray with an edge whose ends a and b are given in snapCs coordinates. Two points
// of the ray are carried onto that plane along the viewing direction to get its line there. The
// answer tells that a crossing exists on the edge, even if AddSnapPnt refused it as too far from
// the mouse.
bool BEvent::SnapGeomEdgRay(const BRay<double>& r, f_SnapMask mask, const WrapEventPick& e, const Vec2<double>& a,
                            const Vec2<double>& b, const SSlave<Hnd>& h) {
  const CSys<double>* f = snapCs.object;
  if (!f) return false;
  Vec2<double> p0, p1;
  f->IntersectEventCSysCsFast(p0, BRay<double>(r.origin, eventRay.dir), PAxis());
  f->IntersectEventCSysCsFast(p1, BRay<double>(r.origin + r.dir, eventRay.dir), PAxis());
  // A ray seen end on falls on a single point and gives no line to cross.
  if (std::fabs(p0.x - p1.x) < 1e-10 && std::fabs(p0.y - p1.y) < 1e-10) return false;
  double u;
  if (!Vec2<double>::IntLines(u, a, b, p0, p1) || !(u >= 0 && u <= 1)) return false;
  const Vec2<double> q = a + (b - a) * u;
  Vec3<double> p;
  f->CalcPntCsToWorld(p, q.x, q.y, 0);
  AddSnapPnt(h, mask | e.mask, EdgeFreeCopy(e), p, e.normal);
  return true;
}

// Derives further candidates from the edges and polygons already in picks, so the objects must
// have added theirs first. Each derived candidate keeps the mask of its source and adds its own
// bit, which ranks it above that source on equal depth.
void BEvent::SnapGeomEdg(const SSlave<Hnd>& h, const Ucs& ucs) {
  if (!h) return;
  const CSys<double>* f = snapCs.object;
  if (IsUcsHit(h) && f && view && view->CalcAlignment(*f) == 0) return;
  const double tol0 = 0.01 * PixSize();
  const bool freeView = IsFreeView(PAxis());
  const Constr* c = h->constr.object;
  const Vec3<double>* piv = c && c->IsPivot() ? c->Pivot() : nullptr;
  const bool perp = SnapOpt::OptBool(SnapOpt::TAG_PERP, false);
  const bool cent = SnapOpt::OptBool(SnapOpt::TAG_CENT, false);
  const bool rul = SnapOpt::OptBool(SnapOpt::TAG_RUL, false);
  const bool inter = SnapOpt::OptBool(SnapOpt::TAG_INT, false);
  const bool surf = SnapOpt::OptBool(SnapOpt::TAG_SURF, false);
  const bool grid = SnapOpt::OptBool(SnapOpt::TAG_GRID, false);
  const int rulDiv = SnapOpt::OptInt(SnapOpt::TAG_RUL_DIV, 1);
  DynamicArray<Vec2<double>> segs;  // pairs of end points
  // Runs backwards from the starting count because AddSnapPnt appends to the same container; the
  // candidates added here are not visited again.
  for (int i = picks.count - 1; i >= 0; --i) {
    WrapEventPick* ep = AsWrap(picks.items[i]);
    if (!ep || !ep->pick.object) continue;
    const WrapPick& w = *ep->pick.object;
    if (w.IsEdg()) {
      Vec3<double> a, b;
      if (!w.CalcEdgPnt(a, b)) continue;
      const f_SnapMask m = ep->mask;
      const Vec3<double> n = ep->normal;
      auto add = [&](f_SnapMask bit, const Vec3<double>& p) {
        return AddSnapPnt(h, m | bit, EdgeFreeCopy(*ep), p, n);
      };
      Vec3<double> a3, b3;
      if (f) {
        f->CalcPntWorldToCs(a3, a);
        f->CalcPntWorldToCs(b3, b);
        // In a free view an edge that leaves the snap plane is dropped altogether, including its
        // perpendicular, centre and ruler points. In axis views it is flattened onto the plane
        // instead.
        if (freeView && (std::fabs(a3.z) > tol0 || std::fabs(b3.z) > tol0)) continue;
        const Vec2<double> a2(a3.x, a3.y), b2(b3.x, b3.y);
        if (inter && h->IsCsHnd()) {
          segs.Add(a2, 8);
          segs.Add(b2, 8);
        }
        // A constraint ray takes the place of the grid rays, so that edge crossings obey the
        // constraint.
        if (!constrainRay.object) {
          if (gridRayX.object) SnapGeomEdgRay(*gridRayX.object, kSnapGrid, *ep, a2, b2, h);
          if (gridRayY.object) SnapGeomEdgRay(*gridRayY.object, kSnapGrid, *ep, a2, b2, h);
        } else {
          SnapGeomEdgRay(*constrainRay.object, kSnapConstrRay, *ep, a2, b2, h);
        }
      }
      // The foot of the pivot is looked for in the snap plane, if the pivot lies on it, and then
      // in space. For an edge from (0, 0) to (4, 0) and a pivot at (1, 3), t is 4 / 16 = 0.25 and
      // the foot is (1, 0). Feet beyond the ends are left out.
      if (perp && piv) {
        Vec3<double> pc;
        if (f) {
          f->CalcPntWorldToCs(pc, *piv);
          const Vec2<double> d(b3.x - a3.x, b3.y - a3.y);
          const double dd = d.Dot(d);
          if (std::fabs(pc.z) <= tol0 && dd > 0) {
            const double t = (Vec2<double>(pc.x - a3.x, pc.y - a3.y)).Dot(d) / dd;
            if (t >= 0 && t <= 1) {
              Vec3<double> q;
              f->CalcPntCsToWorld(q, a3.x + d.x * t, a3.y + d.y * t, 0);
              add(kSnapPerp, q);
            }
          }
        }
        const Vec3<double> d = b - a;
        const double dd = d.Dot(d);
        if (dd > 0) {
          const double t = (*piv - a).Dot(d) / dd;
          if (t >= 0 && t <= 1) add(kSnapPerp, a + d * t);
        }
      }
      if (cent) {
        const Vec3<double> mid = (a + b) * 0.5;
        guidePnts.Add(mid, 4);
        add(kSnapCent, mid);
      }
      // A count below 1 (a hand-edited file) divides nothing.
      if (rul && rulDiv >= 1) {
        bool ends = false;
        // A count of 4 tries five points, at 0, 0.25, 0.5, 0.75 and 1. The call to add has to stay
        // first in the condition, or the inner points would never become candidates. The marks are
        // shown only when neither end was accepted.
        for (int k = 0; k <= rulDiv; ++k)
          if (add(kSnapRuler, a + (b - a) * (double(k) / rulDiv)) && (k == 0 || k == rulDiv)) ends = true;
        if (!ends)
          for (int k = 0; k <= rulDiv; ++k) guidePnts.Add(a + (b - a) * (double(k) / rulDiv), 4);
      }
    } else if (w.IsPolPick() && surf) {
      if (cent) {
        const Pol* pol = w.PolP();
        if (pol) {
          Vec3<double> cp;
          pol->CalculatePolCenter(cp);
          if (w.cs.object) w.cs.object->CalcPntCsToWorld(cp, cp);
          guidePnts.Add(cp, 4);
          AddSnapPnt(h, ep->mask | kSnapCent, w.Clone(), cp, ep->normal);
        }
      }
      if (grid && ucs.IsEqualPick(*ep)) {
        // The polygon's own candidate is moved onto the grid instead of gaining a second one
        // beside it.
        gridIdx = ucs.ProjectEventToGrid(ep->point, eventRay, PAxis());
        ep->mask |= kSnapGrid;
      }
    }
  }
  if (!inter || !f) return;
  // Segments were collected only for coordinate-system handles; for others the count is 0 and the
  // loops do nothing.
  const int ns = segs.count / 2;
  for (int i = 0; i < ns; ++i)
    for (int j = i + 1; j < ns; ++j) {
      const Vec2<double>& a1 = segs.items[2 * i];
      const Vec2<double>& a2 = segs.items[2 * j];
      double t, s;
      if (!Vec2<double>::IntSlope(t, a1, segs.items[2 * i + 1] - a1, s, a2, segs.items[2 * j + 1] - a2)) continue;
      // The strict bounds leave out edges that merely meet at an end, such as neighbours at a
      // polygon corner.
      if (!(t > 0 && t < 1 && s > 0 && s < 1)) continue;
      const Vec2<double> q = a1 + (segs.items[2 * i + 1] - a1) * t;
      Vec3<double> p;
      f->CalcPntCsToWorld(p, q.x, q.y, 0);
      AddSnapPnt(h, kSnapInt, nullptr, p, f->K);
    }
}

// The last resort, used only when no earlier step left a candidate. It bypasses the pixel test of
// AddSnapPnt, so a grid point is accepted however far it is from the mouse.
void BEvent::SnapUcs(const SSlave<Hnd>& h, const Ucs& ucs) {
  if (!IsUcsHit(h) || picks.count > 0) return;
  if (view && view->CalcAlignment(ucs.cs) == 0) return;
  Vec3<double> p;
  f_SnapMask mask = kSnapUcs;
  if (SnapOpt::OptBool(SnapOpt::TAG_GRID, false)) {
    gridIdx = ucs.ProjectEventToGrid(p, eventRay, PAxis());
    mask |= kSnapGrid;
  } else {
    ucs.ProjectEventToCSys(p, eventRay, PAxis());
  }
  // The work plane met behind the eye or past the horizon gives no point.
  if (!IsPntInSight(p)) return;
  WrapEventPick* e = new WrapEventPick(nullptr, mask, p, ucs.cs.K, 0, 0);
  picks.AddOwned(static_cast<EventPick<double>*>(e), 16);
}

// The numeric order of the mask bits matters here. While the best so far has a mask below
// kSnapConstrRay, a smaller depth replaces it, so 3 beats 5 whatever the masks. From that value
// on, only a larger mask or, for equal masks, a smaller distance does. Full ties keep the earlier
// pick.
EventPick<double>* BEvent::CalcBestEPick() const {
  EventPick<double>* b = picks.count > 0 ? picks.items[0] : nullptr;
  for (int i = 1; i < picks.count; ++i) {
    EventPick<double>* q = picks.items[i];
    if (!q) continue;
    if (!b) {
      b = q;
      continue;
    }
    // A NaN depth compares as differing, and never as the smaller.
    if (!(q->depth == b->depth) && b->mask < kSnapConstrRay) {
      if (q->depth < b->depth) b = q;
    } else if (q->mask != b->mask) {
      if (q->mask > b->mask) b = q;
    } else if (q->viewDist < b->viewDist) {
      b = q;
    }
  }
  return b;
}

void BEvent::RefreshSnapOut() {
  bestPick.ResetObj();
  const EventPick<double>* b = CalcBestEPick();
  if (!b) return;
  // A clone, since picks owns the original and both holders are emptied separately.
  Put(bestPick, b->Clone());
  if (b->mask & kSnapGrid) {
    // An index counts only while the point lies on its grid line. gridRayX fixes the y index, so a
    // point off that ray loses it, and likewise for gridRayY and x.
    if (gridRayX.object && gridRayX.object->Dist3D(b->point) > 1e-10) gridIdx.y = 0;
    if (gridRayY.object && gridRayY.object->Dist3D(b->point) > 1e-10) gridIdx.x = 0;
  } else {
    gridIdx = Vec2<int>(0, 0);
  }
}

void BEvent::Draw(Viewport& vp) const {
  for (int i = 0; i < guideRays.count; ++i) vp.DRAW_HAXIS_SCR(guideRays.items[i], 6);
  for (int i = 0; i < guidePnts.count; ++i) vp.DRAW_PNT(guidePnts.items[i], 1, 6);
  if (bestPick.object) bestPick.object->Draw(vp);
}
