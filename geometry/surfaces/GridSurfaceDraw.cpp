// Grid surface drawing: edges, iso lines with labels, edge control points, knot handles and
// values, normals and the cross-edge tangent handles.
#include "geometry/pick/BaseViewport.h"
#include "geometry/surfaces/GridSurface.h"

// Shows only edge segments that are already built: an empty edges container draws nothing, and a
// null slot is passed over.
template <class T>
void GridSurface<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int k = 0; k < edges.count; ++k)
    if (edges.items[k]) edges.items[k]->Draw(vp, nullptr, col);
}

// Takes the edges from the surface itself, as its outermost iso lines, so it works without built
// edge segments. Edges 0 and 2 are the first and last line of constant v, 3 and 1 the first and
// last of constant u. The count tests keep DrawSegU and DrawSegV from reading an index outside an
// empty iso array.
template <class T>
void GridSurface<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const {
  switch (e.edg) {
    case 0:
      if (isoV.count > 0) DrawSegU(vp, 0, label, col);
      break;
    case 1:
      if (isoU.count > 0) DrawSegV(vp, isoU.count - 1, label, col);
      break;
    case 2:
      if (isoV.count > 0) DrawSegU(vp, isoV.count - 1, label, col);
      break;
    case 3:
      if (isoU.count > 0) DrawSegV(vp, 0, label, col);
      break;
    default:
      break;
  }
}

namespace {

// One iso line over the intervals of list; eval(t) is the surface point at parameter t of the
// varying direction, der() the label's derivative ray at the middle of the range.
template <class T, class E, class D>
void DrawIsoLine(BaseViewport<T>& vp, const DynamicArray<T>& list, T lo, T hi, const char* label, e_Col col, E&& eval,
                 D&& der) {
  for (int k = 0; k + 1 < list.count; ++k) {
    const T a = list.items[k];
    T b = list.items[k + 1];
    // In a closed direction the next iso value may lie past the seam and so be smaller. With range
    // 0 to 1, a = 0.9 and b = 0.1, b becomes 1.1 and the interval keeps its short length of 0.2.
    if (a > b) b += hi - lo;
    if (vp.NurbsDiv() < 1) continue;
    Vec3<T> prev = eval(a);
    // The viewport's division count is read before every step: it may change while drawing.
    for (int i = 1; i <= vp.NurbsDiv(); ++i) {
      // Each t is computed from a rather than summed up, so rounding does not build up. A step
      // past the seam is folded back into the range: 1.05 with range 0 to 1 is evaluated at 0.05.
      T t = a + T(i) * (b - a) / T(vp.NurbsDiv());
      if (t < lo)
        t = hi - (lo - t);
      else if (t > hi)
        t = t - hi + lo;
      const Vec3<T> p = eval(t);
      vp.DRAW_LINE(prev, p, col);
      prev = p;
    }
  }
  // DrawIso passes no label, which also saves it the derivative.
  if (!label) return;
  BRay<T> r;
  if (!der(r)) return;
  r.dir.Normalize();
  Vec3<T> pos;
  vp.CalcEdgSidePos(pos, r, 20);
  vp.DRAW_TEXT(pos, label, col);
}

}  // namespace

// The index j is not checked here, so callers must keep it below isoV.count. A label sits at the
// middle of the whole U range, whatever the iso spacing.
template <class T>
void GridSurface<T>::DrawSegU(BaseViewport<T>& vp, int j, const char* label, e_Col col) const {
  const T v = isoV.items[j];
  DrawIsoLine(
      vp, isoU, UMin(), UMax(), label, col,
      [&](T t) {
        Vec3<T> p;
        CalcPnt(p, t, v);
        return p;
      },
      [&](BRay<T>& r) {
        BRay<T> dv;
        CalcDer(r, dv, (UMin() + UMax()) / T(2), v);
        return true;
      });
}

// The mirror of DrawSegU: u is fixed by index i, which must be valid, and the label follows the V
// derivative, the second ray that CalcDer fills.
template <class T>
void GridSurface<T>::DrawSegV(BaseViewport<T>& vp, int i, const char* label, e_Col col) const {
  const T u = isoU.items[i];
  DrawIsoLine(
      vp, isoV, VMin(), VMax(), label, col,
      [&](T t) {
        Vec3<T> p;
        CalcPnt(p, u, t);
        return p;
      },
      [&](BRay<T>& r) {
        BRay<T> du;
        CalcDer(du, r, u, (VMin() + VMax()) / T(2));
        return true;
      });
}

template <class T>
void GridSurface<T>::DrawIso(BaseViewport<T>& vp, e_Col col) const {
  for (int j = 0; j < isoV.count; ++j) DrawSegU(vp, j, nullptr, col);
  for (int i = 0; i < isoU.count; ++i) DrawSegV(vp, i, nullptr, col);
}

// Draws from the edge segment, not from the net, so an edge without a segment shows no control
// points.
template <class T>
void GridSurface<T>::DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const {
  const BaseSegment<T>* s = EdgAt(e.edg);
  if (s) s->DrawCP(vp, size, col);
}

namespace {

// Calls draw(t, edge point, across vector, normal ray) at every knot of the edge's valid range
// (the last one left out when skipLast); stops at the first knot without a normal.
template <class T, class S, class F>
void ForEdgKnots(const S& surf, const BaseSegment<T>& seg, int edg, bool skipLast, F&& draw) {
  const BKnot<T>* K = seg.Knot();
  if (!K) return;
  // The valid range leaves out degree knots at both ends. For degree 3 and knots 0 0 0 0 1 1 1 1
  // it runs from index 3 to 4, so draw gets t = 0 and t = 1, or only t = 0 with skipLast.
  const int p = K->degree, last = K->count - 1 - p - (skipLast ? 1 : 0);
  for (int k = p; k <= last; ++k) {
    const T t = K->items[k];
    T u = T(0), v = T(0);
    // The segment knows only its own parameter t, while the normal needs the surface's u and v at
    // the same place.
    surf.CalcEdgTtUV(u, v, edg, t);
    BRay<T> nr;
    if (!surf.CalcRayNorm(nr, u, v)) return;
    BRay<T> tr;
    seg.CalcTan(tr, t);
    // Perpendicular to both tangent and normal, so it lies in the surface's tangent plane and
    // points across the edge. It has unit length because the callers scale it by their handle
    // length.
    Vec3<T> c = Vec3<T>::CrossRight(tr.dir, nr.dir);
    c.Normalize();
    draw(t, tr.origin, c, nr);
  }
}

}  // namespace

template <class T>
void GridSurface<T>::DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int len, e_Col col) const {
  const BaseSegment<T>* s = EdgAt(e.edg);
  if (!s || !s->Knot()) return;
  const BKnot<T>& K = *s->Knot();
  // Rejects a knot vector too short to have a valid range. A range of one single knot still passes
  // here, unlike in DrawEdgKnotsVal.
  if (K.degree > K.count - 1 - K.degree) return;
  // Scaling by PixSize ties the handle length to the viewport's zoom instead of to the size of the
  // model.
  const T L = vp.PixSize() * T(len);
  ForEdgKnots(*this, *s, e.edg, false, [&](T, const Vec3<T>& p, const Vec3<T>& c, const BRay<T>& nr) {
    vp.DRAW_LINE(p, p + c * L, col);
    vp.DRAW_LINE(nr.origin, nr.origin + nr.dir * L, col);
  });
}

template <class T>
void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int len, e_Col col) const {
  const BaseSegment<T>* s = EdgAt(e.edg);
  if (!s || !s->Knot()) return;
  const BKnot<T>& K = *s->Knot();
  if (K.degree >= K.count - 1 - K.degree) return;
  const T L = vp.PixSize() * T(len);
  // On a closed edge the last knot falls on the point of the first, and its value would be written
  // over the first one.
  ForEdgKnots(*this, *s, e.edg, s->closed || this->IsEdgClosed(e), [&](T t, const Vec3<T>& p, const Vec3<T>& c, const BRay<T>&) {
    vp.DrawKnotVal(p + c * L, t, col);
  });
}

template <class T>
void GridSurface<T>::DrawNorm(BaseViewport<T>& vp, int len, e_Col col) const {
  const T L = vp.PixSize() * T(len);
  for (int i = 0; i < DU(); ++i)
    for (int j = 0; j < DV(); ++j) {
      BRay<T> r;
      // A point without a normal is only skipped here, so the rest of the net still gets its
      // normals.
      if (!CalcRayNorm(r, knotU.IsoT(i, closedU), knotV.IsoT(j, closedV))) continue;
      vp.DRAW_LINE(r.origin, r.origin + r.dir * L, col);
    }
}

template <class T>
void GridSurface<T>::DrawEdgTan(BaseViewport<T>& vp, const EdgTopo& e, bool points, e_Col col) const {
  // Adding 4 before the remainder lets an edge index of -1 stand for edge 3.
  const int k = (e.edg + 4) % 4, dU = DU(), dV = DV();
  // The handles need a second line of control points behind the edge.
  if (dU < 2 || dV < 2) return;
  const int n = (k & 1) ? dV : dU;
  for (int i = 0; i < n; ++i) {
    GP a, b;
    // A lies on the edge and B one line further in. The walk goes anticlockwise round the net, so
    // edges 2 and 3 count down: with dU = 4 and dV = 3, edge 2 starts at A = (3, 2), B = (3, 1).
    switch (k) {
      case 0:
        a = GP(i, 0), b = GP(i, 1);
        break;
      case 1:
        a = GP(dU - 1, i), b = GP(dU - 2, i);
        break;
      case 2:
        a = GP(dU - 1 - i, dV - 1), b = GP(dU - 1 - i, dV - 2);
        break;
      default:
        a = GP(0, dV - 1 - i), b = GP(1, dV - 1 - i);
        break;
    }
    Vec3<T> A, B;
    Cp(A, a);
    Cp(B, b);
    if (points) {
      vp.DRAW_PNT(A, 1, col);
      vp.DRAW_PNT(B, 1, col);
    }
    vp.DRAW_LINE(A, B, col);
  }
}

// The bodies live in this source file, so other files can link only to what is instantiated here.
// A new drawing method needs a line in this list.
#define KELBO_GRID_DRAW(T)                                                                                 \
  template void GridSurface<T>::Draw(BaseViewport<T>&, e_Col) const;                                       \
  template void GridSurface<T>::DrawEdg(BaseViewport<T>&, const EdgTopo&, const char*, e_Col) const;       \
  template void GridSurface<T>::DrawSegU(BaseViewport<T>&, int, const char*, e_Col) const;                 \
  template void GridSurface<T>::DrawSegV(BaseViewport<T>&, int, const char*, e_Col) const;                 \
  template void GridSurface<T>::DrawIso(BaseViewport<T>&, e_Col) const;                                    \
  template void GridSurface<T>::DrawEdgCP(BaseViewport<T>&, const EdgTopo&, e_BrushSize, e_Col) const;     \
  template void GridSurface<T>::DrawEdgKnots(BaseViewport<T>&, const EdgTopo&, int, e_Col) const;          \
  template void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>&, const EdgTopo&, int, e_Col) const;       \
  template void GridSurface<T>::DrawNorm(BaseViewport<T>&, int, e_Col) const;                              \
  template void GridSurface<T>::DrawEdgTan(BaseViewport<T>&, const EdgTopo&, bool, e_Col) const;

KELBO_GRID_DRAW(double)
KELBO_GRID_DRAW(float)
