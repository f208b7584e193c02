#include "nurbs/edits/TerrainPatchNurbs.h"

#include <algorithm>
#include <cmath>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/WrapIndex.h"
#include "foundation/sorting/SortArray.h"
#include "foundation/system/BuildLimits.h"
#include "foundation/system/TrEvalClass.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/surfaces/SurfBasis.h"
#include "geometry/surfaces/SurfIterate.h"
#include "geometry/surfaces/Triangle.h"
#include "math/BBox.h"
#include "nurbs/edits/EditFnc.h"

namespace terrain_detail {

// The principal axis a direction runs along, -1 when it runs along none.
template <class T>
int PrincipalAxis(const Vec3<T>& d) {
  int axis = -1;
  for (int c = 0; c < 3; ++c) {
    if (d[c] == T(0)) continue;
    if (axis >= 0 || !std::isfinite(d[c])) return -1;
    axis = c;
  }
  return axis;
}

// The largest coordinate size of p, for a round-off margin.
template <class T>
T Scale(const Vec3<T>& p) {
  return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

// The Bezier points of the piece [t0, t1] of knot span s as weights of the span's degree + 1
// control points, w[m][j], by blossoming: point m is the blossom at t0 taken degree - m times
// and t1 m times. Each step is a convex combination, so the weights lie in [0, 1].
template <class T>
void PieceWeights(T (&w)[4][4], const BKnot<T>& k, int s, T t0, T t1) {
  const int p = k.degree;
  for (int m = 0; m <= p; ++m) {
    T d[4][4] = {};
    for (int j = 0; j <= p; ++j) d[j][j] = T(1);
    for (int r = 1; r <= p; ++r) {
      const T x = r <= p - m ? t0 : t1;
      for (int j = p; j >= r; --j) {
        const int i = s - p + j;
        const T den = k.items[i + p + 1 - r] - k.items[i];
        const T al = den > T(0) ? (x - k.items[i]) / den : T(0);
        for (int c = 0; c <= p; ++c) d[j][c] = (T(1) - al) * d[j - 1][c] + al * d[j][c];
      }
    }
    for (int c = 0; c <= p; ++c) w[m][c] = d[p][c];
  }
}

// No interior knot repeated more than the degree: the surface is whole across its spans, so a
// point at a span's end is the same from either side.
template <class T>
bool IsKnotWhole(const BKnot<T>& k) {
  for (int i = k.degree + 1, run = 1; i < k.count - k.degree - 1; ++i) {
    run = k.items[i] == k.items[i - 1] ? run + 1 : 1;
    if (i > k.degree + 1 && run > k.degree) return false;
  }
  return true;
}

// The parameter where the curve of the monotonic control values c reaches t, to the last bit:
// Newton steps kept inside a shrinking bracket, halving it when a step would leave it; the
// nearer end of the domain when t lies beyond it.
template <class T>
T SolveMonotone(const BKnot<T>& k, const DynamicArray<T>& c, T t) {
  const bool up = c.items[c.count - 1] >= c.items[0];
  SegBasisDer<T, 2> b;
  T x = T(0), dx = T(0);
  auto eval = [&](T u) {
    b.Alloc(k, u);
    x = dx = T(0);
    for (int j = 0; j < b.rows[0].count; ++j) {
      x += b.rows[0].values[j] * c.items[b.first + j];
      dx += b.rows[1].values[j] * c.items[b.first + j];
    }
    return up ? x < t : x > t;
  };
  T lo = k.items[k.degree], hi = k.items[k.count - k.degree - 1];
  if (!eval(lo)) return lo;
  if (eval(hi)) return hi;
  T u = lo + (hi - lo) / T(2);
  for (;;) {
    const bool below = eval(u);
    if (x == t) return u;
    (below ? lo : hi) = u;
    T next = lo;
    if (dx != T(0)) {
      next = u - (x - t) / dx;
      // A step below the last bit: u is the root.
      if (next == u) return u;
    }
    if (!(next > lo && next < hi)) next = lo + (hi - lo) / T(2);
    if (!(next > lo && next < hi)) return u;
    u = next;
  }
}

}  // namespace terrain_detail

template <class T>
TerrainProjPointsTR<T>::TerrainProjPointsTR(const GridSurface<T>& s, const Points<T>& p, const Vec3<T>& d,
                                            T t, TerrainFeet<T>& f)
    : surf(s), pnts(p), dir(d), tol(t), feet(f) {
  axis = terrain_detail::PrincipalAxis(dir);
  if (axis < 0 || s.knotU.degree < 1 || s.knotV.degree < 1) return;
  s.knotU.CalcSpanDivT(divU, s.knotU.degree, false);
  s.knotV.CalcSpanDivT(divV, s.knotV.degree, false);
  const int a = (axis + 1) % 3, b = (axis + 2) % 3, nV = std::max(divV.count - 1, 0);
  const int count = std::max(divU.count - 1, 0) * nV;
  AllocFlat();
  if (flatU >= 0) return;
  // A piece of a Bezier net lies within the box of its own Bezier points; a ray farther from
  // it than the search's reach finds nothing there.
  const bool hull = s.Type() == kElemBezierSurface && s.knotU.degree <= 3 && s.knotV.degree <= 3 &&
                    terrain_detail::IsKnotWhole(s.knotU) && terrain_detail::IsKnotWhole(s.knotV);
  T scale = T(0);
  if (hull)
    for (int i = 0; i < s.CountU(); ++i)
      for (int j = 0; j < s.CountV(); ++j) {
        Vec3<T> q;
        s.Cp(q, GP(i, j));
        scale = std::max(scale, terrain_detail::Scale(q));
      }
  pieces.Alloc(count, double(T(2) * tol + T(1e-9) * (T(1) + scale)), [&](int k, double* lo, double* hi) {
    if (!hull) return false;
    const int i = k / nV, j = k % nV, du = s.knotU.degree, dv = s.knotV.degree;
    const T u0 = divU.items[i], u1 = divU.items[i + 1], v0 = divV.items[j], v1 = divV.items[j + 1];
    const int su = s.knotU.FindSpan((u0 + u1) / T(2)), sv = s.knotV.FindSpan((v0 + v1) / T(2));
    if (su - du < 0 || sv - dv < 0 || su >= s.CountU() || sv >= s.CountV()) return false;
    T wu[4][4], wv[4][4];
    terrain_detail::PieceWeights(wu, s.knotU, su, u0, u1);
    terrain_detail::PieceWeights(wv, s.knotV, sv, v0, v1);
    Vec3<T> net[4][4];
    for (int r = 0; r <= du; ++r)
      for (int c = 0; c <= dv; ++c) s.Cp(net[r][c], GP(su - du + r, sv - dv + c));
    BBox<T> box;
    box.SetAccumStart();
    for (int mu = 0; mu <= du; ++mu)
      for (int mv = 0; mv <= dv; ++mv) {
        Vec3<T> at(0, 0, 0);
        for (int r = 0; r <= du; ++r)
          for (int c = 0; c <= dv; ++c) at = at + net[r][c] * (wu[mu][r] * wv[mv][c]);
        box.AddPnt(at);
      }
    lo[0] = double(box.min[a]);
    lo[1] = double(box.min[b]);
    hi[0] = double(box.max[a]);
    hi[1] = double(box.max[b]);
    return true;
  });
}

template <class T>
void TerrainProjPointsTR<T>::AllocFlat() {
  if (surf.Type() != kElemBezierSurface || surf.knotU.degree > 3 || surf.knotV.degree > 3) return;
  const DynamicGrid<PntP<T>>& g = static_cast<const BezierSurface<T>&>(surf).grid;
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  // cu moves with U only, cv with V only, and the seen axis not at all.
  auto runs = [&](int cu, int cv) {
    for (int i = 0; i < g.nU; ++i)
      for (int j = 0; j < g.nV; ++j) {
        const Vec3<T>& q = g[i][j].pos;
        if (q[axis] != g[0][0].pos[axis] || q[cu] != g[i][0].pos[cu] || q[cv] != g[0][j].pos[cv])
          return false;
      }
    return true;
  };
  auto monotone = [](const DynamicArray<T>& c) {
    bool up = true, down = true;
    for (int k = 1; k < c.count; ++k) {
      up = up && c.items[k] >= c.items[k - 1];
      down = down && c.items[k] <= c.items[k - 1];
    }
    return up || down;
  };
  const int cu = runs(a, b) ? a : runs(b, a) ? b : -1;
  if (cu < 0 || g.nU < 2 || g.nV < 2) return;
  const int cv = cu == a ? b : a;
  for (int i = 0; i < g.nU; ++i) rowU.Add(g[i][0].pos[cu], g.nU);
  for (int j = 0; j < g.nV; ++j) rowV.Add(g[0][j].pos[cv], g.nV);
  if (!monotone(rowU) || !monotone(rowV)) return;
  flatU = cu;
  flatV = cv;
}

template <class T>
bool TerrainProjPointsTR<T>::FlatFoot(SurFoot<T, Vec3<T>>& f, const BRay<T>& ray) const {
  const T u = terrain_detail::SolveMonotone(surf.knotU, rowU, ray.origin[flatU]);
  const T v = terrain_detail::SolveMonotone(surf.knotV, rowV, ray.origin[flatV]);
  Vec3<T> at;
  surf.CalcPnt(at, u, v);
  // As the search: a ray passing farther from the surface than tol has no foot.
  if (!(ray.Dist3D(at) <= tol)) return false;
  f.uv = Vec2<T>(u, v);
  f.pnt = at;
  f.dist = surfiterate::RayParam(ray, at);
  return true;
}

template <class T>
void TerrainProjPointsTR<T>::EvalTR(Interval1D part) {
  const int a = (axis + 1) % 3, b = (axis + 2) % 3, nV = std::max(divV.count - 1, 0);
  const BezierSurface<T>* bezier =
      surf.Type() == kElemBezierSurface ? static_cast<const BezierSurface<T>*>(&surf) : nullptr;
  for (int i = part.start; i < part.start + part.count; ++i) {
    SurFoot<T, Vec3<T>>& f = feet.items[i];
    f = SurFoot<T, Vec3<T>>();
    const Vec3<T>& p = pnts.Pos(i);
    const BRay<T> ray(p, dir);
    bool found = false;
    if (flatU >= 0) {
      found = FlatFoot(f, ray);
    } else if (axis < 0) {
      found = surf.IterateRay(f, ray, tol);
    } else {
      pieces.ForEach(double(p[a]), double(p[b]), [&](int k) {
        const Vec2<T> lo(divU.items[k / nV], divV.items[k % nV]),
            hi(divU.items[k / nV + 1], divV.items[k % nV + 1]);
        // The surface's own evaluation called directly: the same sums as through its slot.
        if (bezier)
          IterateSurfRayNearFnc(f, found, ray, *bezier, lo, hi, tol);
        else
          IterateSurfRayNearFnc(f, found, ray, surf, lo, hi, tol);
      });
    }
    // A miss keeps the sentinel distance: the foot then takes no part in the fit.
    if (found) f.pnt = p;
  }
}

template <class T>
TerrainProjObjectTR<T>::TerrainProjObjectTR(const DynamicArray<BRay<T>>& r, const Nurbs<T>& s, T t,
                                            TerrainFeet<T>& f)
    : rays(r), src(s), tol(t), feet(f) {
  for (int e = 0; e < src.elems.count; ++e) {
    const Element<T>* el = src.elems.items[e];
    if (el && el->Type() >= kElemTriangle && el->Type() <= kElemNurbsSurface) targets.Add(e, src.elems.count);
  }
  axis = rays.count > 0 ? terrain_detail::PrincipalAxis(rays.items[0].dir) : -1;
  for (int k = 1; k < rays.count && axis >= 0; ++k)
    if (!(rays.items[k].dir == rays.items[0].dir)) axis = -1;
  if (axis < 0) return;
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  // A face is met only where the ray passes within reach of its corners, seen along the ray.
  T scale = T(0);
  for (int k = 0; k < targets.count; ++k) {
    const Element<T>& el = *src.elems.items[targets.items[k]];
    if (el.Type() == kElemTriangle)
      for (int c = 0; c < 3; ++c)
        scale = std::max(scale, terrain_detail::Scale(static_cast<const Triangle<T>&>(el).P(c)));
    else if (el.Type() == kElemQuad)
      for (int c = 0; c < 4; ++c)
        scale = std::max(scale, terrain_detail::Scale(static_cast<const Quad<T>&>(el).P(c)));
  }
  faces.Alloc(targets.count, double(T(2) * tol + T(1e-9) * (T(1) + scale)),
              [&](int k, double* lo, double* hi) {
                const Element<T>& el = *src.elems.items[targets.items[k]];
                int n = 0;
                const Vec3<T>* corner[4] = {};
                if (el.Type() == kElemTriangle) {
                  const auto& tri = static_cast<const Triangle<T>&>(el);
                  for (n = 0; n < 3; ++n) corner[n] = &tri.P(n);
                } else if (el.Type() == kElemQuad) {
                  const auto& quad = static_cast<const Quad<T>&>(el);
                  for (n = 0; n < 4; ++n) corner[n] = &quad.P(n);
                }
                if (n == 0) return false;
                lo[0] = hi[0] = double((*corner[0])[a]);
                lo[1] = hi[1] = double((*corner[0])[b]);
                for (int c = 1; c < n; ++c) {
                  lo[0] = std::min(lo[0], double((*corner[c])[a]));
                  hi[0] = std::max(hi[0], double((*corner[c])[a]));
                  lo[1] = std::min(lo[1], double((*corner[c])[b]));
                  hi[1] = std::max(hi[1], double((*corner[c])[b]));
                }
                return true;
              });
}

template <class T>
void TerrainProjObjectTR<T>::EvalTR(Interval1D part) {
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  for (int i = part.start; i < part.start + part.count; ++i) {
    SurFoot<T, Vec3<T>>& f = feet.items[i];
    auto meet = [&](int k) {
      SurFoot<T, Vec3<T>> hit;
      const auto* el = static_cast<const Surface<T>*>(src.elems.items[targets.items[k]]);
      if (!el->IterateRay(hit, rays.items[i], tol)) return;
      if (hit.dist < f.dist) {
        f.dist = hit.dist;
        f.pnt = hit.pnt;
      }
    };
    if (axis < 0)
      for (int k = 0; k < targets.count; ++k) meet(k);
    else
      faces.ForEach(double(rays.items[i].origin[a]), double(rays.items[i].origin[b]), meet);
  }
}

template <class T>
int TerrainPatchNurbs<T>::CountOpt(const TerPatchOpt* opt, int tag) {
  const int n = OptTagInt(opt, tag, 3);
  return n < 2 ? 2 : n;
}

template <class T>
TerrainPatchNurbs<T>::TerrainPatchNurbs(const Nurbs<T>& source, e_PAxis axis, const TerPatchOpt& opt, T tolerance)
    : EditNurbs<T>(&source) {
  options = &opt;
  const int a = WrapIndex(int(axis), 8);
  if (a > 5) return;
  const bool objects = OptTagInt(&opt, TerPatchOpt::TAG_MODE, 1) != 0;
  BBox<T> box;
  if (objects)
    source.CalcBox(box);
  else
    source.CalcPntBox(box);
  if (!box.valid) return;
  for (int k = 0; k < 3; ++k)
    if (!(box.max[k] > box.min[k])) return;

  const int c = zpaxis[a], x = xpaxis[a], y = ypaxis[a];
  Vec3<T> dir(0, 0, 0);
  dir[c] = T(-zpsign[a]);
  const T level = a < 3 ? box.max[c] : box.min[c];
  Vec3<double> origin(0, 0, 0), spanU(0, 0, 0), spanV(0, 0, 0);
  origin[x] = (a == 2 || a == 3) ? box.max[x] : box.min[x];
  origin[y] = a == 4 ? box.max[y] : box.min[y];
  origin[c] = a < 3 ? box.min[c] : box.max[c];
  spanU[x] = xpsign[a] * (box.max[x] - box.min[x]);
  spanV[y] = ypsign[a] * (box.max[y] - box.min[y]);

  const int nU = CountOpt(&opt, TerPatchOpt::TAG_COUNT_U), nV = CountOpt(&opt, TerPatchOpt::TAG_COUNT_V);
  // The grid's points counted in double before any is made: counts typed past the budget.
  if (!FitsBuildBudget(double(nU) * nV)) {
    ResetResultFnc<T>(*this);
    return;
  }
  DynamicGrid<Vec3<double>> grid;
  DynamicGrid<int> ids;
  if (!grid.AllocScale(nU, nV, origin, spanU, spanV) || !ids.Alloc(nU, nV)) return;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) ids[i][j] = this->pnts.AddNewPoint(grid[i][j], nU * nV);
  auto* s = new BezierSurface<T>(this->pnts);
  if (!s->AllocGrid(ids)) {
    delete s;
    ResetResultFnc<T>(*this);
    return;
  }
  s->ClearPnt();
  this->pnts.pnts.Reset();
  s->AllocIso(1);

  if (objects)
    ProjectObjects(*s, c, level, dir, tolerance);
  else
    ProjectPoints(*s, dir, tolerance);
  Fit(*s, tolerance);
  s->RefreshNewPnt(this->pnts);
  s->RefreshBox();
  AddElemFnc<T>(*this, s, 1);
}

template <class T>
TerrainPatchNurbs<T>::~TerrainPatchNurbs() = default;

template <class T>
void TerrainPatchNurbs<T>::ProjectPoints(const BezierSurface<T>& s, const Vec3<T>& dir, T tolerance) {
  const Points<T>& from = this->src->pnts;
  feet.Reset();
  if (!feet.ReAlloc(from.pnts.count)) return;
  TerrainProjPointsTR<T> work(s, from, dir, tolerance, feet);
  TrEvalClass(work, -1);
}

template <class T>
void TerrainPatchNurbs<T>::ProjectObjects(BezierSurface<T>& s, int c, T level, const Vec3<T>& dir, T tolerance) {
  s.CalcIsoFP(feet);
  RandomizeArray(feet.items, feet.count);
  DynamicArray<BRay<T>> rays;
  if (!rays.ReAllocMem(feet.count)) return;
  for (int k = 0; k < feet.count; ++k) {
    SurFoot<T, Vec3<T>>& f = feet.items[k];
    f.dist = SurFootSentinel<T>();
    Vec3<T> o = f.pnt;
    o[c] = level;
    rays.Add(BRay<T>(o, dir), feet.count);
  }
  TerrainProjObjectTR<T> work(rays, *this->src, tolerance, feet);
  TrEvalClass(work, -1);
  // A foot under nothing keeps its flat target and takes part in the fit all the same.
  for (int k = 0; k < feet.count; ++k)
    if (!feet.items[k].IsFound()) feet.items[k].dist = T(0);
}

template <class T>
void TerrainPatchNurbs<T>::Fit(BezierSurface<T>& s, T tolerance) {
  int used = 0;
  for (int k = 0; k < feet.count; ++k) used += feet.items[k].IsFound() ? 1 : 0;
  if (used == 0) return;
  // The knots stay through the passes, so each foot's basis is evaluated once; a pass then
  // measures each foot's distance with the same sums that reposition it.
  DynamicArray<SurfBasis<T>> basis;
  if (!basis.ReAlloc(feet.count)) return;
  for (int k = 0; k < feet.count; ++k)
    if (feet.items[k].IsFound())
      basis.items[k].Alloc(s.knotU, s.knotV, feet.items[k].uv.x, feet.items[k].uv.y);
  for (passes = 1; passes <= kMaxPasses; ++passes) {
    T sum = T(0);
    for (int k = 0; k < feet.count; ++k)
      if (feet.items[k].IsFound()) sum += basis.items[k].CalcReposFP(s.grid, feet.items[k].pnt);
    meanDist = sum / T(used);
    if (meanDist < tolerance) break;
  }
  if (passes > kMaxPasses) passes = kMaxPasses;
}

template <class T>
void TerrainPatchNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const TerPatchOpt* opt = options.Obj();
  if (!opt) return;
  if (OptTagInt(opt, TerPatchOpt::TAG_SHOW_PNT, 0) != 0)
    for (int k = 0; k < feet.count; ++k)
      if (feet.items[k].IsFound()) vp.DRAW_PNT(feet.items[k].pnt, 2, 1);
  if (OptTagInt(opt, TerPatchOpt::TAG_SHOW_ISO, 0) != 0)
    for (int i = 0; i < this->elems.count; ++i) {
      const Element<T>* e = this->elems.items[i];
      if (e && (e->Type() == kElemBezierSurface || e->Type() == kElemNurbsSurface))
        static_cast<const GridSurface<T>*>(e)->DrawIso(vp, 1);
    }
}

template class TerrainProjPointsTR<double>;
template class TerrainProjObjectTR<double>;
template class TerrainPatchNurbs<double>;
