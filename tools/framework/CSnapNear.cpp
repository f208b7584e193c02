// Which points of one candidate element lie within the snap distance of the mouse, offered to
// the snap result with a store per kind of point (-1 skip, 0 test, 1 store, 2 mark).

#include <cmath>

#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurFoot.h"
#include "math/CalcSurfNormFnc.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/Pol.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "view/Viewport.h"

namespace {


// The iso-line count and clamping of one knot vector.
int IsoCount(const BKnot<double>& k, bool& unclamped) {
  // Reading items[q] needs more than q knots, so shorter vectors and degree 0 give no lines. With
  // 8 knots of degree 3 the count is 8 - 1 - 3 = 4 when clamped and 8 - 1 - 6 = 1 when unclamped.
  const int q = k.degree;
  if (q < 1 || k.count <= q) {
    unclamped = false;
    return 0;
  }
  unclamped = k.items[0] != k.items[q];
  const int m = unclamped ? k.count - 1 - 2 * q : k.count - 1 - q;
  return m > 0 ? m : 0;
}

// Where the ray from a along d meets the plane (L's first point, n) when that lies on L's outline
// within a hundredth of a pixel: the crossing test leaves such a point to one face or the other,
// while a press on the edge two faces share lies on both.
bool IsHitOnOutline(Vec3<double>& hit, const Pol& L, const Vec3<double>& a, const Vec3<double>& d,
                    const Vec3<double>& n, const BEvent& e) {
  Vec3<double> q;
  if (!BRay<double>(a, d).IntersectRayPlane(q, L.Pos(0), n)) return false;
  // The tolerance is worked out at q itself, and hit is written only on success, so a failed call
  // leaves the caller's hit alone.
  const double tol = e.CalcScenePointThresh(0.01 * e.PixSize(), q);
  const int count = L.points.count;
  // The modulo closes the outline: with 4 points, i = 3 tests the edge from point 3 back to point
  // 0.
  for (int i = 0; i < count; ++i)
    if (DistPntEdg(q, L.Pos(i), L.Pos((i + 1) % count)) <= tol) {
      hit = q;
      return true;
    }
  return false;
}

}  // namespace

void CSnap::FaceSide(const BEvent& e, const Index& x, const Surf& f) {
  // A negative or out-of-range index finds no entry and nothing is set. The normal is read from
  // the entry's stored pick, so callers attach the surface geometry with SetGeomSnapSurf before
  // calling this.
  const SnapPnt* s = x.value >= 0 && x.value < res.pnts.count ? res.pnts.items[x.value] : nullptr;
  BRay<double> r;
  if (s && s->pick.object && f.CalcPntNorm(r, *s->pick.object)) res.SetFaceSide(e, x, r.dir);
}

bool CSnap::NearSeg(const BEvent& e, BaseSegment<double>& g, SegCut<double>& cut) const {
  const e_PAxis a = e.PAxis();
  const int pix = res.opt.snapThresholdPix;
  if (IsPersp(a)) {
    // The bubble is refilled only when it is not already held for axis 6, which is why g is not
    // const. Its centre gives one perspective threshold for the whole segment; a parallel view
    // needs just pixels times pixel size.
    if (g.bubble.axis != 6) g.bubble.SetBox(g.box, 6);
    g.IterateRay(cut, e.EventRay(), e.CalcSnapThreshPersp(pix, g.bubble.centre), 0);
  } else {
    g.IteratePntAxis(cut, e.CalcSnapOut(), a, pix * e.PixSize(), 0);
  }
  // The cut itself tells whether a foot was found: it needs a point and a distance moved off the
  // maximum. Callers may dereference cut.pnt only after true.
  return cut.pnt.object && cut.dist != std::numeric_limits<double>::max();
}

bool CSnap::IsCurveNear(const BEvent& e, int k, e_SnapStore pnt, e_SnapStore near) {
  // curCands and segCands run in step: entry k of one names the curve, entry k of the other lists
  // its candidate segments.
  if (k < 0 || k >= curCands.count || k >= segCands.count) return false;
  const int ci = curCands.items[k];
  Cur& C = *curs.curves.items[ci];
  const DynamicArray<int>& S = *segCands.items[k];
  bool any = false;
  for (int n = 0; n < S.count; ++n) {
    const int s = S.items[n];
    BaseSegment<double>& G = *C.segs.items[s];
    // Kept per segment: an accepted control point suppresses the nearest-point test of its own
    // segment, while the other segments are still tested.
    bool cpAccepted = false;
    if (pnt != -1) {
      const int count = G.Count();
      for (int i = 0; i < count; ++i) {
        Vec3<double> p;
        G.CalcCP(p, i);
        const Index x = res.AddSnapPoint(e, p, pnt, nullptr);
        if (!Accepted(x)) continue;
        cpAccepted = any = true;
        // Without a store entry there is nothing to attach geometry to, yet the point still counts
        // as accepted.
        if (x.value < 0) continue;
        // A control point that is not a curve end carries no parameter.
        double t = GeomPick<double>::UNSET;
        if (!G.closed && i == 0) t = G.StartT();
        if (!G.closed && i == count - 1) t = G.EndT();
        res.SetGeomSnapCur(x, ci, s, i, t);
      }
    }
    if (near == -1 || cpAccepted) continue;
    SegCut<double> cut;
    if (!NearSeg(e, G, cut)) continue;
    const Index x = res.AddSnapPoint(e, *cut.pnt.object, near, nullptr);
    if (Accepted(x)) any = true;
    res.SetGeomSnapCur(x, ci, s, -1, cut.t);
  }
  return any;
}

// Tries corners, then edges, then the face, and returns at the first kind with an accepted point,
// so a corner near the mouse wins over the edge it ends. Within a kind all points are offered
// before returning.
bool CSnap::IsPolNear(const BEvent& e, int k, e_SnapStore pnt, e_SnapStore edge, e_SnapStore face) {
  if (k < 0 || k >= polCands.count) return false;
  const int pi = polCands.items[k];
  Pol& L = *polys.pols.items[pi];
  const int n = L.points.count;
  if (n < 2) return false;
  const e_PAxis a = e.PAxis();
  const bool persp = IsPersp(a);
  const Vec3<double> P = e.CalcSnapOut();
  const Vec3<double>& d = e.EventRay().dir;
  if (pnt != -1) {
    bool any = false;
    for (int i = 0; i < n; ++i) {
      const Index x = res.AddSnapPoint(e, L.Pos(i), pnt, nullptr);
      if (Accepted(x)) any = true;
      res.SetGeomSnapPol(x, pi, i, GeomPick<double>::UNSET);
    }
    if (any) return true;
  }
  if (edge != -1) {
    bool any = false;
    const Vec3<double> Z = e.view ? e.view->CSysC().K : Vec3<double>(0, 0, 1);
    const double zd = Z.Dot(d);
    for (int i = 0; i < n; ++i) {
      const Vec3<double>& A = L.Pos(i);
      const Vec3<double>& B = L.Pos((i + 1) % n);
      Vec3<double> foot;
      double u;
      if (!persp) {
        u = ProjectionPntToEdgAxis(foot, P, A, B, a);
      } else {
        // Both ends along the line of sight onto the plane of the mouse, then the foot there.
        const Vec3<double> A1 = zd != 0 ? A + d * (Z.Dot(P - A) / zd) : A;
        // Example with Z = (0, 0, 1), d = (0, 0, -1), P.z = 5 and B.z = 2: the factor is 3 / -1 =
        // -3, and B + d * -3 has z = 5, the plane of the mouse. A sight line parallel to that
        // plane gives zd = 0 and leaves the ends where they are.
        const Vec3<double> B1 = zd != 0 ? B + d * (Z.Dot(P - B) / zd) : B;
        const Vec3<double> ab = B1 - A1;
        const double ll = ab.LengthSq();
        // An edge seen end-on shrinks to a point here, and u = 0 then avoids a division by zero.
        u = ll > 0 ? ab.Dot(P - A1) / ll : 0;
        u = u < 0 ? 0 : (u > 1 ? 1 : u);
        // Shifting along d keeps ratios on the edge, so the u found on the shifted ends is applied
        // to the real ones and foot lies on the edge in space.
        foot = A + (B - A) * u;
      }
      const Index x = res.AddSnapPoint(e, foot, edge, nullptr);
      if (Accepted(x)) any = true;
      res.SetGeomSnapPol(x, pi, i, u);
    }
    if (any) return true;
  }
  if (face != -1 && persp) {
    // This n is the face normal and hides the point count n above. If no normal can be computed,
    // the outline test and the face side are both skipped, but a plain crossing still counts.
    Vec3<double> hit, n;
    const bool normal = CalcPolNormFnc(*L.pnts, L.points, n);
    if (L.IntersectPolygonAxis(hit, P, d, 1e-10) || (normal && IsHitOnOutline(hit, L, P, d, n, e))) {
      const Index x = res.AddSnapPoint(e, hit, face, nullptr);
      res.SetGeomSnapPol(x, pi, hit);
      if (normal) res.SetFaceSide(e, x, n);
      return Accepted(x);
    }
  }
  return false;
}

bool CSnap::IsSurfNear(const BEvent& e, int k, e_SnapStore pnt, e_SnapStore edge, e_SnapStore iso,
                       e_SnapStore face) {
  // surfCands and edgCands share the index k; E holds one list of edge indices per boundary h. The
  // kinds are tried as points, edges, iso lines, face, and the first of them with an accepted
  // point ends the call.
  if (k < 0 || k >= surfCands.count || k >= edgCands.count) return false;
  const int si = surfCands.items[k];
  Surf& F = *polys.surfs.items[si];
  const Container<DynamicArray<int>>& E = *edgCands.items[k];
  const e_PAxis a = e.PAxis();
  const bool persp = IsPersp(a);
  const int pix = res.opt.snapThresholdPix;
  const double r = pix * e.PixSize();
  const Vec3<double> P = e.CalcSnapOut();
  // Null for a missing edge, one that fails IsEdgOuterNotSing or one that is a singular point, so
  // the point and edge loops skip the same edges.
  auto qualifying = [&](int h, int j) -> BaseSegment<double>* {
    if (h >= F.IhCount() || j >= F[h].count) return nullptr;
    BaseSegment<double>* g = F[h].items[j];
    return g && F.IsEdgOuterNotSing(h, j) && !g->IsSingularPnt() ? g : nullptr;
  };
  NurbsSurface<double>* ns = F.IsNSurf() ? static_cast<NSurf&>(F).surf.object : nullptr;

  if (pnt != -1) {
    bool any = false;
    if (F.IsFSurf()) {
      for (int h = 0; h < E.count; ++h) {
        for (int n = 0; n < E.items[h]->count; ++n) {
          const int j = E.items[h]->items[n];
          BaseSegment<double>* g = qualifying(h, j);
          if (!g) continue;
          for (int i = 0; i < g->Count(); ++i) {
            Vec3<double> p;
            g->CalcCP(p, i);
            const Index x = res.AddSnapPoint(e, p, pnt, nullptr);
            if (Accepted(x)) any = true;
            res.SetGeomSnapSurf(x, si, h, j, i);
            // The break leaves only the innermost loop: the remaining points of this edge are
            // dropped, and the next edge goes on.
            if (x.value == -2) break;
          }
        }
      }
    } else if (ns) {
      for (int u = 0; u < ns->CountU(); ++u) {
        for (int v = 0; v < ns->CountV(); ++v) {
          const Index x = res.AddSnapPoint(e, ns->GridPC(u, v).CalcCp(), pnt, nullptr);
          if (Accepted(x)) any = true;
          res.SetGeomSnapSurfCP(x, si, u, v);
          if (x.value == -2) break;
        }
      }
    }
    if (any) return true;
  }
  if (edge != -1) {
    bool any = false;
    for (int h = 0; h < E.count; ++h) {
      for (int n = 0; n < E.items[h]->count; ++n) {
        const int j = E.items[h]->items[n];
        BaseSegment<double>* g = qualifying(h, j);
        if (!g) continue;
        SegCut<double> cut;
        if (!NearSeg(e, *g, cut)) continue;
        const Index x = res.AddSnapPoint(e, *cut.pnt.object, edge, nullptr);
        if (Accepted(x)) any = true;
        res.SetGeomSnapSurf(x, si, h, j, cut.t);
        if (x.value == -2) break;
      }
    }
    if (any) return true;
  }
  if (iso != -1 && ns) {
    bool any = false;
    Vec3<double> c;
    if (persp) c = F.BubbleDEFER(6).centre;
    const double tp = persp ? e.CalcSnapThreshPersp(pix, c) : r;
    for (int dirU = 1; dirU >= 0; --dirU) {
      // ka supplies the fixed parameter of each line and kb the spans searched along it; the
      // second round swaps them.
      const BKnot<double>& ka = dirU ? ns->knotU : ns->knotV;
      const BKnot<double>& kb = dirU ? ns->knotV : ns->knotU;
      bool ua = false, ub = false;
      const int m = IsoCount(ka, ua);
      IsoCount(kb, ub);
      if (kb.degree < 1 || kb.count <= 2 * kb.degree) continue;
      DynamicArray<double> spans;
      kb.IterateIsoT(spans, 1, ub, false);
      for (int i = 0; i < m; ++i) {
        const double t = ka.IsoT(i, ua);
        // Each pair of neighbouring span parameters is searched on its own and the nearest foot is
        // kept, so an iso line offers at most one point.
        SegCut<double> best;
        for (int s = 1; s < spans.count; ++s) {
          SegCut<double> cut;
          const double t0 = spans.items[s - 1], t1 = spans.items[s];
          bool ok;
          if (dirU)
            ok = persp ? ns->IterateFootPntIsoU(cut, e.EventRay(), t0, t1, t, tp)
                       : ns->IterateFootPntAxisIsoU(cut, P, a, t0, t1, t, tp);
          else
            ok = persp ? ns->IterateFootPntIsoV(cut, e.EventRay(), t0, t1, t, tp)
                       : ns->IterateFootPntAxisIsoV(cut, P, a, t0, t1, t, tp);
          if (ok && cut.pnt.object && cut.dist < best.dist) best = cut;
        }
        if (!best.pnt.object) continue;
        const Index x = res.AddSnapPoint(e, *best.pnt.object, iso, nullptr);
        if (Accepted(x)) any = true;
        // Both calls pass the u parameter before v: on a U line t is u and the foot's parameter is
        // v, on a V line the reverse.
        if (dirU)
          res.SetGeomSnapSurfIsoU(x, si, i, t, best.t);
        else
          res.SetGeomSnapSurfIsoV(x, si, i, best.t, t);
        if (x.value == -2) break;
      }
    }
    if (any) return true;
  }
  // Faces are tested in perspective only; a parallel view falls through to false.
  if (face != -1 && persp) {
    if (F.IsFSurf()) {
      CSys<double> cs;
      if (!F.CalcCSys(cs)) return false;
      Vec3<double> hit;
      cs.IntersectEventCSys(hit, e.EventRay());
      if (!static_cast<FSurf&>(F).IsPntInsideFSurf(hit, SnapRes::MainAxis(cs.K), 1e-10)) return false;
      const Index x = res.AddSnapPoint(e, hit, face, nullptr);
      res.SetGeomSnapSurf(x, si, hit);
      FaceSide(e, x, F);
      return Accepted(x);
    }
    if (ns) {
      SurFoot<double, Vec3<double>> foot;
      // Only where the ray meets the surface, not where it merely passes near.
      if (!ns->IterateRay(foot, e.EventRay(), 1e-10)) return false;
      const Index x = res.AddSnapPoint(e, foot.pnt, face, nullptr);
      res.SetGeomSnapSurf(x, si, foot.uv);
      FaceSide(e, x, F);
      return Accepted(x);
    }
  }
  return false;
}

bool CSnap::IsVolObjNear(BEvent& e) {
  const e_PAxis a = e.PAxis();
  const bool persp = IsPersp(a);
  const double r = res.opt.snapThresholdPix * e.PixSize();
  const Vec3<double> P = e.CalcSnapOut();
  const Vec3<double>& d = e.EventRay().dir;
  bool any = false;
  for (int v = 0; v < volumes.objects.count && v < volumes.trees.count; ++v) {
    Polys* obj = volumes.objects.items[v];
    BBtree<Pol>* tree = volumes.trees.items[v];
    if (!obj || !tree) continue;
    // The tree gives candidates only. In perspective each is tested by the ray crossing its
    // polygon, in a parallel view by the nearest point on each of its edges.
    DynamicArray<int> list;
    if (persp)
      tree->CalculatePerspectiveEvent(list, e.EventRay(), e.CamPnt(), r);
    else
      tree->CalculateOrthoEvent(list, e.EventRay(), a, r);
    for (int n = 0; n < list.count; ++n) {
      const int f = list.items[n];
      if (f < 0 || f >= obj->pols.count || !obj->pols.items[f]) continue;
      Pol& pol = *obj->pols.items[f];
      const int np = pol.points.count;
      if (persp) {
        Vec3<double> hit;
        if (!pol.IntersectPolygonAxis(hit, P, d, r)) continue;
        if (res.SetGeomSnapObj(res.AddSnapPoint(e, hit, 1, nullptr), f, hit, v)) any = true;
        continue;
      }
      for (int i = 0; i < np; ++i) {
        Vec3<double> foot;
        const double u = ProjectionPntToEdgAxis(foot, P, pol.Pos(i), pol.Pos((i + 1) % np), a);
        if (res.SetGeomSnapObj(res.AddSnapPoint(e, foot, 1, nullptr), f, i, u, v)) any = true;
      }
    }
  }
  return any;
}
