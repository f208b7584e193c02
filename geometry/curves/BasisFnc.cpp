// Basis functions with derivatives, curve derivatives and the evaluated derivative bases.

#include "geometry/curves/BasisFnc.h"

#include <type_traits>

const int32_t kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

namespace {

// The table method on fixed tables: ders[k][j] for k = 0..n, j = 0..p.
template <class T, class Out>
void DersBasisTable(int i, T u, int n, const BKnot<T>& U, Out&& ders) {
  const int p = U.degree;
  const T* K = U.items;
  T ndu[4][4], a[2][4] = {}, left[4], right[4];
  ndu[0][0] = T(1);
  for (int j = 1; j <= p; ++j) {
    left[j] = u - K[i + 1 - j];
    right[j] = K[i + j] - u;
    T saved = T(0);
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      T temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders(0, j) = ndu[j][p];
  for (int k = p + 1; k <= n; ++k)
    for (int j = 0; j <= p; ++j) ders(k, j) = T(0);
  const int nd = n < p ? n : p;
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = T(1);
    for (int k = 1; k <= nd; ++k) {
      T d = T(0);
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
        d += a[s2][k] * ndu[r][pk];
      }
      ders(k, r) = d;
      const int t = s1;
      s1 = s2;
      s2 = t;
    }
  }
  T f = T(p);
  for (int k = 1; k <= nd; ++k) {
    for (int j = 0; j <= p; ++j) ders(k, j) *= f;
    f *= T(p - k);
  }
}

// How many divisions step k (>= 2) of the derivative table makes for degree p.
constexpr int DerDivCount(int p, int k) {
  int m = 0;
  for (int r = 0; r <= p; ++r) {
    const int rk = r - k, pk = p - k;
    if (r >= k) ++m;
    const int j1 = rk >= -1 ? 1 : -rk;
    const int j2 = r - 1 <= pk ? k - 1 : p - r;
    if (j2 >= j1) m += j2 - j1 + 1;
    if (r <= pk) ++m;
  }
  return m;
}

// Step K >= 2 of the derivative table for all functions r at once, so that its divisions pair
// up: a[r][K] from a[r][K-1], and ders(K, r). col + 4j holds the basis of degree j (ndu's column
// j) and den + 4j the differences of step j (ndu's row j below the diagonal); the operations
// are those of DersBasisTable, the row's factor f applied as it is written.
template <int P, int K, class T, class Out>
inline void DerStep(T (*a)[3][4], const T* col, const T* den, T f, Out& ders) {
  constexpr int M = DerDivCount(P, K);
  constexpr int pk = P - K;
  const T* dk = den + 4 * (pk + 1);
  const T* ck = col + 4 * pk;
  T num[M > 0 ? M : 1], dv[M > 0 ? M : 1], q[M > 0 ? M : 1];
  int m = 0;
  for (int r = 0; r <= P; ++r) {
    const int rk = r - K;
    if (r >= K) {
      num[m] = a[r][K - 1][0];
      dv[m++] = dk[rk];
    }
    const int j1 = rk >= -1 ? 1 : -rk;
    const int j2 = r - 1 <= pk ? K - 1 : P - r;
    for (int j = j1; j <= j2; ++j) {
      num[m] = a[r][K - 1][j] - a[r][K - 1][j - 1];
      dv[m++] = dk[rk + j];
    }
    if (r <= pk) {
      num[m] = -a[r][K - 1][K - 1];
      dv[m++] = dk[r];
    }
  }
  basisfnc::DivBatch<M>(q, num, dv);
  m = 0;
  for (int r = 0; r <= P; ++r) {
    const int rk = r - K;
    T d = T(0);
    if (r >= K) {
      a[r][K][0] = q[m++];
      d = a[r][K][0] * ck[rk];
    }
    const int j1 = rk >= -1 ? 1 : -rk;
    const int j2 = r - 1 <= pk ? K - 1 : P - r;
    for (int j = j1; j <= j2; ++j) {
      a[r][K][j] = q[m++];
      d += a[r][K][j] * ck[rk + j];
    }
    if (r <= pk) {
      a[r][K][K] = q[m++];
      d += a[r][K][K] * ck[r];
    }
    ders(K, r) = d * f;
  }
}

// DersBasisTable for degree P (1..3) and order NC (1..2), unrolled, with the divisions of
// each stage paired. Step 1 divides 1 by each knot difference of the last stage once: the
// table's -1/x is exactly -(1/x).
template <int P, int NC, class T, class Out>
inline void DersBasisFast(int i, T u, const T* K, Out&& ders) {
  constexpr int nd = NC < P ? NC : P;
  // col + 4j: the basis of degree j (the table's column j); den + 4j: the differences of step j.
  T den[16], col[16], left[4], right[4];
  col[0] = T(1);
  for (int j = 1; j <= P; ++j) {
    left[j] = u - K[i + 1 - j];
    right[j] = K[i + j] - u;
  }
  basisfnc::BasisDen<1>(den, left, right);
  if constexpr (P >= 2) basisfnc::BasisDen<2>(den, left, right);
  if constexpr (P >= 3) basisfnc::BasisDen<3>(den, left, right);
  // Degree 1 divides col[0] = 1 by den[4]: one batch with step 1's 1 / den[4P + r].
  const T one[4] = {T(1), T(1), T(1), T(1)};
  T dd[4] = {den[4]}, rec[4];
  for (int r = 0; r < P; ++r) dd[r + 1] = den[4 * P + r];
  basisfnc::DivBatch<P + 1>(rec, one, dd);
  basisfnc::BasisCombine<1>(col, left, right, rec);
  if constexpr (P >= 2) basisfnc::BasisStage<2>(col, den, left, right);
  if constexpr (P >= 3) basisfnc::BasisStage<3>(col, den, left, right);
  for (int j = 0; j <= P; ++j) ders(0, j) = col[4 * P + j];
  for (int k = P + 1; k <= NC; ++k)
    for (int j = 0; j <= P; ++j) ders(k, j) = T(0);
  if constexpr (nd >= 1) {
    T a[P + 1][3][4];
    const T* inv = rec + 1;
    const T* c1 = col + 4 * (P - 1);
    for (int r = 0; r <= P; ++r) {
      T d = T(0);
      if (r >= 1) {
        a[r][1][0] = inv[r - 1];
        d = a[r][1][0] * c1[r - 1];
      }
      if (r <= P - 1) {
        a[r][1][1] = -inv[r];
        d += a[r][1][1] * c1[r];
      }
      ders(1, r) = d * T(P);
    }
    if constexpr (nd >= 2) DerStep<P, 2>(a, col, den, T(P) * T(P - 1), ders);
  }
}

// The table of degree p and order n through the unrolled form for p <= 3 and n <= NMax <= 2
// (NMax bounds the rows that ders has), else through the general one.
template <int NMax, class T, class Out>
inline void DersBasisAny(int i, T u, int n, const BKnot<T>& U, Out&& ders) {
  if constexpr (NMax >= 2) {
    if (n == 2) {
      switch (U.degree) {
        case 1:
          DersBasisFast<1, 2>(i, u, U.items, ders);
          return;
        case 2:
          DersBasisFast<2, 2>(i, u, U.items, ders);
          return;
        case 3:
          DersBasisFast<3, 2>(i, u, U.items, ders);
          return;
        default:
          break;
      }
    }
  }
  if (n == 1) {
    switch (U.degree) {
      case 1:
        DersBasisFast<1, 1>(i, u, U.items, ders);
        return;
      case 2:
        DersBasisFast<2, 1>(i, u, U.items, ders);
        return;
      case 3:
        DersBasisFast<3, 1>(i, u, U.items, ders);
        return;
      default:
        break;
    }
  }
  DersBasisTable(i, u, n, U, ders);
}

}  // namespace

template <class T>
void BasisFun(int i, T u, const BKnot<T>& U, T& N) {
  const int p = U.degree, K = U.count;
  const T* k = U.items;
  if ((i == 0 && u == k[0]) || (i == K - p - 2 && u == k[K - 1])) {
    N = T(1);
    return;
  }
  if (u < k[i] || u >= k[i + p + 1]) {
    N = T(0);
    return;
  }
  T N0[4];
  for (int j = 0; j <= p; ++j) N0[j] = (k[i + j] <= u && u < k[i + j + 1]) ? T(1) : T(0);
  for (int kk = 1; kk <= p; ++kk) {
    T saved = N0[0] == T(0) ? T(0) : ((u - k[i]) * N0[0]) / (k[i + kk] - k[i]);
    for (int j = 0; j <= p - kk; ++j) {
      const T Uleft = k[i + j + 1], Uright = k[i + j + kk + 1];
      if (N0[j + 1] == T(0)) {
        N0[j] = saved;
        saved = T(0);
      } else {
        const T temp = N0[j + 1] / (Uright - Uleft);
        N0[j] = saved + (Uright - u) * temp;
        saved = (u - Uleft) * temp;
      }
    }
  }
  N = N0[0];
}

template <class T>
void DersBasisFuns(int i, T u, int n, const BKnot<T>& U, DynamicGrid<T>& ders) {
  DersBasisAny<2>(i, u, n, U, [&](int k, int j) -> T& { return ders.rows[k][j]; });
}

template <class T>
void CurveDerivsAlg1(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, T u, int d, Vec3<T>* A, T* w) {
  const int p = U.degree;
  const int span = U.FindSpan(u);
  const int du = d < p ? d : p;
  T nders[4][4];
  DersBasisAny<2>(span, u, du, U, [&](int k, int j) -> T& { return nders[k][j]; });
  for (int k = 0; k <= du; ++k) {
    T x, y, z;
    basisfnc::SumPw<0>(nders[k], Pw.items + span - p, p + 1, x, y, z, w[k]);
    A[k] = Vec3<T>(x, y, z);
  }
}

template <class T>
void RatCurveDerivs(const Vec3<T>* A, const T* w, int d, Vec3<T>* C) {
  for (int k = 0; k <= d; ++k) {
    Vec3<T> v = A[k];
    for (int i = 1; i <= k; ++i) v -= C[k - i] * (T(kBinomial[k][i]) * w[i]);
    C[k] = v / w[0];
  }
}

template <class T, int N>
void SegBasisDer<T, N>::AllocSpan(const BKnot<T>& U, T u, int s) {
  degree = U.degree;
  span = s;
  first = span - degree;
  for (int k = 0; k < N; ++k) rows[k].count = degree + 1;
  auto at = [&](int k, int j) -> T& { return rows[k].values[j]; };
  DersBasisAny<N - 1>(span, u, N - 1, U, at);
}

namespace {

// The rational derivatives 0..N-1 from the homogeneous sums over CC points (0: cc); row(k)
// gives the k-th derivatives of the basis.
// The quotients run per coordinate, x and y paired: each coordinate of out[k] needs only the
// same coordinate of the lower orders.
template <int CC, class T, int N, class Row>
inline void DerivPw(Vec3<T>* out, Row&& row, const PntPw<T>* Pw, int cc) {
  using V = typename basisfnc::Lanes2<T>::V;
  V xy[N];
  T z[N], w[N];
  for (int k = 0; k < N; ++k) {
    V zw;
    basisfnc::SumPw2<CC>(row(k), Pw, cc, xy[k], zw);
    z[k] = zw[0];
    w[k] = zw[1];
  }
  const V w0 = {w[0], w[0]};
  for (int k = 0; k < N; ++k) {
    V v = xy[k];
    T vz = z[k];
    for (int i = 1; i <= k; ++i) {
      const T s = T(kBinomial[k][i]) * w[i];
      v -= xy[k - i] * V{s, s};
      vz -= z[k - i] * s;
    }
    xy[k] = v / w0;
    z[k] = vz / w[0];
    out[k] = Vec3<T>(xy[k][0], xy[k][1], z[k]);
  }
}

// out[k] = sum of row(k)[j] P[j] over CC points (0: cc), as CalcDerivP forms it; with Ends only
// for k = 0 and N - 1, as a plain curve needs no lower order for the highest.
template <int CC, class T, int N, bool Ends = false, class Row>
inline void DerivP(Vec3<T>* out, Row&& row, const PntP<T>* P, int cc) {
  if constexpr (CC > 0) cc = CC;
  for (int k = 0; k < N; ++k) {
    if (Ends && k > 0 && k < N - 1) continue;
    using V = typename basisfnc::Lanes2<T>::V;
    const T* v = row(k);
    V xy = {T(0), T(0)};
    T z = T(0);
    for (int j = 0; j < cc; ++j) {
      const Vec3<T>& q = P[j].pos;
      xy += V{q.x, q.y} * V{v[j], v[j]};
      z += q.z * v[j];
    }
    out[k] = Vec3<T>(xy[0], xy[1], z);
  }
}

// The span, the unrolled table of degree P and the sums in one pass, the basis kept in locals.
// DerivAtFrom is the same from the previous parameter's span. The two stay apart: a body they
// shared was no longer inlined whole into either, and random parameters ran 5 to 35 % slower.
template <int P, class T, int N, class Pnt>
inline void DerivAtFrom(Vec3<T>* out, const BKnot<T>& U, T u, const Pnt* pts, int& from) {
  const int span = from = U.FindSpanFrom(u, from);
  T rows[N][4];
  DersBasisFast<P, N - 1>(span, u, U.items, [&](int k, int j) -> T& { return rows[k][j]; });
  auto row = [&](int k) -> const T* { return rows[k]; };
  if constexpr (std::is_same_v<Pnt, PntPw<T>>)
    DerivPw<P + 1, T, N>(out, row, pts + span - P, P + 1);
  else
    DerivP<P + 1, T, N, true>(out, row, pts + span - P, P + 1);
}

template <int P, class T, int N, class Pnt>
inline void DerivAt(Vec3<T>* out, const BKnot<T>& U, T u, const Pnt* pts) {
  const int span = U.FindSpan(u);
  T rows[N][4];
  DersBasisFast<P, N - 1>(span, u, U.items, [&](int k, int j) -> T& { return rows[k][j]; });
  auto row = [&](int k) -> const T* { return rows[k]; };
  if constexpr (std::is_same_v<Pnt, PntPw<T>>)
    DerivPw<P + 1, T, N>(out, row, pts + span - P, P + 1);
  else
    DerivP<P + 1, T, N, true>(out, row, pts + span - P, P + 1);
}

}  // namespace

template <class T, int N>
void SegBasisDer<T, N>::CalcDerivPw(StaticArray<Vec3<T>, N, N>& out, const ObjectArray<PntPw<T>>& Pw) const {
  const PntPw<T>* q = Pw.items + first;
  auto row = [&](int k) -> const T* { return rows[k].values; };
  switch (rows[0].count) {
    case 2:
      DerivPw<2, T, N>(out.items, row, q, 2);
      break;
    case 3:
      DerivPw<3, T, N>(out.items, row, q, 3);
      break;
    case 4:
      DerivPw<4, T, N>(out.items, row, q, 4);
      break;
    default:
      DerivPw<0, T, N>(out.items, row, q, rows[0].count);
      break;
  }
}

template <class T, int N>
void SegBasisDer<T, N>::CalcDerivP(StaticArray<Vec3<T>, N, N>& out, const ObjectArray<PntP<T>>& P) const {
  DerivP<0, T, N>(
      out.items, [&](int k) -> const T* { return rows[k].values; }, P.items + first, rows[0].count);
}

// Flattened so that the span search is inlined too: the parameter then stays in a register
// across it instead of going through the stack.
template <class T, int N, class Pnt>
[[gnu::flatten]] void CalcDerivAt(StaticArray<Vec3<T>, N, N>& out, const BKnot<T>& U, T u,
                                  const ObjectArray<Pnt>& pts) {
  switch (U.degree) {
    case 1:
      DerivAt<1, T, N>(out.items, U, u, pts.items);
      return;
    case 2:
      DerivAt<2, T, N>(out.items, U, u, pts.items);
      return;
    case 3:
      DerivAt<3, T, N>(out.items, U, u, pts.items);
      return;
    default:
      break;
  }
  SegBasisDer<T, N> b;
  b.Alloc(U, u);
  if constexpr (std::is_same_v<Pnt, PntPw<T>>)
    b.CalcDerivPw(out, pts);
  else
    b.CalcDerivP(out, pts);
}

template <class T, int N, class Pnt>
void CalcDerivAt(StaticArray<Vec3<T>, N, N>& out, const BKnot<T>& U, T u, const ObjectArray<Pnt>& pts, int& span) {
  switch (U.degree) {
    case 1:
      DerivAtFrom<1, T, N>(out.items, U, u, pts.items, span);
      return;
    case 2:
      DerivAtFrom<2, T, N>(out.items, U, u, pts.items, span);
      return;
    case 3:
      DerivAtFrom<3, T, N>(out.items, U, u, pts.items, span);
      return;
    default:
      break;
  }
  SegBasisDer<T, N> b;
  b.AllocFrom(U, u, span);
  span = b.span;
  if constexpr (std::is_same_v<Pnt, PntPw<T>>)
    b.CalcDerivPw(out, pts);
  else
    b.CalcDerivP(out, pts);
}

#define KELBO_BASIS_INSTANCES(T)                                                                            \
  template void BasisFun(int, T, const BKnot<T>&, T&);                                                      \
  template void DersBasisFuns(int, T, int, const BKnot<T>&, DynamicGrid<T>&);                               \
  template void CurveDerivsAlg1(const BKnot<T>&, const ObjectArray<PntPw<T>>&, T, int, Vec3<T>*, T*);       \
  template void RatCurveDerivs(const Vec3<T>*, const T*, int, Vec3<T>*);                                    \
  template class SegBasisDer<T, 2>;                                                                         \
  template class SegBasisDer<T, 3>;                                                                         \
  template void CalcDerivAt(StaticArray<Vec3<T>, 2, 2>&, const BKnot<T>&, T, const ObjectArray<PntPw<T>>&); \
  template void CalcDerivAt(StaticArray<Vec3<T>, 3, 3>&, const BKnot<T>&, T, const ObjectArray<PntPw<T>>&); \
  template void CalcDerivAt(StaticArray<Vec3<T>, 2, 2>&, const BKnot<T>&, T, const ObjectArray<PntP<T>>&);  \
  template void CalcDerivAt(StaticArray<Vec3<T>, 3, 3>&, const BKnot<T>&, T, const ObjectArray<PntP<T>>&);  \
  template void CalcDerivAt(StaticArray<Vec3<T>, 2, 2>&, const BKnot<T>&, T, const ObjectArray<PntPw<T>>&,   \
                            int&);                                                                          \
  template void CalcDerivAt(StaticArray<Vec3<T>, 3, 3>&, const BKnot<T>&, T, const ObjectArray<PntPw<T>>&,   \
                            int&);                                                                          \
  template void CalcDerivAt(StaticArray<Vec3<T>, 2, 2>&, const BKnot<T>&, T, const ObjectArray<PntP<T>>&,    \
                            int&);                                                                          \
  template void CalcDerivAt(StaticArray<Vec3<T>, 3, 3>&, const BKnot<T>&, T, const ObjectArray<PntP<T>>&, int&);

KELBO_BASIS_INSTANCES(double)
KELBO_BASIS_INSTANCES(float)
