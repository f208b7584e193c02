// Grid surface queries: normals, centre, iso points and tangents, closest points, ray hits, the
// UV of a new point, snap candidates and the surface pick.
#include <cmath>
#include <limits>

#include "geometry/pick/Event.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/SurfIterate.h"

// This is the point at the middle of the parameter range, not the centre of mass or of the box.
template <class T>
void GridSurface<T>::CalcCenter(Vec3<T>& c) const {
  CalcPnt(c, (UMin() + UMax()) / T(2), (VMin() + VMax()) / T(2));
}

template <class T>
bool GridSurface<T>::CalcPntNorm(Vec3<T>& n, const PntTopo& p) const {
  // Iso parameters exist only once built; a point outside them has no normal to give.
  if (p.u < 0 || p.u >= isoU.count || p.v < 0 || p.v >= isoV.count) return false;
  BRay<T> r;
  const bool ok = CalcRayNorm(r, isoU.items[p.u], isoV.items[p.v]);
  // The direction is copied even when the normal failed, so n means something only if the result
  // is true.
  n = r.dir;
  return ok;
}

// One normal, taken at the middle of the parameter range, stands for the whole surface. As in
// CalcPntNorm, n is overwritten on failure too.
template <class T>
bool GridSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
  BRay<T> r;
  const bool ok = CalcRayNorm(r, (UMin() + UMax()) / T(2), (VMin() + VMax()) / T(2));
  n = r.dir;
  return ok;
}

// Uses the first two control points along U, not the surface, so it needs at least two of them. If
// they coincide there is no direction, and the outcome of Normalize is handed on as the result.
template <class T>
bool GridSurface<T>::CalcSurfRayI(BRay<T>& r) const {
  if (CountU() < 2 || CountV() < 1) return false;
  Vec3<T> a, b;
  Cp(a, GP(0, 0));
  Cp(b, GP(1, 0));
  r.origin = a;
  r.dir = b - a;
  return r.dir.Normalize();
}

template <class T>
void GridSurface<T>::CalcIsoPnt(Vec3<T>& p, const PntTopo& t) const {
  // The remainder brings an index one past the end of a closed direction back to the start: t.u
  // equal to DU() gives iso value 0. Negative indices are not wrapped.
  CalcPnt(p, isoU.items[t.u % DU()], isoV.items[t.v % DV()]);
}

template <class T>
BRay<T> GridSurface<T>::CalcIsoEdgTan(const PntTopo& t) const {
  BRay<T> du, dv, out;
  if (t.edg < 0 || t.edg > 3) return out;
  CalcDer(du, dv, isoU.items[t.u], isoV.items[t.v]);
  // Edges 2 and 3 reverse the derivative, so that the tangents of the four edges run round the
  // parameter square in one sense. The iso indices are used unchecked.
  switch (t.edg) {
    case 0:
      return du;
    case 1:
      return dv;
    case 2:
      return BRay<T>(du.origin, -du.dir);
    default:
      return BRay<T>(dv.origin, -dv.dir);
  }
}

// Fills out with u running fastest, so the foot of (i, j) is at j * isoU.count + i. With four u
// values, (1, 2) is at index 9. If the memory cannot be had, out stays empty.
template <class T>
void GridSurface<T>::CalcIsoFP(DynamicArray<SurFoot<T, Vec3<T>>>& out) const {
  out.Reset();
  const int n = isoU.count * isoV.count;
  if (!out.ReAllocMem(n)) return;
  for (int j = 0; j < isoV.count; ++j)
    for (int i = 0; i < isoU.count; ++i) {
      SurFoot<T, Vec3<T>> f;
      f.uv = Vec2<T>(isoU.items[i], isoV.items[j]);
      CalcPnt(f.pnt, f.uv.x, f.uv.y);
      out.Add(f, n);
    }
}

template <class T>
bool GridSurface<T>::IteratePnt(SurFoot<T, Vec3<T>>& f, const Vec3<T>& p, const Range<T>& r) const {
  // The sentinel is larger than a usable distance and also marks that no cell gave a foot, which
  // the return value tests.
  f.dist = SurFootSentinel<T>();
  if (isoU.count < 2) return false;
  for (int i = 1; i < isoU.count; ++i)
    for (int j = 1; j < isoV.count; ++j) {
      SurFoot<T, Vec3<T>> foot;
      const Vec2<T> lo(isoU.items[i - 1], isoV.items[j - 1]), hi(isoU.items[i], isoV.items[j]);
      // Each iso cell is searched by itself and the nearest foot kept. On equal distances the
      // earlier cell wins.
      if (IterateSurfPntFnc(foot, p, *this, lo, hi, r) && foot.dist < f.dist) f = foot;
    }
  return f.dist != SurFootSentinel<T>();
}


template <class T>
bool GridSurface<T>::IterateRay(SurFoot<T, Vec3<T>>& f, const BRay<T>& ray, T tol) const {
  if (knotU.degree < 1 || knotV.degree < 1) return false;
  // The parameter buffers are shared by both IterateRay overloads and refilled on each call, so
  // their contents must not be relied on across calls.
  DynamicArray<T>& tu = KnotTUBuffM();
  DynamicArray<T>& tv = KnotTVBuffM();
  knotU.CalcSpanDivT(tu, knotU.degree, false);
  knotV.CalcSpanDivT(tv, knotV.degree, false);
  bool found = false;
  for (int i = 1; i < tu.count; ++i)
    for (int j = 1; j < tv.count; ++j)
      IterateSurfRayNearFnc(f, found, ray, *this, Vec2<T>(tu.items[i - 1], tv.items[j - 1]),
                            Vec2<T>(tu.items[i], tv.items[j]), tol);
  return found;
}

// Adds one hit per successful cell to out without clearing it first. The result is therefore also
// true when out already held hits and this ray added none.
template <class T>
bool GridSurface<T>::IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>& out, const BRay<T>& ray, T tol) const {
  if (knotU.degree < 1 || knotV.degree < 1) return out.count > 0;
  DynamicArray<T>& tu = KnotTUBuffM();
  DynamicArray<T>& tv = KnotTVBuffM();
  knotU.CalcSpanDivT(tu, knotU.degree, false);
  knotV.CalcSpanDivT(tv, knotV.degree, false);
  for (int i = 1; i < tu.count; ++i)
    for (int j = 1; j < tv.count; ++j) {
      SurFoot<T, Vec3<T>> foot;
      const Vec2<T> lo(tu.items[i - 1], tv.items[j - 1]), hi(tu.items[i], tv.items[j]);
      if (IterateSurfRayFnc(foot, ray, *this, lo, hi, tol)) out.Add(foot, 4);
    }
  return out.count > 0;
}

// Finds the foot of p on the surface, takes the texture coordinates of the four control points of
// its iso cell and blends them by distance. Any failure returns uvMap with coordinates (0, 0),
// which a caller cannot tell from a real (0, 0).
template <class T>
PntUv<T> GridSurface<T>::CalcNewPntUv(const Vec3<T>& p, int uvMap) const {
  PntUv<T> none;
  none.uvMapI = uvMap;
  none.uv = Vec2<T>(0, 0);
  thread_local SurFoot<T, Vec3<T>> s_foot;
  Range<T> all;
  all.min = std::numeric_limits<T>::lowest();
  all.max = std::numeric_limits<T>::max();
  if (!pnts || !IteratePnt(s_foot, p, all)) return none;
  const int i = BKnot<T>::CalcIsoSpan(isoU, s_foot.uv.x), j = BKnot<T>::CalcIsoSpan(isoV, s_foot.uv.y);
  // A foot in no iso interval (past the last value) has no four control points around it.
  if (i < 0 || j < 0 || i + 1 >= CountU() || j + 1 >= CountV()) return none;
  PntUv<T> c[4];
  // The corner order is (i, j), (i, j+1), (i+1, j), (i+1, j+1). The blend weights at the end
  // depend on it.
  const int gi[4] = {i, i, i + 1, i + 1}, gj[4] = {j, j + 1, j, j + 1};
  for (int k = 0; k < 4; ++k) {
    c[k] = pnts->FindP_Pnt_Uv(GridPC(gi[k], gj[k]), uvMap);
    if (c[k].uvMapI < 0) return none;
  }
  T ua = isoU.items[i], ub = isoU.items[i + 1], va = isoV.items[j], vb = isoV.items[j + 1];
  // Across the seam of a closed direction the lower bound is moved down one period: with range 0
  // to 1, 0.9 and 0.1 become -0.1 and 0.1.
  if (ua > ub) ua -= UMax() - UMin();
  if (va > vb) va -= VMax() - VMin();
  const T u = s_foot.uv.x, v = s_foot.uv.y;
  Vec3<T> A, B, C, D;
  CalcPnt(A, ua, v);
  CalcPnt(B, ub, v);
  CalcPnt(C, u, va);
  CalcPnt(D, u, vb);
  // At a collapsed edge both distances vanish: the middle stands in for 0 / 0.
  auto frac = [&](const Vec3<T>& a, const Vec3<T>& b) {
    const T da = (a - p).Length(), den = (b - p).Length() + da;
    return den > T(0) ? da / den : T(0.5);
  };
  // The share is measured by distance to the cell's sides in space, not by parameter. If p is 1
  // from A and 3 from B, su is 0.25; with sv = 0.5 the weights are 0.375, 0.375, 0.125 and 0.125,
  // which add up to 1.
  const T su = frac(A, B), sv = frac(C, D);
  PntUv<T> out;
  out.uvMapI = uvMap;
  out.uv = c[0].uv * ((T(1) - su) * (T(1) - sv)) + c[1].uv * ((T(1) - su) * sv) + c[2].uv * (su * (T(1) - sv)) +
           c[3].uv * (su * sv);
  return out;
}

// Tries targets from the most to the least specific: control points, then edges, then the surface.
// A hit at one stage ends the search before the next, so a control point is not hidden by the edge
// it lies on.
template <class T>
void GridSurface<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elemIndex,
                              T tol) const {
  if (CountU() <= 0 || CountV() <= 0) return;
  const int step = Count();
  auto add = [&](GeomPick<T>* pick, const Vec3<T>& p, const Vec3<T>& n) {
    Vec2<T> vpt;
    ev.CalcPntVpt(vpt, p);
    out.AddOwned(ev.CalcGeomEventPick(pick, mask, p, vpt, n), step);
  };
  const T U = GeomPick<T>::UNSET;
  const T edgUnset = std::numeric_limits<T>::max();
  bool found = false;
  if (mask & kSnapSurfCP) {
    PntTopo t{elemIndex, -1, 0, 0, 0, 0, 0};
    do {
      const int id = this->Pnt(t);
      // The stored point is preferred; a reference without a valid id falls back to the position
      // held in the net.
      const Vec3<T> p = id >= 0 && id < pnts->Count() ? pnts->Pos(id) : this->PC(t).CalcCp();
      Vec2<T> vpt;
      ev.CalcPntVpt(vpt, p);
      // Control points are compared in viewport coordinates, squared to spare the root.
      if ((vpt - ev.EventVpt()).LengthSq() <= tol * tol) {
        GSurPick<T>* g = new GSurPick<T>();
        g->item = elemIndex;
        g->ih = -1;
        g->edg = -1;
        g->edgPnt = -1;
        g->edgT = edgUnset;
        g->cp = Vec2<int32_t>(t.u, t.v);
        g->footUV = Vec2<T>(U, U);
        add(g, p, Vec3<T>());
        found = true;
      }
    } while (IterElemLpEdgPnt(t));
  }
  if (found) return;
  const e_PAxis axis = ev.PAxis();
  const bool freeView = axis == 6 || axis == 7;
  if (mask & kSnapSurfEdg) {
    for (int k = 0; k < 4; ++k) {
      const BaseSegment<T>* s = EdgAt(k);
      if (!s || IsEdgNone(EdgTopo{-1, 0, k, -1})) continue;
      SegCut<T> cut;
      if (freeView) {
        // The tolerance must become a scene distance for the ray test, and the middle of the
        // edge's box is the place where it is measured.
        const Vec3<T> centre = (s->box.min + s->box.max) * T(0.5);
        s->IterateRay(cut, ev.EventRay(), ev.CalcScenePointThresh(tol, centre), T(0));
      } else {
        s->IteratePntAxis(cut, ev.EventRay().origin, axis, tol, T(0));
      }
      if (!cut.IsPnt()) continue;
      T u = T(0), v = T(0);
      CalcEdgTtUV(u, v, k, cut.t);
      BRay<T> r;
      CalcRayNorm(r, u, v);
      add(new ESurPick<T>(elemIndex, 0, k, -1, cut.t), cut.Pnt(), r.dir);
      found = true;
    }
  }
  // Surface hits need a real viewing ray, so the axis views stop at control points and edges.
  if (found || !(mask & (kSnapSurf | kSnapGSurf)) || !freeView) return;
  DynamicArray<SurFoot<T, Vec3<T>>> hits;
  IterateRay(hits, ev.EventRay(), T(1e-10));
  for (int k = 0; k < hits.count; ++k) {
    const SurFoot<T, Vec3<T>>& h = hits.items[k];
    BRay<T> r;
    CalcRayNorm(r, h.uv.x, h.uv.y);
    // Each hit becomes a pick of its own, so a ray through a folded surface can offer several.
    GSurPick<T>* g = new GSurPick<T>(elemIndex, h.uv);
    g->ih = -1;
    g->edgT = edgUnset;
    add(g, h.pnt, r.dir);
  }
}

// The -1 values and the largest T mean no loop, edge, point or parameter: the pick names the
// surface as a whole. The caller owns the new object.
template <class T>
GeomPick<T>* GridSurface<T>::CalcSurfPick(int item) const {
  return new ESurPick<T>(item, -1, -1, -1, std::numeric_limits<T>::max());
}

// The two IterateRay lines differ only in the first parameter, and both overloads must be listed
// to be linkable.
#define KELBO_GRID_QUERY(T)                                                                                          \
  template void GridSurface<T>::CalcCenter(Vec3<T>&) const;                                                          \
  template bool GridSurface<T>::CalcPntNorm(Vec3<T>&, const PntTopo&) const;                                         \
  template bool GridSurface<T>::CalcSurfNorm(Vec3<T>&) const;                                                        \
  template bool GridSurface<T>::CalcSurfRayI(BRay<T>&) const;                                                        \
  template void GridSurface<T>::CalcIsoPnt(Vec3<T>&, const PntTopo&) const;                                          \
  template BRay<T> GridSurface<T>::CalcIsoEdgTan(const PntTopo&) const;                                              \
  template void GridSurface<T>::CalcIsoFP(DynamicArray<SurFoot<T, Vec3<T>>>&) const;                                 \
  template bool GridSurface<T>::IteratePnt(SurFoot<T, Vec3<T>>&, const Vec3<T>&, const Range<T>&) const;            \
  template bool GridSurface<T>::IterateRay(SurFoot<T, Vec3<T>>&, const BRay<T>&, T) const;                          \
  template bool GridSurface<T>::IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>&, const BRay<T>&, T) const;            \
  template PntUv<T> GridSurface<T>::CalcNewPntUv(const Vec3<T>&, int) const;                                         \
  template void GridSurface<T>::CalcSnap(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, T) const;      \
  template GeomPick<T>* GridSurface<T>::CalcSurfPick(int) const;

KELBO_GRID_QUERY(double)
KELBO_GRID_QUERY(float)
