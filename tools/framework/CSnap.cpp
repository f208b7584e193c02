/*
 * Turns one mouse event into a snapped point. SnapPoint clears the last result, puts the event on
 * the work plane, prepares the projection rays and the candidate lists, then runs the enabled
 * kinds in table order until one succeeds. If none does, a constraint or the grid may still move
 * the point. The kinds read the candidate lists and the shared result in res, so AllocBH has to
 * run before them. The later queries, such as GetGeomSnapNorm and CloneBestEPick, read the best
 * candidate that the last snap left in res.
 */
#include "tools/framework/CSnap.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/Pol.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace {

// Box b widened by 2r holds p on both screen axes; a comparison with a NaN never rejects.
bool IsBoxNear(const BBox<double>& b, const Vec3<double>& p, int i, int j, double r2) {
  return !(p[i] < b.min[i] - r2) && !(p[i] > b.max[i] + r2) && !(p[j] < b.min[j] - r2) && !(p[j] > b.max[j] + r2);
}

// dist(event ray, c) - radius <= the snap distance at the depth of c, with the event's constant
// factors taken once per search (the same arithmetic as BRay::Dist3D and CalcSnapThreshPersp).
struct PerspReach {
  Vec3<double> o, d, cam;
  double dirLen, pixWorld, camDist;
  PerspReach(const BEvent& e, int pix)
      : o(e.EventRay().origin), d(e.EventRay().dir), cam(e.CamPnt()), dirLen(e.EventRay().dir.Length()),
        pixWorld(e.PixSize() * pix), camDist((e.CamPnt() - e.EventRay().origin).Length()) {}
  bool Near(const BBubble<double>& b) const {
    const double dist = CrossVec(o - b.centre, d).Length() / dirLen;
    // The threshold grows with the distance from the camera: with pixWorld 0.1, a centre twice as
    // far from the camera as the ray origin is allowed 0.2. The negated comparison keeps the
    // element when a zero length makes a value NaN.
    return !(dist - b.radius > pixWorld * (cam - b.centre).Length() / camDist);
  }
};

// The options tree's angle snapping follows the record before every snap.
void WriteAngleTags(const SNAP_OPTIONS& opt) {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  if (!s) return;
  // A tag is written only when its cell has the expected type, since the casts below are
  // unchecked. The angle counts as on only if snapping as a whole is on too.
  if (Tag* t = s->TagAt(SnapOpt::TAG_ANGLE_CTRL))
    if (Cell* c = t->value.object; c && c->CellSKey() == BoolCell::SKEY)
      static_cast<BoolCell*>(c)->value = opt.snap && opt.snapAngle;
  if (Tag* t = s->TagAt(SnapOpt::TAG_ANGLE_VAL))
    if (Cell* c = t->value.object; c && IsKindOfKey(c->CellSKey(), DblCell::SKEY))
      static_cast<DblCell*>(c)->value = opt.angleStep;
}

// One row of the kind table: the option that enables a kind, its precondition, its method and the
// label given to the result on success.
struct KindRow {
  int32_t SNAP_OPTIONS::*sw;
  bool pivot;  // tried only with a pivot point
  bool (CSnap::*run)(BEvent&);
  const char* comment;  // null: the kind sets its own
};

// The order is the priority: the first kind that finds something ends the search. An end therefore
// beats a merely near point on the same curve, and "near" comes last because it accepts any place
// along the geometry.
const KindRow kKinds[10] = {
    {&SNAP_OPTIONS::snapInst, false, &CSnap::SnapToINST, "inst"},
    {&SNAP_OPTIONS::snapInt, false, &CSnap::SnapToINT, "int"},
    {&SNAP_OPTIONS::snapEnd, false, &CSnap::SnapToENDS, "end"},
    {&SNAP_OPTIONS::snapPerp, true, &CSnap::SnapToPERP, "perp"},
    {&SNAP_OPTIONS::snapTan, true, &CSnap::SnapToTAN, "tan"},
    {&SNAP_OPTIONS::snapCent, false, &CSnap::SnapToCENT, "cent"},
    {&SNAP_OPTIONS::snapPnt, false, &CSnap::SnapToPOINTS, "pnt"},
    {&SNAP_OPTIONS::snapProj, false, &CSnap::SnapToPROJ, nullptr},
    {&SNAP_OPTIONS::snapAxis, false, &CSnap::SnapToAXIS, "axis"},
    {&SNAP_OPTIONS::snapNear, false, &CSnap::SnapToNEAR, nullptr},
};

}  // namespace

CSnap::CSnap(Elements& in, SNAP_OPTIONS& opt) : Snap(in), res(opt) {}

void CSnap::FreeSnapObj() {
  res.projPnts.Reset();
  res.Reset();
  // The candidate lists hold indices into the snap geometry, so they have to go together with it.
  curCands.Reset();
  polCands.Reset();
  surfCands.Reset();
  segCands.Reset();
  edgCands.Reset();
  ResetGeom();
}

// ---------------------------------------------------------------- candidate search

void CSnap::AllocBH(const BEvent& e, bool curves, bool polygons, bool surfaces) {
  // Rebuilds all the lists, including those of element types not asked for, which stay empty.
  // segCands runs parallel to curCands and edgCands to surfCands: entry k of one belongs to entry
  // k of the other.
  const e_PAxis a = e.PAxis();
  curCands.Reset();
  polCands.Reset();
  surfCands.Reset();
  segCands.Reset();
  edgCands.Reset();
  const int pix = res.opt.snapThresholdPix;
  const bool persp = IsPersp(a);
  const int i = persp ? 0 : xpaxis[a], j = persp ? 0 : ypaxis[a];
  // The margin is twice the snap distance, so 10 pixels of size 0.05 give 1.0. This is only a
  // coarse filter; the exact distance is judged when a point is offered. A perspective view uses
  // PerspReach instead and needs neither axes nor margin.
  const double r2 = persp ? 0 : 2 * pix * e.PixSize();
  const Vec3<double> P = e.CalcSnapOut();
  auto boxNear = [&](const BBox<double>& b) { return IsBoxNear(b, P, i, j, r2); };
  const PerspReach reach(e, pix);

  if (curves) {
    Container<Cur>& cs = curs.curves;
    for (int c = 0; c < cs.count; ++c) {
      Cur* cur = cs.items[c];
      if (!cur) continue;
      bool near;
      if (persp) {
        // The bubble is cached for one axis and is rebuilt only if it was last made for another.
        if (cur->bubble.axis != 6) cur->RefreshBubble(6);
        near = reach.Near(cur->bubble);
      } else {
        near = boxNear(cur->box);
      }
      if (near) curCands.Add(c, 16);
    }
    for (int k = 0; k < curCands.count; ++k) {
      Cur& cur = *cs.items[curCands.items[k]];
      DynamicArray<int>* segs = new DynamicArray<int>();
      for (int s = 0; s < cur.segs.count; ++s) {
        BaseSegment<double>* g = cur.segs.items[s];
        if (!g) continue;
        bool near;
        if (persp) {
          if (g->bubble.axis != 6) g->bubble.SetBox(g->box, 6);
          near = reach.Near(g->bubble);
        } else {
          near = boxNear(g->box);
        }
        if (near) segs->Add(s, 4);
      }
      // Added even when no segment is near, because skipping it would shift the lists of all later
      // curves.
      segCands.AddOwned(segs, 16);
    }
  }
  if (polygons) {
    Container<Pol>& ps = polys.pols;
    for (int p = 0; p < ps.count; ++p) {
      Pol* pol = ps.items[p];
      if (!pol) continue;
      if (!(persp ? reach.Near(pol->bubble) : boxNear(pol->box))) continue;
      // The 2D data is made on demand, only for polygons that pass the filter.
      if (!pol->pol2d.object) pol->Alloc2d();
      polCands.Add(p, 16);
    }
  }
  if (surfaces) {
    Container<Surf>& ss = polys.surfs;
    for (int s = 0; s < ss.count; ++s) {
      Surf* f = ss.items[s];
      if (!f) continue;
      if (!(persp ? reach.Near(f->BubbleDEFER(6)) : boxNear(f->Box()))) continue;
      surfCands.Add(s, 16);
      Container<DynamicArray<int>>* islands = new Container<DynamicArray<int>>();
      for (int h = 0; h < f->IhCount(); ++h) {
        DynamicArray<int>* edges = new DynamicArray<int>();
        const Container<BaseSegment<double>>& loop = (*f)[h];
        for (int g = 0; g < f->EdgCount(h) && g < loop.count; ++g) {
          if (!loop.items[g] || !f->IsEdgOuterNotSing(h, g)) continue;
          if (persp ? reach.Near(f->BubbleDEFER(h, g, 6)) : boxNear(loop.items[g]->box)) edges->Add(g, 4);
        }
        // An island without near edges still gets its empty list, so that the position in the
        // container remains the island number.
        islands->AddOwned(edges, 4);
      }
      edgCands.AddOwned(islands, 16);
    }
  }
}

// ---------------------------------------------------------------- the snap of one event

bool CSnap::SnapPoint(BEvent& e, SSlave<Hnd>& h, Ucs* ucs) {
  SNAP_OPTIONS& opt = res.opt;
  res.Reset();
  e.snapOutLost = false;
  WriteAngleTags(opt);
  e.snap = this;
  Hnd* hnd = h.Obj();
  Ucs* plane = ucs;
  // Without a plane from the caller, a handle that carries a coordinate system supplies its own.
  if (!plane && hnd && hnd->IsCsHnd()) plane = const_cast<Ucs*>(hnd->WorkUcs());
  const Constr* constr = hnd ? hnd->constr.object : nullptr;
  if (plane) {
    const Vec3<double> P = e.CalcSnapOut();
    Vec3<double> q = P;
    plane->ProjectEventToCSys(q, BRay<double>(P, e.EventRay().dir), e.PAxis());
    e.snapOut = q;
  }
  SSlave<Ucs> ref;
  ref = plane;
  // The order matters: the kinds read the plane, the projection rays and the candidates, so all
  // three must be ready before the loop below.
  res.InitializeWorkplane(e, ref, plane != nullptr, constr);
  res.CalculateProjRays(e, *this);
  AllocBH(e, true, true, true);
  if (opt.snap)
    for (const KindRow& k : kKinds) {
      if (!(opt.*k.sw) || (k.pivot && !res.pivot.object)) continue;
      if (!(this->*k.run)(e)) continue;
      if (k.comment) res.SetSnapComment(k.comment);
      break;
    }
  // Taken before the fallbacks add candidates of their own, so it tells a point found by a kind
  // from one made by a constraint or the grid.
  const bool snapped = HasBest();
  if (snapped) {
    e.snapOut = res.pnts.items[res.best.value]->pnt;
  } else if (res.constrRay.object) {
    res.CalculateConstraintEvent(e);
    res.AddSnapPoint(e, e.CalcSnapOut(), 1, nullptr);
  } else if (constr && plane && ((e.flags & 2) || (opt.snap && opt.snapAngle))) {
    // Flag 2 on the event applies the handle's constraint even when angle snapping is off.
    if (const Vec3<double>* q = constr->CalcPoint(e.EventRay(), (e.flags & 2) != 0, &plane->cs)) e.snapOut = *q;
  } else if (res.hasUcs && opt.gridMode == 2) {
    Vec3<double> P = e.CalcSnapOut();
    res.CalculateGridEvent(P);
    e.snapOut = P;
    res.AddSnapPoint(e, P, 1, nullptr);
  }
  // A point snapped by a kind lies in front of the eye; one of the plane, a constraint or the
  // grid must lie in sight as well.
  e.snapOutLost = !snapped && !e.IsPntInSight(e.snapOut);
  // The handle keeps its last point: a drag past the horizon moves nothing.
  if (e.snapOutLost && hnd) e.snapOut = hnd->pos;
  // True also when a constraint or grid point was accepted as a candidate. The branch through
  // CalcPoint adds none, so there the answer is false although e.snapOut may have moved.
  return HasBest();
}

bool CSnap::SnapLength(double& out, double len) {
  out = len;
  if (!res.hasUcs || res.opt.gridMode != 2) return false;
  const double s = res.opt.gridValue;
  // A step a panel or file left at 0, negative or not finite cannot count lengths.
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(len)) return false;
  const double h = s / 2;
  // Whole steps in double, never through an int. Beyond 2^52 steps every length already is a
  // whole number of steps.
  if (!(std::fabs(len / s) < 4503599627370496.0)) return true;
  // Rounds to the nearest step with halves going away from zero. With s = 0.5, a length of 1.3
  // gives floor(3.1) = 3 and so 1.5, while -1.3 gives ceil(-3.1) = -3 and so -1.5.
  const double n = len > 0 ? std::floor((len + h) / s) : std::ceil((len - h) / s);
  const double e = n * s;
  // The division can land one step off through rounding; these two lines move the result back if
  // it is more than half a step from len.
  const double v = len - e > h ? e + s : e;
  out = len - e < -h ? v - s : v;
  return true;
}

bool CSnap::GetGeomSnapNorm(Vec3<double>& dir) const {
  if (!HasBest()) return false;
  const GeomPick<double>* pk = res.pnts.items[res.best.value]->pick.object;
  if (!pk) return false;
  if (res.IsCurSegSnap()) {
    // The pick stores plain indices, so they are checked against the present geometry before use.
    const int c = pk->ItemI(), s = pk->EdgI();
    if (c < 0 || c >= curs.curves.count || !curs.curves.items[c]) return false;
    const Cur& cur = *curs.curves.items[c];
    if (s < 0 || s >= cur.segs.count || !cur.segs.items[s]) return false;
    cur.segs.items[s]->CalcTan(dir, pk->EdgT());
    return true;
  }
  if (res.IsPolEdgSnap()) {
    const int f = pk->ItemI(), k = pk->EdgI();
    if (f < 0 || f >= polys.pols.count || !polys.pols.items[f]) return false;
    const Pol& pol = *polys.pols.items[f];
    const int n = pol.points.count;
    if (n < 1 || k < 0 || k >= n) return false;
    // Unit vector from the next corner back to corner k. The modulo closes the loop: with four
    // corners, edge 3 runs between corners 3 and 0.
    dir = UnitVec(pol.Pos(k) - pol.Pos((k + 1) % n));
    return true;
  }
  return false;
}

WrapEventPick* CSnap::CloneBestEPick() const {
  if (!HasBest()) return nullptr;
  const SnapPnt& b = *res.pnts.items[res.best.value];
  // Candidates without geometry behind them, such as grid points, carry no pick and give null.
  if (!b.pick.object) return nullptr;
  Vec3<double> n;
  // Only polygon picks get a computed normal; for the others n is passed on as constructed.
  if (b.pick.object->IsPolPick()) polys.objectNormal(n, static_cast<const PolPick<double>&>(*b.pick.object));
  return new WrapEventPick(new WrapPick(*b.pick.object, node), 0, b.pnt, n, 0, 0);
}
