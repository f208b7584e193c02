// Basis functions with derivatives, curve derivatives and the evaluated derivative bases.

#include "geometry/curves/BasisFnc.h"

namespace {

const int32_t Bin[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// The table method on fixed tables: ders[k][j] for k = 0..n, j = 0..p.
template <class T, class Out>
void DersBasisTable(int i, T u, int n, const BKnot<T>& U, Out&& ders) {
  const int p = U.degree;
  const T* K = U.items;
  T ndu[4][4], a[2][4], left[4], right[4];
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
  DersBasisTable(i, u, n, U, [&](int k, int j) -> T& { return ders.rows[k][j]; });
}

template <class T>
void CurveDerivsAlg1(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, T u, int d, Vec3<T>* A, T* w) {
  const int p = U.degree;
  const int span = U.FindSpan(u);
  const int du = d < p ? d : p;
  T nders[4][4];
  DersBasisTable(span, u, du, U, [&](int k, int j) -> T& { return nders[k][j]; });
  for (int k = 0; k <= du; ++k) {
    T x = 0, y = 0, z = 0, s = 0;
    for (int j = 0; j <= p; ++j) {
      const PntPw<T>& q = Pw.items[span - p + j];
      x += nders[k][j] * q.pw.x;
      y += nders[k][j] * q.pw.y;
      z += nders[k][j] * q.pw.z;
      s += nders[k][j] * q.Weight();
    }
    A[k] = Vec3<T>(x, y, z);
    w[k] = s;
  }
}

template <class T>
void RatCurveDerivs(const Vec3<T>* A, const T* w, int d, Vec3<T>* C) {
  for (int k = 0; k <= d; ++k) {
    Vec3<T> v = A[k];
    for (int i = 1; i <= k; ++i) v -= C[k - i] * (T(Bin[k][i]) * w[i]);
    C[k] = v / w[0];
  }
}

template <class T, int N>
void SegBasisDer<T, N>::Alloc(const BKnot<T>& U, T u) {
  degree = U.degree;
  span = U.FindSpan(u);
  first = span - degree;
  for (int k = 0; k < N; ++k) rows[k].count = degree + 1;
  DersBasisTable(span, u, N - 1, U, [&](int k, int j) -> T& { return rows[k].values[j]; });
}

template <class T, int N>
void SegBasisDer<T, N>::CalcDerivP(StaticArray<Vec3<T>, N, N>& out, const ObjectArray<PntP<T>>& P) const {
  for (int k = 0; k < N; ++k) {
    Vec3<T> s;
    for (int j = 0; j < rows[k].count; ++j) s += P.items[first + j].pos * rows[k].values[j];
    out.items[k] = s;
  }
}

template <class T, int N>
void SegBasisDer<T, N>::CalcDerivPw(StaticArray<Vec3<T>, N, N>& out, const ObjectArray<PntPw<T>>& Pw) const {
  Vec3<T> A[N];
  T w[N];
  for (int k = 0; k < N; ++k) {
    T x = 0, y = 0, z = 0, s = 0;
    for (int j = 0; j < rows[k].count; ++j) {
      const PntPw<T>& q = Pw.items[first + j];
      x += rows[k].values[j] * q.pw.x;
      y += rows[k].values[j] * q.pw.y;
      z += rows[k].values[j] * q.pw.z;
      s += rows[k].values[j] * q.Weight();
    }
    A[k] = Vec3<T>(x, y, z);
    w[k] = s;
  }
  for (int k = 0; k < N; ++k) {
    Vec3<T> v = A[k];
    for (int i = 1; i <= k; ++i) v -= out.items[k - i] * (T(Bin[k][i]) * w[i]);
    out.items[k] = v / w[0];
  }
}

#define KELBO_BASIS_INSTANCES(T)                                                                      \
  template void BasisFun(int, T, const BKnot<T>&, T&);                                                \
  template void DersBasisFuns(int, T, int, const BKnot<T>&, DynamicGrid<T>&);                         \
  template void CurveDerivsAlg1(const BKnot<T>&, const ObjectArray<PntPw<T>>&, T, int, Vec3<T>*, T*); \
  template void RatCurveDerivs(const Vec3<T>*, const T*, int, Vec3<T>*);                              \
  template class SegBasisDer<T, 2>;                                                                   \
  template class SegBasisDer<T, 3>;

KELBO_BASIS_INSTANCES(double)
KELBO_BASIS_INSTANCES(float)
