// Segments draw themselves into a viewport: the curve as lines with an optional label, the
// control polygon, and dots spaced by the view's pixel size. Instantiated for double and float.

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/BaseViewport.h"
#include "math/VectorArray.h"

// Turns a segment into line, point and text calls on the viewport and leaves the segment
// unchanged. Two-point segments take a direct path from their end points, while curves are sampled
// through their knot spans. DrawDots marks the ends of each span and lets DrawDotsMid halve the
// span until neighbouring dots are close enough. The sample buffer in Draw is the one piece of
// state kept between calls, separate for each thread.
template <class T>
void BaseSegment<T>::Draw(BaseViewport<T>& vp, const char* label, e_Col col) const {
  BRay<T> ray;
  Vec3<T> pos;
  if (Count() == 2) {
    const Vec3<T> S = StartCP(), E = EndCP();
    vp.DRAW_LINE(S, E, col);
    if (!label) return;
    ray.origin = (S + E) * T(0.5);
    ray.dir = UnitVec(S - E);
    vp.CalcEdgSidePos(pos, ray, 20);
    vp.DRAW_TEXT(pos, label, col);
    return;
  }
  // Reused for the thread's lifetime: drawing runs on every redraw.
  thread_local VectorArray<Vec3<T>, T> points;
  // The buffer still holds the samples of the thread's previous curve, so it is emptied before
  // being filled.
  points.count = 0;
  CalcSpanDivPoints(points, vp.NurbsDiv(), false);
  for (int j = 1; j < points.count; ++j) vp.DRAW_LINE(points.items[j - 1], points.items[j], col);
  if (!label) return;
  // The label sits at the middle of the parameter range, which need not be half the length.
  CalcTan(ray, MidT());
  vp.CalcEdgSidePos(pos, ray, 20);
  vp.DRAW_TEXT(pos, label, col);
}

template <class T>
void BaseSegment<T>::DrawCP(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  Vec3<T> P, prev;
  for (int j = 0; j < Count(); ++j) {
    CalcCP(P, j);
    vp.DRAW_PNT(P, brush, col);
    // Count() points give Count() - 1 lines; none runs from the last point back to the first, even
    // on a closed segment.
    if (j > 0) vp.DRAW_LINE(P, prev, col);
    prev = P;
  }
}

template <class T>
void BaseSegment<T>::DrawDots(BaseViewport<T>& vp, int pixStep, e_BrushSize brush, e_Col col) const {
  const T spacing = vp.PixSize() * T(pixStep);
  // A spacing that is not positive would never stop the refinement.
  if (!(spacing > T(0))) return;
  if (Count() == 2) {
    const Vec3<T> S = StartCP(), E = EndCP();
    const T L = (E - S).Length();
    const Vec3<T> u = UnitVec(E - S);
    const T q = L / spacing;
    // At least two dots, and the cap comes before the cast because a larger value might not fit an
    // int. Length 100 at spacing 30 gives n = 3, with dots at 0, 33.3 and 66.7; the end point
    // itself gets none.
    int n = q < T(2) ? 2 : (q > T(1e7) ? int(1e7) : int(q));
    for (int j = 0; j < n; ++j) vp.DRAW_PNT(S + u * (T(j) * L / T(n)), brush, col);
    return;
  }
  const BKnot<T>* k = Knot();
  if (!k) return;
  const int p = k->degree, m = k->count;
  Vec3<T> P0, P1;
  // Walks the spans between knot p and knot m - p - 1: degree 3 with 10 knots gives j = 0..2, that
  // is knots 3 to 6. A repeated knot gives an empty span, which DrawDotsMid leaves at once.
  for (int j = 0; j <= m - 2 * p - 2; ++j) {
    const T t0 = k->items[j + p], t1 = k->items[j + p + 1];
    CalcPnt(P0, t0);
    CalcPnt(P1, t1);
    vp.DRAW_PNT(P0, brush, col);
    vp.DRAW_PNT(P1, brush, col);
    DrawDotsMid(vp, spacing, t0, t1, P0, P1, brush, col);
  }
}

template <class T>
void BaseSegment<T>::DrawDotsMid(BaseViewport<T>& vp, T minDist, T t0, T t1, const Vec3<T>& p0, const Vec3<T>& p1,
                                 e_BrushSize brush, e_Col col) const {
  // A non-positive spacing, or a span whose parameters no longer split, would recurse forever.
  if (!(minDist > T(0))) return;
  // Compares the straight distance, not the arc. On a straight, evenly run span of 100 with
  // minDist 30, the halves of 50 split again and the quarters of 25 stop, giving three inner dots.
  if (!((p0 - p1).Length() > minDist)) return;
  const T tm = (t0 + t1) * T(0.5);
  if (!(tm > t0 && tm < t1)) return;
  Vec3<T> pm;
  CalcPnt(pm, tm);
  vp.DRAW_PNT(pm, brush, col);
  DrawDotsMid(vp, minDist, t0, tm, p0, pm, brush, col);
  DrawDotsMid(vp, minDist, tm, t1, pm, p1, brush, col);
}

#define KELBO_SEG_DRAW(T)                                                                                       \
  template void BaseSegment<T>::Draw(BaseViewport<T>&, const char*, e_Col) const;                              \
  template void BaseSegment<T>::DrawCP(BaseViewport<T>&, e_BrushSize, e_Col) const;                             \
  template void BaseSegment<T>::DrawDots(BaseViewport<T>&, int, e_BrushSize, e_Col) const;                      \
  template void BaseSegment<T>::DrawDotsMid(BaseViewport<T>&, T, T, T, const Vec3<T>&, const Vec3<T>&,          \
                                            e_BrushSize, e_Col) const;

KELBO_SEG_DRAW(double)
KELBO_SEG_DRAW(float)
