// Single knot insertion, insertion lists and knot refinement.

#include "geometry/curves/KnotInsert.h"

#include <new>

#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/RawArray.h"
#include "geometry/curves/CpVec.h"

template <class T, class P, class V>
bool InsertCurKnotFnc(ObjectArray<P>& Pts, BKnot<T>& U, T u, int g) {
  const int p = U.degree;
  if (p < 1 || U.count < 2 * p + 2) return false;
  const T start = U.items[p], end = U.items[U.count - 1 - p];
  const bool closed = U.items[0] != U.items[p];
  // The seam of a closed curve is its start; past the domain there is no span to split.
  if (closed && u == end) u = start;
  // The negated form also refuses a parameter that is not a number, before anything has changed.
  if (!(u >= start && u < end)) return false;

  const int k = U.FindBinTreeSpan(u);
  const int n = AddEmptyItemToArray(Pts.items, Pts.count, Pts.capacity, g);
  if (n < 0) return false;
  new (&Pts.items[n]) P();
  ShiftArrayRightEnd(Pts, k, 1);

  // Each new point blends old points i - 1 and i, so writing in place would overwrite a point the
  // next blend needs. The buffer's size limits p to 3.
  V q[3];
  for (int i = k - p + 1; i <= k; ++i) {
    // The divisor is positive because U[i] <= u < U[i + p] here. With p = 2, knots 0 0 0 1 2 2 2
    // and u = 0.5, k is 2 and a is 0.5, then 0.25: the new points are 0.5 P0 + 0.5 P1 and 0.75 P1
    // + 0.25 P2.
    const T a = (u - U.items[i]) / (U.items[i + p] - U.items[i]);
    q[i - (k - p + 1)] = cpvec::Lin(cpvec::Get(Pts.items[i - 1]), T(1) - a, cpvec::Get(Pts.items[i]), a);
  }
  for (int i = k - p + 1; i <= k; ++i) cpvec::SetNew(Pts.items[i], q[i - (k - p + 1)]);
  // The knots change only now, since the blend needed the old values.
  U.items = InsertItemToArray(U.items, U.count, U.capacity, k + 1, u, g);

  if (U.items[0] != U.items[p]) {
    // The last p points repeat the first p, so a changed point is copied to its twin: with p = 3
    // and C = 8, point 1 goes to 6 and point 5 to 0.
    const int C = Pts.count;
    for (int i = k - p + 1; i <= k; ++i) {
      if (i < p)
        Pts.items[C - p + i] = Pts.items[i];
      else if (i >= C - p)
        Pts.items[i % (C - p)] = Pts.items[i];
    }
    // The outer knots derive from the p knots just inside each domain end, so they are rebuilt
    // only when the new knot, at k + 1, is one of those: with p = 3 and K2 = 15, indices 4 to 6 or
    // 8 to 10.
    const int K2 = U.count;
    if (k - p < p || K2 - 3 - (k - p) - 2 * p < p) knotfnc::RebuildClosedEnds(U);
  }
  return true;
}

template <class T>
void KnotInsert<T>::AddKinks(const BKnot<T>& U, const DynamicArray<T>& ts) {
  const int p = U.degree, K = U.count;
  const T start = U.items[p], end = U.items[K - 1 - p];
  auto addFull = [&](T t) {
    // The order is read from U, not from this list, so a parameter given twice in ts is added
    // twice in full. At degree 3, order 1 gives 3 entries and order 4 gives none.
    const int n = p - U.CalcKinkTOrder(t) + 1;
    if (n > 0) this->items = AddArrayItemToArray(this->items, this->count, this->capacity, t, n);
  };
  if (!startKinkAdded && U.items[0] != U.items[p]) {
    startKinkAdded = true;
    addFull(start);
  }
  for (int k = 0; k < ts.count; ++k) {
    const T t = ts.items[k];
    if (t == start || t == end) continue;
    if (!(t > start && t < end)) continue;  // no span holds it
    addFull(t);
  }
  if (!endKinkAdded && end != U.items[K - 1]) {
    endKinkAdded = true;
    addFull(end);
  }
}

// Walks V against two ascending cursors, j in the list and c in U. Each match uses up one entry,
// so multiplicity counts: 0.5 twice in V and once in U adds one 0.5, and a second call adds none.
template <class T>
int KnotInsert<T>::AddKnot(const BKnot<T>& U, const BKnot<T>& V) {
  if (!this->ReAllocMem(V.count)) return 0;
  const int pv = V.degree, KV = V.count;
  if (pv >= KV - pv - 2) return 0;
  int added = 0, j = 0, c = U.degree + 1;
  for (int k = pv + 1; k <= KV - pv - 2; ++k) {
    const T e = V.items[k];
    while (j < this->count && this->items[j] < e) ++j;
    if (j < this->count && this->items[j] == e) {
      ++j;
      continue;
    }
    while (c < U.count && U.items[c] < e) ++c;
    if (c < U.count && U.items[c] == e) {
      ++c;
      continue;
    }
    this->items = InsertItemToArray(this->items, this->count, this->capacity, j, e, 4);
    ++j;
    ++added;
  }
  return added;
}

// Merges the two domains, start included and end excluded. Starts 0 2 in U against 0 1 2 3 in V
// append 1 and 3. Entries already in the list are not consulted, so repeating the call appends
// them again.
template <class T>
int KnotInsert<T>::AddKnotLegacy(const BKnot<T>& U, const BKnot<T>& V) {
  const int iEnd = U.count - 2 - U.degree, jEnd = V.count - 2 - V.degree;
  int i = U.degree, j = V.degree, added = 0;
  auto append = [&](T v) {
    const int at = AddEmptyItemToArray(this->items, this->count, this->capacity, V.count);
    if (at < 0) return;
    this->items[at] = v;
    ++added;
  };
  while (i <= iEnd && j <= jEnd) {
    if (U.items[i] == V.items[j]) {
      ++i;
      ++j;
    } else if (U.items[i] > V.items[j]) {
      append(V.items[j]);
      ++j;
    } else {
      ++i;
    }
  }
  for (; j <= jEnd; ++j) append(V.items[j]);
  return added;
}

template <class T>
void RefineKnotCurvSegLegacy(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, const DynamicArray<T>& X,
                             BKnot<T>& Ubar, ObjectArray<PntPw<T>>& Qw) {
  const int p = U.degree, K = U.count, r = X.count - 1;
  if (r < 0) return;
  Ubar.degree = p;
  if (!Ubar.ReAlloc(K + r + 1)) return;
  Ubar.count = K + r + 1;
  Qw.count = 0;
  if (!Qw.ReAlloc(Pw.count + r + 1)) return;
  // Only points and knots between these two spans change; everything outside is copied, the upper
  // part moved up by r + 1 places.
  const int a = U.FindSpan(X.items[0]), b = U.FindSpan(X.items[r]) + 1;
  for (int j = 0; j <= a - p; ++j) Qw.items[j] = Pw.items[j];
  for (int j = b - 1; j <= K - p - 2; ++j) Qw.items[j + r + 1] = Pw.items[j];
  for (int j = 0; j <= a; ++j) Ubar.items[j] = U.items[j];
  for (int j = b + p; j <= K - 1; ++j) Ubar.items[j + r + 1] = U.items[j];
  int i = b + p - 1, k = b + p + r;
  // Works from the back, so the gap closes downwards and old entries are moved before being
  // blended. With p = 2, knots 0 0 0 1 1 1 and X = 0.5, the result is P0, 0.5 P0 + 0.5 P1, 0.5 P1
  // + 0.5 P2, P2.
  for (int j = r; j >= 0; --j) {
    while (X.items[j] <= U.items[i] && i > a) {
      Qw.items[k - p - 1] = Pw.items[i - p - 1];
      Ubar.items[k] = U.items[i];
      --k;
      --i;
    }
    Qw.items[k - p - 1] = Qw.items[k - p];
    for (int l = 1; l <= p; ++l) {
      const int ind = k - p + l;
      T alfa = Ubar.items[k + l] - X.items[j];
      // The new knot coincides with one already placed, so the point is taken over whole, without
      // a division.
      if (alfa == T(0)) {
        Qw.items[ind - 1] = Qw.items[ind];
      } else {
        alfa = alfa / (Ubar.items[k + l] - U.items[i - p + l]);
        cpvec::SetNew(Qw.items[ind - 1],
                      cpvec::Lin(Qw.items[ind - 1].pw, alfa, Qw.items[ind].pw, T(1) - alfa));
      }
    }
    Ubar.items[k] = X.items[j];
    --k;
  }
}

// The template bodies live in this file, so another number or control point type needs its own
// instantiation here.
#define KELBO_INSERT_INSTANCES(T)                                                              \
  template bool InsertCurKnotFnc<T, PntP<T>, Vec3<T>>(ObjectArray<PntP<T>>&, BKnot<T>&, T, int);   \
  template bool InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(ObjectArray<PntPw<T>>&, BKnot<T>&, T, int); \
  template class KnotInsert<T>;                                                                \
  template void RefineKnotCurvSegLegacy(const BKnot<T>&, const ObjectArray<PntPw<T>>&,         \
                                        const DynamicArray<T>&, BKnot<T>&, ObjectArray<PntPw<T>>&);

KELBO_INSERT_INSTANCES(double)
KELBO_INSERT_INSTANCES(float)
