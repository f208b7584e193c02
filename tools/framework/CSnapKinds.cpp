// The ten snap kinds of the snap engine, tried by SnapPoint in the order of its table.

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Curs.h"
#include "geometry/surfaces/Surf.h"
#include "math/CalcSurfNormFnc.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/Elements.h"
#include "mesh/Pol.h"
#include "mesh/ShpInst.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {


// A copy of segment g, its points new in dest, appended to curve c.
void AddSegCopy(Curs& dest, Cur& c, const BaseSegment<double>& g, const Points<double>& src) {
  // The clone's point ids refer to the source store, so each point is added to dest and its id
  // rewritten. A point without an id supplies its own coordinates. RefreshP must follow the
  // rewriting, and the box must follow RefreshP.
  BaseSegment<double>* s = g.Clone();
  const int n = s->Count();
  for (int k = 0; k < n; ++k) {
    PRef<double>& r = *s->PM(k);
    const Vec3<double> p = r.pntId >= 0 ? src.Pos(r.pntId) : r.CalcCp();
    r.pntId = dest.points->AddNewPoint(p, n);
  }
  s->RefreshP(*dest.points);
  s->RefreshBox();
  c.MoveSegBB(s, 4);
}

// The edge segment (h, j) of f when it is outer, non-singular and not a single point.
const BaseSegment<double>* QualifyingEdg(const Surf& f, int h, int j) {
  // Tests the indices before touching the segment, so callers may pass edge numbers without
  // checking them first.
  if (h < 0 || h >= f.IhCount() || j < 0 || j >= f[h].count) return nullptr;
  const BaseSegment<double>* g = f[h].items[j];
  return g && f.IsEdgOuterNotSing(h, j) && !g->IsSingularPnt() ? g : nullptr;
}

// The perpendicular feet, or the tangent points, from v on g, each with its point.
void SegFeet(Container<SegCut<double>>& feet, const BaseSegment<double>& g, const Vec3<double>& v, const BEvent& e,
             bool tangent) {
  if (tangent)
    g.CalcNearTan(feet, v, e.EventRay(), e.PAxis());
  else
    g.CalcNearPerp(feet, v, e.EventRay(), e.PAxis());
  // Some cuts arrive with only a parameter. Their points are filled in here, which lets the
  // callers dereference pnt for every cut that is not null.
  for (int q = 0; q < feet.count; ++q)
    if (feet.items[q] && !feet.items[q]->pnt.object) {
      feet.items[q]->pnt.object = new Vec3<double>();
      g.CalcPnt(*feet.items[q]->pnt.object, feet.items[q]->t);
    }
}

// fn(h, j, segment) for every candidate edge (island h, edge j) of f that qualifies.
template <class F>
void EachQualifyingEdg(const Surf& f, const Container<DynamicArray<int>>& E, F&& fn) {
  // The position in E is the island number and the entries are edge numbers, as AllocBH laid them
  // out.
  for (int h = 0; h < E.count; ++h)
    for (int n = 0; n < E.items[h]->count; ++n) {
      const int j = E.items[h]->items[n];
      if (const BaseSegment<double>* g = QualifyingEdg(f, h, j)) fn(h, j, *g);
    }
}

}  // namespace

// Instances have no candidate list, so the snap points of all of them are offered and the snap
// distance sorts them out. Like the other kinds that offer fixed points, this one refuses under a
// constraint ray, because such a point need not lie on the ray.
bool CSnap::SnapToINST(BEvent& e) {
  if (res.constrRay.object) return false;
  VectorArray<Vec3<double>, double> pts;
  for (int k = 0; k < polys.insts.count; ++k)
    if (polys.insts.items[k]) polys.insts.items[k]->CalcSnapPnt(pts);
  for (int k = 0; k < pts.count; ++k) res.AddSnapPoint(e, pts.items[k], 1, nullptr);
  return HasBest();
}

// Gathers copies of everything near the mouse in a temporary curve set, cuts the curves with each
// other and offers the crossings. Projection rays and plane axes join as lines, so they can cross
// geometry and one another.
bool CSnap::SnapToINT(BEvent& e) {
  if (res.constrRay.object) return false;
  const e_PAxis a = e.PAxis();
  const Ucs* plane = res.hasUcs ? res.ucs.Obj() : nullptr;
  e_PAxis axis = a;
  if (IsPersp(a)) {
    // Crossings are sought along one main axis. A perspective view has none, so the plane's normal
    // has to supply it, and without a plane the kind gives up.
    if (!plane) return false;
    axis = SnapRes::MainAxis(plane->cs.K);
  }
  const Vec3<double> P = e.CalcSnapOut();
  Container<Index> cuts;
  Curs tmp;
  DynamicArray<int> rayOf;  // per temporary curve: its projection ray, or -1
  // Call after adding a curve: pads rayOf to the curve count and marks the newest curve with its
  // ray. Two ordinary curves followed by ray 0 give -1, -1, 0.
  auto note = [&](int ray) {
    while (rayOf.count < tmp.curves.count) rayOf.Add(-1, 16);
    if (ray >= 0 && rayOf.count > 0) rayOf.items[rayOf.count - 1] = ray;
  };
  for (int k = 0; k < curCands.count; ++k)
    if (IsCurveNear(e, k, -1, 0)) {
      // The 0 in the nearness test only asks whether the curve is near and stores no candidate, so
      // the curve itself cannot become the result here.
      tmp.AddCurEx(tmp.store, *curs.curves.items[curCands.items[k]], 16);
      note(-1);
    }
  for (int k = 0; k < polCands.count; ++k)
    if (IsPolNear(e, k, -1, 0, -1)) {
      const Pol& pol = *polys.pols.items[polCands.items[k]];
      VectorArray<Vec3<double>, double> loop;
      for (int i = 0; i < pol.points.count; ++i) loop.Add(pol.Pos(i), pol.points.count);
      tmp.AddPolyLine(loop, true, -1, 16);
      note(-1);
    }
  for (int k = 0; k < surfCands.count; ++k) {
    if (!IsSurfNear(e, k, -1, 0, -1, -1)) continue;
    const Surf& f = *polys.surfs.items[surfCands.items[k]];
    // The whole outline is copied, one curve per island, not just the edges listed as near.
    for (int h = 0; h < f.IhCount(); ++h) {
      Cur& c = tmp.AddEmptyCurM(16);
      for (int j = 0; j < f[h].count; ++j)
        if (f[h].items[j]) AddSegCopy(tmp, c, *f[h].items[j], polys.pnts);
      c.RefreshClosed();
      note(-1);
    }
  }
  for (int i = 0; i < res.projRays.count; ++i) {
    const ProjRay<double>& r = *res.projRays.items[i];
    // The line runs from the ray's origin to twice the distance of P's foot, which puts the foot
    // in its middle: with t = 5 it spans 0 to 10. A negative t extends it to the other side, so P
    // is covered either way.
    const double t = ProjPntToLineNorm(P, r.origin, r.dir);
    if (tmp.AddLine(r.origin, r.origin + r.dir * (2 * t), -1, 16) >= 0) note(i);
  }
  // The axes join only if axis snapping is on, and are built like the rays. They are noted as -1
  // because they belong to no projection ray.
  if (plane && res.opt.snap && res.opt.snapAxis) {
    const CSys<double>& cs = plane->cs;
    const double tx = ProjPntToLineNorm(P, cs.O, cs.I), ty = ProjPntToLineNorm(P, cs.O, cs.J);
    if (tmp.AddLine(cs.O, cs.O + cs.I * (2 * tx), -1, 16) >= 0) note(-1);
    if (tmp.AddLine(cs.O, cs.O + cs.J * (2 * ty), -1, 16) >= 0) note(-1);
  }
  note(-1);
  // Curves count as meeting within a hundredth of a pixel.
  tmp.CutCurs(cuts, 0.01 * e.PixSize(), axis);
  VectorArray<Vec3<double>, double> pts;
  Container<CurPick<double>> picks;
  tmp.ExportCutPoints(pts, &picks);
  for (int q = 0; q < pts.count && q < picks.count; ++q) {
    const CurPick<double>& pk = *picks.items[q];
    DynamicArray<int> list;
    // For a crossing on a projection ray, collects all rays through that point so the candidate
    // knows them. Picks that share an edgPnt are the same crossing: if rays 0 and 2 meet there,
    // the list becomes 0, 2. A negative edgPnt matches nothing but the pick itself.
    if (pk.item >= 0 && pk.item < rayOf.count && rayOf.items[pk.item] >= 0) {
      for (int w = 0; w < picks.count; ++w) {
        const CurPick<double>& o = *picks.items[w];
        const bool same = w == q || (pk.edgPnt >= 0 && o.edgPnt == pk.edgPnt);
        if (same && o.item >= 0 && o.item < rayOf.count && rayOf.items[o.item] >= 0) list.Add(rayOf.items[o.item], 4);
      }
    }
    const Index x = res.AddSnapPoint(e, pts.items[q], 1, &list);
    // A negative index means that nothing was stored, so there is no candidate to flag.
    if (x.value >= 0) res.pnts.items[x.value]->flags |= SnapPnt::FLAG_INTERSECTION;
  }
  res.StoreBestSnapAsProjPnt();
  return HasBest();
}

bool CSnap::SnapToENDS(BEvent& e) {
  if (res.constrRay.object) return false;
  for (int k = 0; k < curCands.count && k < segCands.count; ++k) {
    const int ci = curCands.items[k];
    const Cur& c = *curs.curves.items[ci];
    const DynamicArray<int>& S = *segCands.items[k];
    for (int n = 0; n < S.count; ++n) {
      const BaseSegment<double>& g = *c.segs.items[S.items[n]];
      // A closed segment has no ends.
      if (g.closed) continue;
      // The pick records the control point as well as the parameter: index 0 for the start,
      // Count() - 1 for the end.
      res.SetGeomSnapCur(res.AddSnapPoint(e, g.StartCP(), 1, nullptr), ci, S.items[n], 0, g.StartT());
      res.SetGeomSnapCur(res.AddSnapPoint(e, g.EndCP(), 1, nullptr), ci, S.items[n], g.Count() - 1, g.EndT());
    }
  }
  // Polygon corners are tried only if no curve end was found, whereas surface edges are offered in
  // either case.
  if (!HasBest())
    for (int k = 0; k < polCands.count; ++k) {
      const int pi = polCands.items[k];
      const Pol& pol = *polys.pols.items[pi];
      if (pol.points.count < 2) continue;
      for (int i = 0; i < pol.points.count; ++i)
        res.SetGeomSnapPol(res.AddSnapPoint(e, pol.Pos(i), 1, nullptr), pi, i, GeomPick<double>::UNSET);
    }
  for (int k = 0; k < surfCands.count && k < edgCands.count; ++k) {
    const int si = surfCands.items[k];
    const Surf& f = *polys.surfs.items[si];
    EachQualifyingEdg(f, *edgCands.items[k], [&](int h, int j, const BaseSegment<double>& g) {
      Vec3<double> p0, p1;
      g.CalcPnt(p0, g.StartT());
      g.CalcPnt(p1, g.EndT());
      res.SetGeomSnapSurf(res.AddSnapPoint(e, p0, 1, nullptr), si, h, j, g.StartT());
      res.SetGeomSnapSurf(res.AddSnapPoint(e, p1, 1, nullptr), si, h, j, g.EndT());
    });
  }
  res.StoreBestSnapAsProjPnt();
  return HasBest();
}

// Offers the feet of perpendiculars dropped from the pivot, on curves first, then polygon edges,
// polygon faces, surface edges and finally the plane's axes. The pivot is the fixed point; the
// mouse only decides which foot is close enough.
bool CSnap::SnapToPERP(BEvent& e) {
  if (res.constrRay.object || !res.pivot.object) return false;
  const Vec3<double> V = *res.pivot.object;
  const e_PAxis a = e.PAxis();
  const bool persp = IsPersp(a);
  OfferCurveFeet(e, V, false);
  if (!HasBest())
    for (int k = 0; k < polCands.count; ++k) {
      const int pi = polCands.items[k];
      const Pol& pol = *polys.pols.items[pi];
      const int np = pol.points.count;
      if (np < 2) continue;
      for (int i = 0; i < np; ++i) {
        Vec3<double> A = pol.Pos(i), B = pol.Pos((i + 1) % np);
        // In a parallel view a % 3 is the depth coordinate. Levelling both ends to the pivot makes
        // the foot perpendicular as seen on screen, whatever the edge's slope in depth.
        if (!persp) {
          // Feet at the pivot's depth.
          A[a % 3] = V[a % 3];
          B[a % 3] = V[a % 3];
        }
        const Vec3<double> ab = B - A;
        const double ll = ab.LengthSq();
        // Not clamped: the foot may lie on the edge's extension.
        const double u = ll > 0 ? ab.Dot(V - A) / ll : 0;
        res.SetGeomSnapPol(res.AddSnapPoint(e, A + ab * u, 1, nullptr), pi, i, u);
      }
    }
  // Here the foot lies on the polygon's face, along its normal through the pivot. A perspective
  // view tries this even if an edge foot was found; a parallel view only if nothing was.
  if (!HasBest() || persp)
    for (int k = 0; k < polCands.count; ++k) {
      const int pi = polCands.items[k];
      Pol& pol = *polys.pols.items[pi];
      // Two points span no plane, and a polygon whose normal cannot be computed is skipped as
      // well.
      if (pol.points.count <= 2) continue;
      Vec3<double> N;
      if (!CalcPolNormFnc(*pol.pnts, pol.points, N)) continue;
      Vec3<double> hit;
      if (pol.IntersectPolygonAxis(hit, V, N, 1e-10))
        res.SetGeomSnapPol(res.AddSnapPoint(e, hit, 1, nullptr), pi, hit);
    }
  OfferSurfFeet(e, V, false);
  const Ucs* plane = res.hasUcs ? res.ucs.Obj() : nullptr;
  if (plane && res.opt.snap && res.opt.snapAxis) {
    const CSys<double>& cs = plane->cs;
    for (const Vec3<double>* ax : {&cs.I, &cs.J}) {
      Vec3<double> foot;
      ProjPntToLineNorm(foot, V, cs.O, *ax);
      res.AddSnapPoint(e, foot, 1, nullptr);
      if (HasBest()) return true;
    }
  }
  res.StoreBestSnapAsProjPnt();
  return HasBest();
}

bool CSnap::SnapToTAN(BEvent& e) {
  if (res.constrRay.object || !res.pivot.object) return false;
  const Vec3<double> V = *res.pivot.object;
  OfferCurveFeet(e, V, true);
  // Polygons take no part: their edges are straight.
  OfferSurfFeet(e, V, true);
  res.StoreBestSnapAsProjPnt();
  return HasBest();
}

// Computes the feet on each listed segment from v alone; AddSnapPoint then judges how near each
// one is to the mouse. The control point index is -1 because a foot lies at a parameter, not on a
// control point.
void CSnap::OfferCurveFeet(BEvent& e, const Vec3<double>& v, bool tangent) {
  for (int k = 0; k < curCands.count && k < segCands.count; ++k) {
    const int ci = curCands.items[k];
    const Cur& c = *curs.curves.items[ci];
    const DynamicArray<int>& S = *segCands.items[k];
    for (int n = 0; n < S.count; ++n) {
      Container<SegCut<double>> feet;
      SegFeet(feet, *c.segs.items[S.items[n]], v, e, tangent);
      for (int q = 0; q < feet.count; ++q)
        if (feet.items[q])
          res.SetGeomSnapCur(res.AddSnapPoint(e, *feet.items[q]->pnt.object, 1, nullptr), ci, S.items[n], -1,
                             feet.items[q]->t);
    }
  }
}

void CSnap::OfferSurfFeet(BEvent& e, const Vec3<double>& v, bool tangent) {
  for (int k = 0; k < surfCands.count && k < edgCands.count; ++k) {
    // Tests the surface without storing anything, which saves computing feet on outlines the mouse
    // is not near.
    if (!IsSurfNear(e, k, -1, 0, -1, -1)) continue;
    const int si = surfCands.items[k];
    const Surf& f = *polys.surfs.items[si];
    EachQualifyingEdg(f, *edgCands.items[k], [&](int h, int j, const BaseSegment<double>& g) {
      Container<SegCut<double>> feet;
      SegFeet(feet, g, v, e, tangent);
      for (int q = 0; q < feet.count; ++q)
        if (feet.items[q])
          res.SetGeomSnapSurf(res.AddSnapPoint(e, *feet.items[q]->pnt.object, 1, nullptr), si, h, j,
                              feet.items[q]->t);
    });
  }
}

// Works in two steps: the nearest point on a curve or polygon edge is stored as a candidate, then
// its position is replaced by the centre of that shape. The mouse therefore points at the outline,
// not at the centre.
bool CSnap::SnapToCENT(BEvent& e) {
  if (res.constrRay.object) return false;
  const double tol = 0.01 * e.PixSize();
  const Ucs* plane = res.hasUcs ? res.ucs.Obj() : nullptr;
  for (int k = 0; k < curCands.count; ++k) {
    // With a work plane, only curves lying in it within a hundredth of a pixel take part.
    if (plane && !curs.curves.items[curCands.items[k]]->IsCurveOnCS(plane->cs, tol)) continue;
    IsCurveNear(e, k, -1, 1);
  }
  Vec3<double> c;
  // A hit on a curve segment settles the matter; polygons are searched only without one.
  if (res.IsCurSegSnap()) {
    const GeomPick<double>& pk = *res.pnts.items[res.best.value]->pick.object;
    curs.curves.items[pk.ItemI()]->segs.items[pk.EdgI()]->CalcCenter(c, *curs.points, tol);
  } else {
    for (int k = 0; k < polCands.count; ++k) {
      if (plane && !polys.pols.items[polCands.items[k]]->IsPolOnCS(plane->cs, tol)) continue;
      IsPolNear(e, k, -1, 1, -1);
    }
    if (!res.IsPolEdgSnap()) {
      res.StoreBestSnapAsProjPnt();
      return false;
    }
    polys.pols.items[res.pnts.items[res.best.value]->pick.object->ItemI()]->CalculatePolCenter(c);
  }
  // Only the position changes. The pick still names the outline that was hit, and the centre is
  // not tested against the snap distance, so it may lie far from the mouse.
  res.pnts.items[res.best.value]->pnt = c;
  return true;
}

bool CSnap::SnapToPOINTS(BEvent& e) {
  if (res.constrRay.object || !store) return false;
  const VectorArray<Vec3<double>, double>& pts = store->inPnts;
  // The points come from the tool's input store, not from the engine's copied geometry, and the
  // pick keeps the point's index there.
  for (int j = 0; j < pts.count; ++j) res.SetGeomSnapPnt(res.AddSnapPoint(e, pts.items[j], 1, nullptr), j);
  return HasBest();
}

// Drops the mouse point onto each projection ray. This kind also runs under a constraint ray, and
// it sets its own label because the result may come from the ruler or from the ray itself.
bool CSnap::SnapToPROJ(BEvent& e) {
  const Vec3<double> P = e.CalcSnapOut();
  for (int i = 0; i < res.projRays.count; ++i) {
    const ProjRay<double>& r = *res.projRays.items[i];
    Vec3<double> foot;
    ProjPntToLineNorm(foot, P, r.origin, r.dir);
    DynamicArray<int> list;
    list.Add(i, 1);
    if (res.AddSnapPoint(e, foot, 1, &list).value < 0) continue;
    // The ruler has priority; the constraint and grid adjustment applies only when the ruler does
    // not take the point.
    if (res.SetProjRulerSnap(r, e)) {
      res.SetSnapComment("rul");
    } else {
      res.SetProjConstGridSnap(r, e);
      res.SetSnapComment("proj");
    }
  }
  return HasBest();
}

bool CSnap::SnapToAXIS(BEvent& e) {
  const Ucs* plane = res.ucs.Obj();
  if (!res.hasUcs || !plane) return false;
  const CSys<double>& cs = plane->cs;
  const Vec3<double> P = e.CalcSnapOut();
  Vec3<double> Q = P;
  // Under the grid the feet are taken from the grid point rather than the raw mouse point, so they
  // follow the grid along the axis.
  if (res.opt.gridMode == 2) res.CalculateGridEvent(Q);
  Vec3<double> FX, FY;
  ProjPntToLineNorm(FX, Q, cs.O, cs.I);
  ProjPntToLineNorm(FY, Q, cs.O, cs.J);
  if (!res.constrRay.object) {
    res.AddSnapPoint(e, FX, 1, nullptr);
    if (HasBest()) return true;
    res.AddSnapPoint(e, FY, 1, nullptr);
    return HasBest();
  }
  // The result must stay on the constraint ray, so the foot on the axis serves only as a nearness
  // test and the crossing of ray and axis is what gets stored.
  const BRay<double>& R = *res.constrRay.object;
  const e_PAxis b = SnapRes::MainAxis(cs.K);
  Vec3<double> IX, IY;
  const bool hasX = intersectStraightLinesNormAxis<void>(IX, R.origin, R.dir, cs.O, cs.I, b);
  const bool hasY = intersectStraightLinesNormAxis<void>(IY, R.origin, R.dir, cs.O, cs.J, b);
  if ((FY - P).Length() > (FX - P).Length()) {
    if (hasX && Accepted(res.AddSnapPoint(e, FX, 0, nullptr))) res.AddSnapPoint(e, IX, 1, nullptr);
  } else {
    if (hasY && Accepted(res.AddSnapPoint(e, FY, 0, nullptr))) res.AddSnapPoint(e, IY, 1, nullptr);
  }
  return HasBest();
}

// Last resort: every candidate may store its nearest point, on edges and faces alike, and the best
// of them is then adjusted to the constraint, the grid or the ruler.
bool CSnap::SnapToNEAR(BEvent& e) {
  for (int k = 0; k < curCands.count; ++k) IsCurveNear(e, k, -1, 1);
  for (int k = 0; k < polCands.count; ++k) IsPolNear(e, k, -1, 1, 1);
  for (int k = 0; k < surfCands.count; ++k) IsSurfNear(e, k, -1, 1, 1, 1);
  if (!HasBest() || !res.pnts.items[res.best.value]->pick.object) return false;
  if (res.constrRay.object || (res.hasUcs && res.opt.gridMode == 2)) {
    if (res.SetNearConstGridSnap(*this, e)) {
      res.SetSnapComment("near");
      return true;
    }
    // The stored points must go, not just the label. SnapPoint asks HasBest after the loop, and a
    // leftover candidate would count as snapped and keep the constraint or grid fallback from
    // running.
    res.pnts.Reset();
    res.best.value = -1;
    res.SetSnapComment("");
    return false;
  }
  if (res.opt.snap && res.opt.snapRuler) {
    res.SetNearRulerSnap(*this, e);
    // The ruler may leave the point as it was, so the label follows what the result actually
    // became.
    res.SetSnapComment(res.IsGeomRulerSnap() ? "rul" : "near");
  } else {
    res.SetSnapComment("near");
  }
  return true;
}
