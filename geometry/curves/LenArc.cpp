/*
 * Builds a table of circular-arc pieces for a curve segment and answers length queries from it.
 * AllocLen starts with one piece per knot span, halves pieces until their measured length settles,
 * then stores in each piece the length before it. CalcLength and CalcLengthT pick a piece by
 * bisection and evaluate the segment again inside it, so the table has to be rebuilt after the
 * curve changes. CalcLengthRaw needs no table and sums chords between knot-derived points.
 */
#include "geometry/curves/LenArc.h"

#include <cmath>

#include "geometry/curves/BaseSegment.h"

namespace {

template <class T>
Vec3<T> P(const BaseSegment<T>& s, T t) {
  Vec3<T> p;
  s.CalcPnt(p, t);
  return p;
}

// Bisects pieces whose keys ascend. With keys 0, 2, 5 and x = 3, the middle key 2 is not above x,
// so lo becomes 1 and piece 1 is returned.
template <class T, class Key>
int FindSpan(const Container<LenArc<T>>& arcs, T x, Key key) {
  const int n = arcs.count;
  if (n == 0) return -1;
  if (x < key(*arcs.items[0])) return 0;
  if (x >= key(*arcs.items[n - 1])) return n - 1;
  int lo = 0, hi = n - 1;  // key(lo) <= x < key(hi)
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (key(*arcs.items[mid]) <= x)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

// The length is measured here once; start stays 0 until AllocLen has the final order of pieces.
template <class T>
LenArc<T>::LenArc(const Vec3<T>& a, const Vec3<T>& m, const Vec3<T>& b, T ta, T tmid, T tb)
    : p0(a), pm(m), p1(b), t0(ta), tm(tmid), t1(tb), len(BaseSegment<T>::Arc3PntLength(a, m, b)) {}

template <class T>
void LenArc<T>::AllocLen(Container<LenArc>& arcs, const BaseSegment<T>& seg, const BKnot<T>& knot, T tol) {
  arcs.Reset();
  if (seg.Count() == 2) return;
  const int D = knot.degree, K = knot.count;
  // K - 2D - 1 is the number of spans, so a cubic with 8 knots has one span and L = 48. The limit
  // is tested between passes, not inside one.
  const int L = 16 * D * (K - 2 * D - 1);
  if (L <= 0) return;
  if (!arcs.ReAllocMem(L)) return;
  for (int i = D; i <= K - D - 2; ++i) {
    const T a = knot[i], b = knot[i + 1], m = (a + b) / T(2);
    arcs.AddOwned(new LenArc(P(seg, a), P(seg, m), P(seg, b), a, m, b), L);
  }
  bool split = true;
  while (split && arcs.count < L) {
    split = false;
    Container<LenArc> next;
    if (!next.ReAllocMem(L)) return;
    for (int j = 0; j < arcs.count; ++j) {
      LenArc* c = arcs.items[j];
      if (c->done) {
        next.AddOwned(c, L);
        // Emptying the slot hands the piece to next; otherwise the Reset below would delete it
        // while next still holds it.
        arcs.items[j] = nullptr;
        continue;
      }
      // The old middle point becomes the shared end of both halves, so a split evaluates only two
      // new points.
      const T ma = (c->t0 + c->tm) / T(2), mb = (c->tm + c->t1) / T(2);
      LenArc* A = new LenArc(c->p0, P(seg, ma), c->pm, c->t0, ma, c->tm);
      LenArc* B = new LenArc(c->pm, P(seg, mb), c->p1, c->tm, mb, c->t1);
      // The halves are kept even when they confirm the parent's length. The comparison is strict,
      // so with tol 0 no piece is ever done and only L ends the splitting.
      if (tol > std::fabs(c->len - (A->len + B->len))) A->done = B->done = true;
      next.AddOwned(A, L);
      next.AddOwned(B, L);
      split = true;
    }
    // Swap the slot arrays: the old slots are empty or hold pieces already deleted below.
    arcs.Reset();
    LenArc** items = arcs.items;
    const int cap = arcs.capacity;
    arcs.items = next.items;
    arcs.count = next.count;
    arcs.capacity = next.capacity;
    next.items = items;
    next.count = 0;
    next.capacity = cap;
  }
  // Running sum: lengths 2, 3, 4 give starts 0, 2, 5, the ascending keys FindArcSpanLength
  // searches.
  T acc = 0;
  for (int j = 0; j < arcs.count; ++j) {
    arcs.items[j]->start = acc;
    acc += arcs.items[j]->len;
  }
}

template <class T>
T LenArc<T>::CalcLength(const Container<LenArc>& arcs, const BaseSegment<T>& seg) {
  if (seg.Count() == 2) return (P(seg, seg.EndT()) - P(seg, seg.StartT())).Length();
  // Without a table the segment has no measured length yet.
  if (arcs.count == 0) return T(0);
  const LenArc& l = *arcs.items[arcs.count - 1];
  return l.start + l.len;
}

template <class T>
T LenArc<T>::CalcLength(const Container<LenArc>& arcs, const BaseSegment<T>& seg, T t) {
  if (seg.Count() == 2) return (P(seg, t) - P(seg, seg.StartT())).Length();
  const int i = FindArcSpanT(arcs, t);
  if (i < 0) return T(0);
  const LenArc& l = *arcs.items[i];
  // Only the part from the piece's start to t is measured anew, as an arc through the point
  // halfway in parameter.
  return l.start + BaseSegment<T>::Arc3PntLength(l.p0, P(seg, (l.t0 + t) / T(2)), P(seg, t));
}

template <class T>
T LenArc<T>::CalcLengthT(const Container<LenArc>& arcs, const BaseSegment<T>& seg, T s) {
  const T st = seg.StartT();
  if (s <= T(0)) return st;
  if (seg.Count() == 2) return st + (seg.EndT() - st) * (s / CalcLength(arcs, seg));
  const int i = FindArcSpanLength(arcs, s);
  // -1 reports a missing table, where CalcLength answers 0.
  if (i < 0) return T(-1);
  const LenArc& l = *arcs.items[i];
  const T r = s - l.start;
  // Measures from the piece's start just as CalcLength(t) does, so the parameter found matches
  // that function.
  auto err = [&](T u, const Vec3<T>& mid) {
    return std::fabs(r - BaseSegment<T>::Arc3PntLength(l.p0, mid, P(seg, u)));
  };
  auto errAt = [&](T u) { return err(u, P(seg, (l.t0 + u) / T(2))); };
  T q[5], e[5];
  {
    const T h = (l.t1 - l.t0) * T(0.25);
    q[0] = l.t0, q[1] = l.t0 + h, q[2] = q[1] + h, q[3] = q[2] + h, q[4] = l.t1;
    e[0] = std::fabs(r);
    e[4] = std::fabs(r - l.len);
    e[1] = errAt(q[1]);
    // The middle sample's arc midpoint is the first quarter point, which is (t0 + T2) / 2.
    e[2] = err(q[2], P(seg, q[1]));
    e[3] = errAt(q[3]);
  }
  // Keeps the best of five samples and narrows to its neighbours. On 0..1 with the best at 0.5,
  // the next bracket is 0.25..0.75 with step 0.125. It ends when the bracket collapses onto the
  // best sample, or at pass 64 if rounding prevents that.
  for (int pass = -1;; ++pass) {
    int b = 0;
    for (int k = 1; k < 5; ++k)
      if (e[k] < e[b]) b = k;
    if (pass >= 64) return q[b];
    if (q[b] - q[0] <= T(0) && q[4] - q[b] <= T(0)) return q[b];
    static const int lo[5] = {0, 0, 1, 2, 3}, hi[5] = {1, 2, 3, 4, 4};
    const T a = q[lo[b]], c = q[hi[b]];
    const T ea = e[lo[b]], ec = e[hi[b]];
    const T h = (c - a) * T(0.25);
    q[0] = a, q[1] = a + h, q[2] = q[1] + h, q[3] = q[2] + h, q[4] = c;
    e[0] = ea, e[4] = ec;
    for (int k = 1; k < 4; ++k) e[k] = errAt(q[k]);
  }
}

template <class T>
T LenArc<T>::CalcLengthRaw(const BaseSegment<T>& seg, const BKnot<T>& knot) {
  const bool closed = seg.closed;
  const int n = closed ? knot.count - 2 * knot.degree - 1 : knot.count - knot.degree - 1;
  if (n <= 0) return T(0);
  T sum = 0;
  Vec3<T> prev = P(seg, knot.IsoT(0, closed));
  for (int i = 1; i < n; ++i) {
    const Vec3<T> p = P(seg, knot.IsoT(i, closed));
    sum += (p - prev).Length();
    prev = p;
  }
  return sum;
}

template <class T>
int LenArc<T>::FindArcSpanT(const Container<LenArc>& arcs, T t) {
  return FindSpan<T>(arcs, t, [](const LenArc& l) { return l.t0; });
}

template <class T>
int LenArc<T>::FindArcSpanLength(const Container<LenArc>& arcs, T s) {
  return FindSpan<T>(arcs, s, [](const LenArc& l) { return l.start; });
}

template class LenArc<double>;
template class LenArc<float>;
