// Knot vectors: stream form, standard constructions, periodic bookkeeping and parameter lists.

#include "geometry/curves/BKnot.h"

#include <cmath>
#include <cstdint>

#include "foundation/containers/ArrayFnc.h"
#include "geometry/curves/BasisFnc.h"

// u mirrored in the domain [a, b]. Each half is mirrored from its own far end, so that no sum of
// two large knots is formed: every knot of a finite domain, however wide, mirrors to a finite one.
template <class T>
static T MirrorKnot(T a, T b, T u) {
  return u <= a / 2 + b / 2 ? b + (a - u) : a + (b - u);
}

template <class T>
bool BKnot<T>::Import(MemBlockReader& reader, double version) {
  // The degree is held in a local and stored only after every check, so a refused vector never
  // leaves a degree without matching knots.
  int32_t p = 0;
  if (!reader.ReadNext(p)) return false;
  Reset();
  if (!ArrayImport(*this, items, reader)) {
    Reset();
    return false;
  }
  if (p == 0 && count == 0) return true;
  // The evaluation tables hold four entries: a hostile degree or a short vector would overrun them.
  bool ok = p >= 1 && p <= 3 && count >= 2 * p + 2;
  // The finite test is needed beside the order test, because a comparison with NaN is false and
  // would let it through.
  for (int i = 0; ok && i < count; ++i)
    if (!std::isfinite(items[i]) || (i > 0 && items[i] < items[i - 1])) ok = false;
  // Knots outside the domain whose mirror passes the largest value: a reversed copy could never be
  // stored again.
  if (ok) {
    // Both indices are in range because count is at least 2p + 2. Testing the first and last knot
    // is enough, as the knots ascend and the others mirror to values between these two.
    const T a = items[p], b = items[count - 1 - p];
    ok = std::isfinite(MirrorKnot(a, b, items[0])) && std::isfinite(MirrorKnot(a, b, items[count - 1]));
  }
  if (!ok) {
    Reset();
    return false;
  }
  degree = p;
  return true;
}

template <class T>
bool BKnot<T>::Export(MemBlockWriter& writer) const {
  if (!writer.WriteNext(degree)) return false;
  return ArrayExport(*this, writer);
}

template <class T>
void BKnot<T>::AllocDefKnot(int p, e_KnotType type, int n) {
  degree = p;
  const int K = n + p + 1;
  if (n + p < 0) {
    count = 0;
    return;
  }
  if (!this->ReAlloc(K)) return;
  count = K;
  if (type != e_KnotClamped) {
    // Uniform knots starting at -p put the domain start U[p] at 0: n = 5, p = 3 gives -3 to 5 with
    // the domain [0, 2].
    for (int k = 0; k < K; ++k) items[k] = T(k - p);
    return;
  }
  // p + 1 zeros, the inner integers, then n - p up to the end: n = 5, p = 3 gives 0 0 0 0 1 2 2 2
  // 2.
  int k = 0;
  for (int j = 0; j <= p && k < K; ++j) items[k++] = T(0);
  for (int j = 1; j <= n - p - 1 && k < K; ++j) items[k++] = T(j);
  while (k < K) items[k++] = T(n - p);
}

template <class T>
void BKnot<T>::AllocKnotEq98(const DynamicArray<T>& params, int n, int p, bool closed, bool start, bool end) {
  const int st = start ? 1 : 0, en = end ? 1 : 0;
  if (p <= 0) {
    const int s = n + st + en;
    p = s == 2 ? 1 : (s == 3 ? 2 : 3);
  }
  // A closed curve repeats p control points, and start and end add one each; K is the resulting
  // control point count plus p + 1.
  const int c = closed ? p : 0;
  const int K = n + c + st + en + p + 1;
  const int M = K - 1;
  degree = p;
  if (!this->ReAlloc(K)) return;
  count = K;
  T* U = items;
  const T* t = params.items;
  if (closed) {
    // The params become the domain knots unchanged; the p knots on each side then copy spans from
    // the other end. As t[0] is 0, U[M - p] is the period. With p = 2 and params 0 1 3 4 the
    // result is -3 -1 0 1 3 4 5 7.
    for (int i = 0; i <= M - 2 * p; ++i) U[p + i] = t[i];
    for (int j = 0; j < p; ++j) U[j] = U[M - 2 * p + j] - U[M - p];
    for (int j = 0; j < p; ++j) U[M - p + 1 + j] = U[M - p] + U[p + 1 + j];
    return;
  }
  // Each inner knot is the mean of p consecutive params, which keeps the knots ascending when the
  // params do. For n = 4, p = 2, params 0, 0.25, 0.5, 1 and no extra ends, the one inner knot is
  // (0.25 + 0.5) / 2 = 0.375. The end knots are fixed at 0 and 1, so open params must span that
  // range.
  for (int j = 1 - st; j <= n - p - 1 + en; ++j) {
    T sum = T(0);
    for (int i = j; i < j + p; ++i) sum += t[i];
    U[j + p + st] = sum / T(p);
  }
  for (int j = 0; j <= p; ++j) U[j] = T(0);
  for (int j = M - p; j <= M; ++j) U[j] = T(1);
}

template <class T>
void BKnot<T>::AllocKnotEq969(const DynamicArray<T>& params, int n, int p) {
  degree = p;
  const int K = n + p + 2;
  if (!this->ReAllocMem(K)) return;
  count = K;
  for (int j = 0; j <= p; ++j) items[j] = T(0);
  for (int j = n + 1; j <= n + p + 1; ++j) items[j] = T(1);
  // params needs at least n - p + 1 values, so that d is at least 1 and i - 1 stays a valid index.
  // With 10 params, n = 5 and p = 3, d is 3.33; j = 1 gives i = 3, alpha = 0.33, and the knot lies
  // a third of the way from params[2] to params[3].
  const double d = double(params.count) / double(n - p + 1);
  for (int j = 1; j <= n - p; ++j) {
    const double jd = double(j) * d;
    const int i = int(std::floor(jd));
    const T alpha = T(jd - double(i));
    items[p + j] = (T(1) - alpha) * params.items[i - 1] + alpha * params.items[i];
  }
}

template <class T>
T BKnot<T>::CalcOverlapT(int i) const {
  const int p = degree, K = count;
  const int L = K - 1 - 2 * p;
  const T period = items[K - 1 - p] - items[p];
  // Counting from p + 1 keeps the domain end itself in the stored part (q = 0). For the knots -3
  // -1 0 1 3 4 5 7 with p = 2, L is 3 and the period 4, so i = 9 gives q = 2, r = 0 and 2 * 4 + 1
  // = 9.
  const int q = (i - p - 1) / L;
  if (q == 0) return items[i];
  const int r = (i - p - 1) % L;
  return T(q) * period + items[p + 1 + r];
}

template <class T>
typename BKnot<T>::TBuff& BKnot<T>::TBuffM() {
  static thread_local TBuff buff;
  return buff;
}

template <class T>
void BKnot<T>::ShiftClosed(int s) {
  if (s < 0 || count == 0) return;
  // The shifted knots go to scratch first, since CalcOverlapT still reads the old items for later
  // indices. The values are not moved back to the old start: shifting -3 -1 0 1 3 4 5 7 by 1 gives
  // -1 0 1 3 4 5 7 8.
  DynamicArray<T>& tmp = TBuffM().s_T;
  if (!tmp.ReAllocMem(count)) return;
  tmp.count = count;
  for (int j = 0; j < count; ++j) tmp.items[j] = CalcOverlapT(s + j);
  for (int j = 0; j < count; ++j) items[j] = tmp.items[j];
}

template <class T>
void BKnot<T>::Reverse() {
  const int K = count, p = degree;
  if (K < 2) return;
  // The domain ends must be read before the order is reversed. Mirroring the values then makes
  // them ascend again: 0 0 1 3 3 with p = 1 becomes 0 0 2 3 3.
  const T a = items[p], b = items[K - 1 - p];
  DynamicArray<T>::Reverse();
  for (int i = 0; i < K; ++i) items[i] = MirrorKnot(a, b, items[i]);
}

template <class T>
void BKnot<T>::ScaleParamRange(T a, T b, bool closed) {
  const int K = count, p = degree;
  const T d = items[p], e = items[K - 1 - p];
  // Maps the old domain [d, e] linearly to [a, b]; the domain must have non-zero length.
  for (int i = 0; i < K; ++i) items[i] = (items[i] - d) * (b - a) / (e - d) + (d + (a - d));
  // The outer knots are rebuilt from the mapped domain, so rounding cannot make them disagree with
  // its ends. Passing closed = false for a periodic vector clamps it, because its p outer knots on
  // each side are overwritten.
  if (closed) {
    for (int k = 0; k < p; ++k) {
      items[k] = a - (items[K - 1 - p] - items[K - 1 - 2 * p + k]);
      items[K - p + k] = items[p + 1 + k] - items[p] + b;
    }
  } else {
    for (int k = 0; k <= p; ++k) items[k] = a;
    for (int k = K - 1 - p; k < K; ++k) items[k] = b;
  }
}

template <class T>
int BKnot<T>::CalcKinkTOrder(T t) const {
  const int i = this->FindBinTree(t);
  return i < 0 ? 0 : ArrayFindNeighbourRedundantCount(*this, i);
}

template <class T>
void BKnot<T>::CalcKinksKnots(DynamicArray<T>& out, const DynamicArray<T>& ts) const {
  out.Reset();
  if (!out.ReAllocMem((degree + 1) * ts.count)) return;
  for (int k = 0; k < ts.count; ++k) {
    // Adds just the copies that raise the knot to multiplicity degree + 1: a cubic that already
    // has it once gets three more. The count comes from the unchanged vector, so a value listed
    // twice in ts is filled up twice.
    const int n = degree + 1 - CalcKinkTOrder(ts.items[k]);
    for (int j = 0; j < n; ++j) out.Add(ts.items[k], degree + 1);
  }
}

template <class T>
void BKnot<T>::CalcCpSpans(StaticArray<int, 4, 4>& out, int c) const {
  const int p = degree, K = count, L = K - 2 * p - 1;
  out.count = 0;
  for (int j = 0; j <= p; ++j) {
    // Control point c acts on the spans c to c + p. Empty spans are skipped, which also drops
    // those outside a clamped domain; outer periodic spans are wrapped by L. With p = 2 and L = 3,
    // span 0 becomes 3 and span 5 becomes 2. A short period can wrap two spans onto one, hence the
    // duplicate check.
    int idx = c + j;
    if (items[idx] == items[idx + 1]) continue;
    if (idx < p)
      idx = ((idx + 2 * L - p) % L) + p;
    else if (idx > p + L - 1)
      idx = ((idx - p - L) % L) + p;
    bool found = false;
    for (int k = 0; k < out.count; ++k)
      if (out.items[k] == idx) found = true;
    if (!found && out.count < 4) out.items[out.count++] = idx;
  }
}

template <class T>
bool BKnot<T>::IsEqualKnot(const BKnot& o) const {
  if (count != o.count || degree != o.degree) return false;
  for (int i = 0; i < count; ++i)
    if (items[i] != o.items[i]) return false;
  return true;
}

template <class T>
void BKnot<T>::RoundNumErr(const BKnot& ref, T tol) {
  // A merge walk over two ascending lists. A match uses up one knot on each side, so a repeated
  // knot snaps only as often as ref repeats it; knots without a partner within tol keep their
  // value.
  int j = 0, k = 0;
  while (j < count && k < ref.count) {
    const T r = ref.items[k];
    if (items[j] > r - tol && items[j] < r + tol) {
      items[j] = r;
      ++j;
      ++k;
    } else if (items[j] < r) {
      ++j;
    } else {
      ++k;
    }
  }
}

// ---- parameter lists ----

template <class T>
T BKnot<T>::IsoT(int i, bool closed) const {
  if (closed) return IsoClosedT(i);
  T sum = T(0);
  // The mean of the p knots after knot i: for 0 0 0 1 2 2 2 with p = 2, i = 1 gives 0.5.
  for (int k = i + 1; k <= i + degree; ++k) sum += items[k];
  return sum / T(degree);
}

template <class T>
T BKnot<T>::IsoClosedT(int i) const {
  // Point 0 may average to a value before the domain, so its twin one period later is used: for -3
  // -1 0 1 3 4 5 7 with p = 2 that is 3.5 instead of -0.5.
  if (i == 0) i = count - 2 * degree - 1;
  return IsoT(i, false);
}

template <class T>
T BKnot<T>::WrapT(T x) const {
  const T s = items[degree], e = items[count - 1 - degree];
  if (x < s) return e - (s - x);
  if (x > e) return s + (x - e);
  return x;
}

template <class T>
T BKnot<T>::IterateIsoT(int i, bool closed) const {
  const int p = degree, K = count;
  if (!closed) {
    if (i == 0) return items[p];
    if (i == K - p - 2) return items[K - p - 1];
  }
  T s[5], v[5];
  // The search interval runs from knot i + 1 to knot i + p. For degree 1 both are the same knot,
  // so the narrowing loop does not run and that knot is returned.
  T A = items[i + 1], B = items[i + p];
  T c = (B - A) * T(0.25);
  s[0] = A;
  s[1] = A + c;
  s[2] = A + T(2) * c;
  s[3] = A + T(3) * c;
  s[4] = B;
  for (int k = 0; k < 5; ++k) BasisFun(i, s[k], *this, v[k]);
  auto pick = [&]() {
    int best = 0;
    for (int k = 1; k < 5; ++k)
      if (v[k] > v[best]) best = k;
    return best;
  };
  int best = pick();
  // Low and high sample of the narrowed interval for each best sample.
  static const int lo[5] = {0, 0, 1, 2, 3}, hi[5] = {1, 2, 3, 4, 4};
  // Each round keeps the neighbours of the best sample, cutting the interval to a half or a
  // quarter, and evaluates only the three new inner samples. It ends when the inner samples
  // coincide in floating point, or after 65 rounds.
  for (int round = 0; round < 65 && s[3] - s[1] > T(0); ++round) {
    const T a = s[lo[best]], b = s[hi[best]], va = v[lo[best]], vb = v[hi[best]];
    c = (b - a) * T(0.25);
    s[0] = a;
    v[0] = va;
    s[4] = b;
    v[4] = vb;
    for (int k = 1; k < 4; ++k) {
      s[k] = a + T(k) * c;
      BasisFun(i, s[k], *this, v[k]);
    }
    best = pick();
  }
  return s[best];
}

template <class T>
void BKnot<T>::IterateIsoT(DynamicArray<T>& out, int n, bool closed, bool noEnd) const {
  out.Reset();
  const int p = degree, K = count;
  const int C = closed ? K - 2 * p - 1 : K - p - 2;
  const int m = n > 1 ? n : 1;
  if (!out.ReAllocMem(m * C + 1)) return;
  for (int j = 0; j < C; ++j) {
    const T a = IterateIsoT(j, closed);
    // Wrapping happens only on output. The division below works on the unwrapped a and b, which
    // would otherwise lie on opposite sides of the seam for some pairs.
    out.Add(WrapT(a), m);
    if (n >= 2) {
      const T b = IterateIsoT(j + 1, closed);
      for (int k = 1; k < m; ++k) out.Add(WrapT(a + (b - a) / T(m) * T(k)), m);
    }
  }
  if (!noEnd) out.Add(WrapT(IterateIsoT(C, closed)), 1);
}

template <class T>
void BKnot<T>::LegacyIsoIdxT(DynamicArray<IdxItem<T>>& out, bool closed, bool) const {
  const int p = degree, K = count;
  const int n = closed ? K - 2 * p - 1 : K - p - 1;
  if (!out.ReAlloc(n > 0 ? n : 0)) return;
  out.count = n > 0 ? n : 0;
  // Items are written as bytes, as the array does with every record that holds an Index.
  IdxItem<T> item;
  for (int j = 0; j < n; ++j) {
    // A closed list does not ascend from its first item, since point 0 takes its value from the
    // period's end; index keeps the link to the control point. Clamped ends use the domain knots
    // directly, free of averaging error.
    if (closed)
      item.value = IsoClosedT(j);
    else if (j == 0)
      item.value = items[p];
    else if (j == n - 1)
      item.value = items[K - p - 1];
    else
      item.value = IsoT(j, false);
    item.index = j;
    rawarray_detail::Put(out.items[j], item);
  }
}

template <class T>
void BKnot<T>::LegacyIsoRangesT(DynamicArray<Range<T>>& out, bool reverse) const {
  const int p = degree, K = count;
  // Differing first knots mark a periodic vector, which has one range per span; a clamped one has
  // one fewer than its control points. Below two, out keeps its former contents.
  const int e = items[0] != items[p] ? 1 : 0;
  const int c = K - 1 - (e ? 2 * p : p);
  if (c < 2) return;
  const int R = e ? c : c - 1;
  if (!out.ReAlloc(R)) return;
  out.count = R;
  auto t = [&](int j) { return IsoT(j, e != 0); };
  if (!reverse) {
    for (int j = 0; j < R; ++j) {
      out.items[j].min = t(e + j);
      out.items[j].max = t(e + j + 1);
    }
    return;
  }
  // Runs from the last range down, passing each min on as the next max, so neighbours share
  // exactly the same bound.
  T upper = t(c - 1 + e);
  for (int j = 0; j < R; ++j) {
    const int l = c - 2 + e - j;
    out.items[j].min = t(l);
    out.items[j].max = upper;
    upper = out.items[j].min;
  }
}

template <class T>
int BKnot<T>::CalcIsoSpan(const DynamicArray<T>& list, T t) {
  if (list.count < 2) return -1;
  for (int j = 0; j + 1 < list.count; ++j) {
    const T a = list.items[j], b = list.items[j + 1];
    if (a <= b) {
      // Ranges are half-open, so a value shared by two pairs belongs to the later one. A
      // descending pair such as 3.5, 0.5 holds both 3.8 and 0.2.
      if (a <= t && t < b) return j;
    } else if (t >= a || t < b) {
      return j;
    }
  }
  return -1;
}

template <class T>
void BKnot<T>::CalcSpanDivT(DynamicArray<T>& out, int n, bool noEnd) const {
  const int p = degree, K = count;
  out.Reset();
  if (!out.ReAllocMem(n * (K - 2 * p - 1) + 1)) return;
  for (int i = p; i <= K - 2 - p; ++i) {
    if (n == 1) {
      out.Add(items[i], K);
      continue;
    }
    // Each span leaves out its end, which the next span adds as its start: 0 0 1 3 3 with p = 1
    // and n = 2 gives 0, 0.5, 1, 2 and finally 3.
    for (int k = 0; k < n; ++k) out.Add(items[i] + (items[i + 1] - items[i]) / T(n) * T(k), K);
  }
  if (!noEnd) out.Add(items[K - 1 - p], 1);
}

template <class T>
void BKnot<T>::CalcSpanDivT(DynamicArray<T>& out, T t0, T t1, int n) const {
  DynamicArray<T> all;
  CalcSpanDivT(all, n, false);
  const int a = all.FindBinTreeSpan(t0), b = all.FindBinTreeSpan(t1);
  out.Reset();
  // t0 and t1 are added as given, without clamping to the domain. If their indices are equal or
  // adjacent, the list is just these two.
  out.Add(t0, b - a + 2);
  for (int i = a + 1; i <= b - 1; ++i) out.Add(all.items[i], 1);
  out.Add(t1, 1);
}

// The member bodies live in this source file, so a further scalar type needs its own line here or
// it fails to link.
template class BKnot<double>;
template class BKnot<float>;
