/*
 * Builds the point, polygon, influence and boundary-line arrays that the polygon handler draws
 * from and hands to the host. AllocNSurf samples a surface into a grid with U running fastest,
 * joins the samples into quads and blends each point between the corners of its span. AllocFSurf
 * samples the bounding curves, joins the holes to the outline, triangulates the resulting loop and
 * takes influences from the segment each point came from. Both expect an empty mesh, since
 * influences are matched to points by position from 0. An early return leaves in place what was
 * built so far.
 */
#include "nurbs/host/NurbsFreeze.h"

#include <cmath>
#include <limits>

#include "geometry/IhToLwPolFnc.h"
#include "geometry/Polygon2D.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/SegSample.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/repair/TriplePolygon.h"

template <class T>
NurbsFreeze<T>::~NurbsFreeze() = default;

namespace {

// Looks at the start of the vector only: with degree 2, knots 0 0 0 1 1 1 count as clamped and 0 1
// 2 3 4 5 do not.
template <class T>
bool IsClamped(const BKnot<T>& k) {
  return k.count > k.degree && k.items[0] == k.items[k.degree];
}

// Running chord lengths of n + 1 points, divided by their total; uniform steps where the total
// vanishes (a collapsed row at a pole), so no weight divides zero by zero.
template <class T, class At>
void ChordFractions(T* out, int n, At at) {
  out[0] = T(0);
  // Chords of 1 and 3 run up to 0, 1, 4 and come out as 0, 0.25, 1. The last step divides by n, so
  // n must be at least 1.
  for (int k = 1; k <= n; ++k) out[k] = out[k - 1] + (at(k) - at(k - 1)).Length();
  const T total = out[n];
  for (int k = 0; k <= n; ++k)
    out[k] = total > std::numeric_limits<T>::epsilon() ? out[k] / total : T(k) / T(n);
}

}  // namespace

template <class T>
void NurbsFreeze<T>::AllocNSurf(const NurbsSurface<T>& surface, int divisions, bool flag, bool influence) {
  (void)flag;
  const Vec2<int> n = surface.EvalIsoPntsNorms(pnts, &norms, divisions, false);
  const int nu = n.x, nv = n.y;
  // Fewer than two samples in a direction make no quad; polSize stays 0, which the handler takes
  // as no mesh.
  if (nu < 2 || nv < 2) return;

  polSize = 4;
  quadsU = nu - 1;
  quadsV = nv - 1;
  const int quads = quadsU * quadsV;
  if (!polPnts.ReAllocMem(polPnts.count + 4 * quads)) return;
  for (int j = 0; j + 1 < nv; ++j)
    for (int i = 0; i + 1 < nu; ++i) {
      // With nu = 3 the first quad is 0, 3, 4, 1. Normals are not consulted, so this corner order
      // alone fixes which way the quads face.
      const int q[4] = {i + nu * j, i + nu * (j + 1), i + 1 + nu * (j + 1), i + 1 + nu * j};
      for (int c = 0; c < 4; ++c) polPnts.Add(q[c], 4 * quads);
    }

  const bool clampU = IsClamped(surface.knotU), clampV = IsClamped(surface.knotV);
  auto addLine = [&](int first, int last, int step, bool close) {
    DynamicArray<int>& l = lines.AddEmptyM(4);
    // The walk stops only on hitting last exactly, so last must lie a whole number of steps from
    // first.
    for (int k = first;; k += step) {
      l.Add(k, nu > nv ? nu + 1 : nv + 1);
      if (k == last) break;
    }
    if (close) l.Add(first, 1);
  };
  // Only a clamped direction has edges to draw. With nu = 3, nv = 2 and both clamped, the lines
  // are 0 1 2, 5 4 3, 2 5 and 3 0, once round the border. If the other direction is periodic, each
  // line repeats its first point to close.
  if (clampV) {
    addLine(0, nu - 1, 1, !clampU);
    addLine(nu * nv - 1, nu * (nv - 1), -1, !clampU);
  }
  if (clampU) {
    addLine(nu - 1, nu * nv - 1, nu, !clampV);
    addLine(nu * (nv - 1), 0, -nu, !clampV);
  }

  if (!influence) return;
  // These must match the step between span borders in the sample grid: 17 samples at 8 divisions
  // make su = 2 spans.
  const int du = surface.CountU() > 2 ? divisions : 1;
  const int dv = surface.CountV() > 2 ? divisions : 1;
  if (du < 1 || dv < 1) return;
  const int su = (nu - 1) / du, sv = (nv - 1) / dv;
  influenceCount = 4;
  const int total = 4 * nu * nv;
  if (!influenceI.ReAllocMem(total)) return;
  if (!influenceW.ReAllocMem(total)) return;
  // The fill gives both arrays their full count, as the span loops below write by index rather
  // than append.
  for (int k = 0; k < total; ++k) {
    influenceI.Add(0, total);
    influenceW.Add(T(0), total);
  }
  DynamicArray<T> s, t;  // per span point, row-major in the span
  if (!s.ReAlloc((du + 1) * (dv + 1))) return;
  if (!t.ReAlloc((du + 1) * (dv + 1))) return;
  DynamicArray<T> run;
  if (!run.ReAlloc((du > dv ? du : dv) + 1)) return;
  // Neighbouring spans share their border points, so those are written more than once and the last
  // span visited decides their values.
  for (int c = 0; c < sv; ++c)
    for (int k = 0; k < su; ++k) {
      const int i0 = k * du, j0 = c * dv;
      auto P = [&](int a, int b) { return pnts.items[(i0 + a) + nu * (j0 + b)]; };
      for (int b = 0; b <= dv; ++b) {
        ChordFractions(run.items, du, [&](int a) { return P(a, b); });
        for (int a = 0; a <= du; ++a) s.items[a + (du + 1) * b] = run.items[a];
      }
      for (int a = 0; a <= du; ++a) {
        ChordFractions(run.items, dv, [&](int b) { return P(a, b); });
        for (int b = 0; b <= dv; ++b) t.items[a + (du + 1) * b] = run.items[b];
      }
      // Corner numbers run V fastest, unlike the points: with sv = 3, span k = 1, c = 2 gets 6,
      // 10, 7, 11.
      const int id[4] = {k * (sv + 1) + c, (k + 1) * (sv + 1) + c, k * (sv + 1) + c + 1, (k + 1) * (sv + 1) + c + 1};
      for (int b = 0; b <= dv; ++b)
        for (int a = 0; a <= du; ++a) {
          const T S = s.items[a + (du + 1) * b], Tt = t.items[a + (du + 1) * b];
          // Bilinear weights in the order of id, adding up to 1: S = 0.25 and Tt = 0.5 give 0.375,
          // 0.125, 0.375, 0.125.
          const T w[4] = {(1 - Tt) * (1 - S), (1 - Tt) * S, (1 - S) * Tt, S * Tt};
          const int at = 4 * ((i0 + a) + nu * (j0 + b));
          for (int q = 0; q < 4; ++q) {
            influenceI.items[at + q] = id[q];
            influenceW.items[at + q] = w[q];
          }
        }
    }
}

template <class T>
void NurbsFreeze<T>::CalcSegInfluence(int* ids, T* ws, const BaseSegment<T>& seg, T t) {
  for (int q = 0; q < 4; ++q) {
    ids[q] = 0;
    ws[q] = T(0);
  }
  if (seg.Count() == 2) {
    ids[0] = seg.Pnt(0);
    ids[1] = seg.Pnt(1);
    ws[0] = t < T(0.5) ? T(1) : T(0);
    ws[1] = t < T(0.5) ? T(0) : T(1);
    return;
  }
  const BKnot<T>* knot = seg.Knot();
  // R has room for four basis values, hence the limit of degree 3; a shorter knot vector could not
  // carry degree + 1 control points.
  if (!knot || knot->degree < 1 || knot->degree > 3 || knot->count < 2 * knot->degree + 2) return;
  SegBasis<T> basis;
  basis.Alloc(*knot, t);
  Vec4<T> R;
  basis.CalcRk(R, seg);
  const T r[4] = {R.x, R.y, R.z, R.w};
  // A degree-1 span has two functions: naming f + 2 and f + 3 would reach past the segment.
  for (int q = 0; q < basis.count && q < 4; ++q) {
    const int i = basis.first + q;
    if (i < 0 || i >= seg.Count()) continue;
    ids[q] = seg.Pnt(i);
    ws[q] = r[q];
  }
}

template <class T>
void NurbsFreeze<T>::AllocFSurf(const Container<NurbsCurve<T>>& curves, int divisions, bool normals,
                                bool influence) {
  if (curves.count == 0 || !curves.items[0]) return;
  using Foot = SegIsoDivFootPos<T>;
  struct Origin {
    int curve;
    int seg;
    T t;
  };
  // Runs parallel to pnts: entry k names the curve, segment and parameter that produced point k,
  // for the influences at the end.
  DynamicArray<Origin> origins;
  for (int c = 0; c < curves.count; ++c) {
    DynamicArray<int>& line = lines.AddEmptyM(curves.count);
    if (!curves.items[c]) continue;
    DynamicArray<Foot> feet;
    BaseSegment<T>::IterateIsoDivPoints(feet, curves.items[c]->Seg(), divisions, true, true);
    if (!pnts.ReAllocMem(pnts.count + feet.count)) return;
    for (int k = 0; k < feet.count; ++k) {
      line.Add(pnts.count, feet.count);
      pnts.Add(feet.items[k].pos, feet.count);
      origins.Add(Origin{c, feet.items[k].seg, feet.items[k].t}, feet.count);
    }
  }

  Vec3<T> N(0, 0, 0);
  curves.items[0]->CalcSurfNorm(N);

  using P = VectorArray<Vec3<T>, T>;
  using Pol = Polygon2D<P, T>;
  Pol outline(pnts, *lines.items[0], true, true, false, nullptr, false);
  if (outline.count == 0) return;
  Container<Pol> holes;
  for (int c = 1; c < lines.count; ++c) {
    // A hole of fewer than three points encloses nothing and has no planar form to bridge.
    if (lines.items[c]->count < 3) continue;
    holes.AddOwned(new Pol(pnts, *lines.items[c], false, true, true, &outline.cs, outline.isAcw),
                   lines.count);
  }
  // Closing the lines waits until the polygons above are built, so those receive each loop without
  // a repeated first point.
  for (int c = 0; c < lines.count; ++c)
    if (lines.items[c]->count > 0) {
      const int first = lines.items[c]->items[0];  // Add may move the items it would read from
      lines.items[c]->Add(first, 1);
    }

  Pol2DIHWrap<T, P> island{&pnts, &outline, &holes, N};
  DynamicArray<HConnect<T>> connects;
  DynamicArray<int> loop;
  // Without a joined loop the points and closed lines remain for drawing, while polSize 0 keeps
  // the mesh from the host.
  if (!IhToLwPolFnc(loop, connects, island, T(1e-5))) return;

  VectorArray<Vec2<T>, T> planar;
  if (!planar.ReAllocMem(loop.count)) return;
  // Coordinates in the outline's own plane, kept in step with loop so that the triangles can name
  // entries of pnts.
  for (int k = 0; k < loop.count; ++k) {
    const Vec3<T> d = pnts.items[loop.items[k]] - outline.cs.O;
    planar.Add(Vec2<T>(d.Dot(outline.cs.I), d.Dot(outline.cs.J)), loop.count);
  }
  DynamicArray<Vec3<int>> tris;
  TriplePolygon<T>(&tris, nullptr, planar, loop, outline.isAcw);

  if (tris.count > 0) {
    polSize = 3;
    Vec3<T> M(0, 0, 0);
    const Vec3<int>& f = tris.items[0];
    CalcSurfNormFnc(M, pnts.items[f.x], pnts.items[f.y], pnts.items[f.z]);
    // More than a quarter turn between N and the first triangle's normal reverses all triangles,
    // (4, 7, 9) becoming (9, 7, 4). One test relies on the triangulation winding them alike.
    const bool flip = std::acos(double(Vec3<T>::AngleCos(N, M))) > 1.5707963267948966;
    if (!polPnts.ReAllocMem(polPnts.count + 3 * tris.count)) return;
    for (int k = 0; k < tris.count; ++k) {
      const Vec3<int>& g = tris.items[k];
      const int c[3] = {flip ? g.z : g.x, g.y, flip ? g.x : g.z};
      for (int q = 0; q < 3; ++q) polPnts.Add(c[q], 3 * tris.count);
    }
  }

  if (normals) {
    if (!norms.ReAllocMem(norms.count + pnts.count)) return;
    for (int k = 0; k < pnts.count; ++k) norms.Add(N, pnts.count);
  }

  if (!influence) return;
  influenceCount = 4;
  const int total = 4 * pnts.count;
  if (!influenceI.ReAllocMem(total)) return;
  if (!influenceW.ReAllocMem(total)) return;
  // Appends four entries per point, so those of point k start at 4 * k; a point without a segment
  // still adds four zero pairs to keep that spacing.
  for (int k = 0; k < origins.count; ++k) {
    int ids[4];
    T ws[4];
    const Origin& o = origins.items[k];
    const Container<BaseSegment<T>>& segs = curves.items[o.curve]->Seg();
    if (o.seg >= 0 && o.seg < segs.count && segs.items[o.seg]) {
      CalcSegInfluence(ids, ws, *segs.items[o.seg], o.t);
    } else {
      for (int q = 0; q < 4; ++q) {
        ids[q] = 0;
        ws[q] = T(0);
      }
    }
    for (int q = 0; q < 4; ++q) {
      influenceI.Add(ids[q], total);
      influenceW.Add(ws[q], total);
    }
  }
}

// Matches the extern template in the header; the member bodies live here, so another scalar type
// needs its own line.
template class NurbsFreeze<float>;
