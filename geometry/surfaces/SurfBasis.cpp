#include "geometry/surfaces/SurfBasis.h"

#include <cmath>

const int SurfBin[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

namespace {

// The A4.4 step for one entry: S[k][l] from A, w and the entries of lower order.
template <class T, class SA, class WA, class SS>
Vec3<T> RatEntry(const SA& A, const WA& w, const SS& S, int k, int l) {
  Vec3<T> v = A(k, l);
  for (int j = 1; j <= l; ++j) v = v - S(k, l - j) * (T(SurfBin[l][j]) * w(0, j));
  for (int i = 1; i <= k; ++i) {
    v = v - S(k - i, l) * (T(SurfBin[k][i]) * w(i, 0));
    Vec3<T> v2;
    for (int j = 1; j <= l; ++j) v2 = v2 + S(k - i, l - j) * (T(SurfBin[l][j]) * w(i, j));
    v = v - v2 * T(SurfBin[k][i]);
  }
  return v / w(0, 0);
}

}  // namespace

template <class T>
void SurfBasis<T>::CalcReposFP(DynamicGrid<PntP<T>>& net, const Vec3<T>& target) const {
  Vec3<T> S;
  CalcPnt(S, net);
  const Vec3<T> D = target - S;
  const T c = D.Length();
  if (c < T(1e-10)) return;
  T e = T(0);
  for (int j = 0; j < basisU.count; ++j)
    for (int k = 0; k < basisV.count; ++k) {
      const T b = basisU.values[j] * basisV.values[k];
      e += b * b;
    }
  const Vec3<T> dir = D / c;
  for (int j = 0; j < basisU.count; ++j)
    for (int k = 0; k < basisV.count; ++k) {
      PntP<T>& r = net.rows[basisU.first + j][basisV.first + k];
      r.ChangeCp(r.pos + dir * (basisU.values[j] * basisV.values[k] * c / e));
    }
}

template <class T, int N>
void SurfBasisDer<T, N>::CalcDerivPw(StaticGrid<Vec3<T>, N, N>& S, const DynamicGrid<PntPw<T>>& net) const {
  Vec3<T> A[N][N] = {};
  T w[N][N] = {};
  const int p = derU.degree, q = derV.degree;
  const int du = p < N - 1 ? p : N - 1, dv = q < N - 1 ? q : N - 1;
  for (int k = 0; k <= du; ++k)
    for (int l = 0; l <= dv; ++l) {
      T x = 0, y = 0, z = 0, ww = 0;
      for (int s = 0; s <= q; ++s) {
        T tx = 0, ty = 0, tz = 0, tw = 0;
        for (int r = 0; r <= p; ++r) {
          const Vec4<T>& P = net.rows[derU.first + r][derV.first + s].pw;
          const T n = derU.rows[k].values[r];
          tx += n * P.x;
          ty += n * P.y;
          tz += n * P.z;
          tw += n * P.w;
        }
        const T n = derV.rows[l].values[s];
        x += n * tx;
        y += n * ty;
        z += n * tz;
        ww += n * tw;
      }
      A[k][l] = Vec3<T>(x, y, z);
      w[k][l] = ww;
    }
  auto a = [&](int k, int l) { return A[k][l]; };
  auto wf = [&](int k, int l) { return w[k][l]; };
  auto s = [&](int k, int l) { return S[k][l]; };
  for (int k = 0; k < N; ++k)
    for (int l = 0; k + l <= N - 1; ++l) S[k][l] = RatEntry<T>(a, wf, s, k, l);
}

template <class T, int N>
void SurfBasisDer<T, N>::CalcDerivP(StaticGrid<Vec3<T>, N, N>& S, const DynamicGrid<PntP<T>>& net) const {
  const int p = derU.degree, q = derV.degree;
  const int du = p < N - 1 ? p : N - 1, dv = q < N - 1 ? q : N - 1;
  for (int k = 0; k <= du; ++k)
    for (int l = 0; l <= dv; ++l) {
      Vec3<T> sum;
      for (int s = 0; s <= q; ++s) {
        Vec3<T> t;
        for (int r = 0; r <= p; ++r) t = t + net.rows[derU.first + r][derV.first + s].pos * derU.rows[k].values[r];
        sum = sum + t * derV.rows[l].values[s];
      }
      S[k][l] = sum;
    }
}

template <class T>
void SurfaceDerivsAlg1(const BKnot<T>& knotU, const BKnot<T>& knotV, const DynamicGrid<PntPw<T>>& net, T u, T v,
                       int d, Vec3<T>* const* Aders, T* const* wders) {
  const int p = knotU.degree, q = knotV.degree;
  const int du = d < p ? d : p, dv = d < q ? d : q;
  const int su = knotU.FindSpan(u), sv = knotV.FindSpan(v);
  DynamicGrid<T> Nu, Nv;
  Nu.Alloc(d + 1, 4);
  Nv.Alloc(d + 1, 4);
  DersBasisFuns(su, u, d, knotU, Nu);
  DersBasisFuns(sv, v, d, knotV, Nv);
  for (int k = 0; k <= du; ++k) {
    Vec4<T> temp[4];
    for (int s = 0; s <= q; ++s) {
      Vec4<T> t(0, 0, 0, 0);
      for (int r = 0; r <= p; ++r) {
        const Vec4<T>& P = net.rows[su - p + r][sv - q + s].pw;
        const T n = Nu[k][r];
        t = Vec4<T>(t.x + n * P.x, t.y + n * P.y, t.z + n * P.z, t.w + n * P.w);
      }
      temp[s] = t;
    }
    const int dd = (d - k) < dv ? d - k : dv;
    for (int l = 0; l <= dd; ++l) {
      Vec4<T> s4(0, 0, 0, 0);
      for (int s = 0; s <= q; ++s) {
        const T n = Nv[l][s];
        s4 = Vec4<T>(s4.x + n * temp[s].x, s4.y + n * temp[s].y, s4.z + n * temp[s].z, s4.w + n * temp[s].w);
      }
      Aders[k][l] = Vec3<T>(s4.x, s4.y, s4.z);
      wders[k][l] = s4.w;
    }
  }
}

template <class T>
void RatSurfaceDerivs(const Vec3<T>* const* Aders, const T* const* wders, int d, Vec3<T>* const* SKL) {
  auto a = [&](int k, int l) { return Aders[k][l]; };
  auto wf = [&](int k, int l) { return wders[k][l]; };
  auto s = [&](int k, int l) { return SKL[k][l]; };
  for (int k = 0; k <= d; ++k)
    for (int l = 0; l <= d - k; ++l) SKL[k][l] = RatEntry<T>(a, wf, s, k, l);
}

#define KELBO_SURF_BASIS(T)                                                                                  \
  template class SurfBasis<T>;                                                                               \
  template class SurfBasisDer<T, 2>;                                                                         \
  template class SurfBasisDer<T, 3>;                                                                         \
  template void SurfaceDerivsAlg1(const BKnot<T>&, const BKnot<T>&, const DynamicGrid<PntPw<T>>&, T, T, int, \
                                  Vec3<T>* const*, T* const*);                                               \
  template void RatSurfaceDerivs(const Vec3<T>* const*, const T* const*, int, Vec3<T>* const*);

KELBO_SURF_BASIS(double)
KELBO_SURF_BASIS(float)
