#pragma once
// B-spline basis functions and their derivatives over a knot vector of degree p <= 3 (tables of
// four entries), the homogeneous and rational curve derivatives, and the evaluated bases
// SegBasis (values) and SegBasisDer (values and derivatives) that a segment applies to its
// control points without further span searches. The hot pieces are inline; the rest is
// instantiated for double and float in BasisFnc.cpp.

#include <cstdint>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/StaticArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

// Binomial coefficients up to order 3: row k holds those of order k.
extern const int32_t kBinomial[4][4];

namespace basisfnc {

// Quotients two at a time: a packed division rounds each lane exactly as a single one does, and
// evaluation spends most of its time waiting for the divider.
template <class T>
struct Lanes2;
template <>
struct Lanes2<double> {
  typedef double V __attribute__((vector_size(16)));
};
template <>
struct Lanes2<float> {
  typedef float V __attribute__((vector_size(8)));
};

// q[i] = n[i] / d[i] for i < M.
// The small steps of evaluation are always inlined: left to the compiler, they became calls as
// soon as their unit grew, measured up to 25 % slower on first derivatives.
template <int M, class T>
[[gnu::always_inline]] inline void DivBatch(T* q, const T* n, const T* d) {
  using V = typename Lanes2<T>::V;
  int i = 0;
  for (; i + 1 < M; i += 2) {
    const V a = {n[i], n[i + 1]}, b = {d[i], d[i + 1]};
    const V c = a / b;
    q[i] = c[0];
    q[i + 1] = c[1];
  }
  if constexpr (M % 2 == 1) q[M - 1] = n[M - 1] / d[M - 1];
}

// The homogeneous sums over CC (1..4, or cc when 0) weighted points from Pw: x, y, z and w of
// sum values[j] * Pw[j], accumulated from zero in ascending j; SumPw2 gives them as (x, y) and
// (z, w) pairs.
template <int CC, class T>
[[gnu::always_inline]] inline void SumPw2(const T* values, const PntPw<T>* Pw, int cc, typename Lanes2<T>::V& xy,
                   typename Lanes2<T>::V& zw) {
  using V = typename Lanes2<T>::V;
  if constexpr (CC > 0) cc = CC;
  xy = zw = V{T(0), T(0)};
  for (int j = 0; j < cc; ++j) {
    const Vec4<T>& q = Pw[j].pw;
    const V v = {values[j], values[j]};
    xy += v * V{q.x, q.y};
    zw += v * V{q.z, q.w};
  }
}

template <int CC, class T>
inline void SumPw(const T* values, const PntPw<T>* Pw, int cc, T& x, T& y, T& z, T& w) {
  typename Lanes2<T>::V xy, zw;
  SumPw2<CC>(values, Pw, cc, xy, zw);
  x = xy[0];
  y = xy[1];
  z = zw[0];
  w = zw[1];
}

// Degree J of the basis from degree J - 1 (col + 4j: degree j; den + 4j: the differences of
// degree j) by the operations of BasisFuns: BasisDen the differences, BasisCombine the new
// column from the quotients temp[r] = col[4(J - 1) + r] / den[4J + r].
template <int J, class T>
[[gnu::always_inline]] inline void BasisDen(T* den, const T* left, const T* right) {
  for (int r = 0; r < J; ++r) den[4 * J + r] = right[r + 1] + left[J - r];
}

template <int J, class T>
[[gnu::always_inline]] inline void BasisCombine(T* col, const T* left, const T* right, const T* temp) {
  T saved = T(0);
  for (int r = 0; r < J; ++r) {
    col[4 * J + r] = saved + right[r + 1] * temp[r];
    saved = left[J - r] * temp[r];
  }
  col[4 * J + J] = saved;
}

// Degree J >= 2 with its quotients paired.
template <int J, class T>
[[gnu::always_inline]] inline void BasisStage(T* col, const T* den, const T* left, const T* right) {
  T temp[J];
  DivBatch<J>(temp, col + 4 * (J - 1), den + 4 * J);
  BasisCombine<J>(col, left, right, temp);
}

// BasisFuns for degree P (1..3), unrolled, the quotients of each degree paired: the same
// operations, so the same values to the last bit.
template <int P, class T>
inline void BasisFast(T* N, int i, T u, const T* K) {
  T den[16], col[16], left[4], right[4];
  col[0] = T(1);
  for (int j = 1; j <= P; ++j) {
    left[j] = u - K[i + 1 - j];
    right[j] = K[i + j] - u;
  }
  BasisDen<1>(den, left, right);
  if constexpr (P >= 2) BasisDen<2>(den, left, right);
  if constexpr (P >= 3) BasisDen<3>(den, left, right);
  const T t1 = col[0] / den[4];
  BasisCombine<1>(col, left, right, &t1);
  if constexpr (P >= 2) BasisStage<2>(col, den, left, right);
  if constexpr (P >= 3) BasisStage<3>(col, den, left, right);
  for (int j = 0; j <= P; ++j) N[j] = col[4 * P + j];
}

}  // namespace basisfnc

// N[0..p] = N_{i-p..i}(u) on span i. The denominators cannot vanish on a non-empty span.
template <class T>
inline void BasisFuns(T* N, int i, T u, const BKnot<T>& U) {
  const int p = U.degree;
  T left[4], right[4];
  N[0] = T(1);
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U.items[i + 1 - j];
    right[j] = U.items[i + j] - u;
    T saved = T(0);
    for (int r = 0; r < j; ++r) {
      T temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

// The single function N_i(u).
template <class T>
void BasisFun(int i, T u, const BKnot<T>& U, T& N);

// ders[k][j] = k-th derivative of N_{i-p+j}(u), k = 0..n, j = 0..p; ders has n + 1 rows of at
// least p + 1 values. Orders above p come out zero.
template <class T>
void DersBasisFuns(int i, T u, int n, const BKnot<T>& U, DynamicGrid<T>& ders);

// Derivatives 0..min(d, p) of the homogeneous curve: A[k] of (x*w, y*w, z*w), w[k] of w.
template <class T>
void CurveDerivsAlg1(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, T u, int d, Vec3<T>* A, T* w);

// Derivatives 0..d (d <= 3) of the Cartesian curve from the homogeneous ones.
template <class T>
void RatCurveDerivs(const Vec3<T>* A, const T* w, int d, Vec3<T>* C);

template <class T>
class SegBasis {
 public:
  int32_t count = 0;
  T values[4] = {};
  int32_t degree = 0;
  int32_t span = 0;
  int32_t first = 0;

  void Alloc(const BKnot<T>& U, T u) { AllocSpan(U, u, U.FindSpan(u)); }
  // Alloc for a parameter at or after one whose span was from (BKnot::FindSpanFrom).
  void AllocFrom(const BKnot<T>& U, T u, int from) { AllocSpan(U, u, U.FindSpanFrom(u, from)); }

  void AllocSpan(const BKnot<T>& U, T u, int s) {
    degree = U.degree;
    span = s;
    first = span - degree;
    count = degree + 1;
    switch (degree) {
      case 1:
        basisfnc::BasisFast<1>(values, span, u, U.items);
        break;
      case 2:
        basisfnc::BasisFast<2>(values, span, u, U.items);
        break;
      case 3:
        basisfnc::BasisFast<3>(values, span, u, U.items);
        break;
      default:
        BasisFuns(values, span, u, U);
        break;
    }
  }

  void CalcPnt(Vec3<T>& out, const ObjectArray<PntP<T>>& P) const {
    T x = 0, y = 0, z = 0;
    for (int j = 0; j < count; ++j) {
      const Vec3<T>& q = P.items[first + j].pos;
      x += values[j] * q.x;
      y += values[j] * q.y;
      z += values[j] * q.z;
    }
    out = Vec3<T>(x, y, z);
  }

  // R[k] := w_k N_k / sum of w N over the evaluated basis, for the weights of seg; the rest 0.
  template <class S>
  void CalcRk(Vec4<T>& R, const S& seg) const {
    T v[4] = {T(0), T(0), T(0), T(0)}, sum = T(0);
    const int n = count < 4 ? count : 4;  // degree 3 at most, as the arrays are sized: never overrun v
    for (int j = 0; j < n; ++j) sum += values[j] * seg.Weight(first + j);
    for (int k = 0; k < n; ++k) v[k] = seg.Weight(first + k) * values[k] / sum;
    R = Vec4<T>(v[0], v[1], v[2], v[3]);
  }

  // A zero summed weight is not guarded: such a curve has no point there.
  void CalcPnt(Vec3<T>& out, const ObjectArray<PntPw<T>>& Pw) const {
    T x, y, z, w;
    const PntPw<T>* q = Pw.items + first;
    switch (count) {
      case 2:
        basisfnc::SumPw<2>(values, q, 2, x, y, z, w);
        break;
      case 3:
        basisfnc::SumPw<3>(values, q, 3, x, y, z, w);
        break;
      case 4:
        basisfnc::SumPw<4>(values, q, 4, x, y, z, w);
        break;
      default:
        basisfnc::SumPw<0>(values, q, count, x, y, z, w);
        break;
    }
    out = Vec3<T>(x / w, y / w, z / w);
  }
};

// The point out[0] and the derivative out[N - 1] of order N - 1 at u (N = 2, 3) of the curve
// over the points pts (PntPw: rational, PntP: plain): what SegBasisDer's Alloc and CalcDerivPw or
// CalcDerivP give, in one pass without the record. A plain curve's out[1] need not be written
// when N = 3: nothing above needs it.
template <class T, int N, class Pnt>
void CalcDerivAt(StaticArray<Vec3<T>, N, N>& out, const BKnot<T>& U, T u, const ObjectArray<Pnt>& pts);
// The same along increasing parameters: span holds the span of the previous parameter (-1 at
// the start) and receives this one's (BKnot::FindSpanFrom).
template <class T, int N, class Pnt>
void CalcDerivAt(StaticArray<Vec3<T>, N, N>& out, const BKnot<T>& U, T u, const ObjectArray<Pnt>& pts, int& span);

template <class T, int N>
class SegBasisDer {
 public:
  struct Row {
    int32_t count = 0;
    T values[4] = {};
  };
  int32_t degree = 0;
  Row rows[N];
  int32_t span = 0;
  int32_t first = 0;

  void Alloc(const BKnot<T>& U, T u) { AllocSpan(U, u, U.FindSpan(u)); }
  // Alloc for a parameter at or after one whose span was from (BKnot::FindSpanFrom).
  void AllocFrom(const BKnot<T>& U, T u, int from) { AllocSpan(U, u, U.FindSpanFrom(u, from)); }
  void AllocSpan(const BKnot<T>& U, T u, int s);
  void CalcDerivP(StaticArray<Vec3<T>, N, N>& out, const ObjectArray<PntP<T>>& P) const;
  // out[0] the point, out[1] the first and out[2] the second derivative of the rational curve.
  void CalcDerivPw(StaticArray<Vec3<T>, N, N>& out, const ObjectArray<PntPw<T>>& Pw) const;
};
