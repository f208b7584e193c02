/*
 * Evaluates B-spline and NURBS surfaces with their partial derivatives, and shifts a control net
 * so that the surface meets a target point. Basis values along U and V weight the control points
 * of the active span, summed along U first and then along V. For rational nets these sums are
 * homogeneous, and RatEntry turns them into derivatives of the real surface, each entry building
 * on those of lower order. First derivatives take unrolled sums where the basis counts allow it,
 * and general loops otherwise. The free functions split the same work in two: SurfaceDerivsAlg1
 * must fill the arrays before RatSurfaceDerivs reads them.
 */
#include "geometry/surfaces/SurfBasis.h"

#include <cmath>

namespace {

// The A4.4 step for one entry: S[k][l] from A, w and the entries of lower order.
template <class T, class SA, class WA, class SS>
Vec3<T> RatEntry(const SA& A, const WA& w, const SS& S, int k, int l) {
  // Starts from the homogeneous derivative and takes off each product-rule term that holds a
  // derivative of the weight. For k = l = 1 this gives (A11 - S10 w01 - S01 w10 - S00 w11) / w00.
  // S must already hold every entry with indices up to k and l except this one, so callers raise k
  // in the outer loop and l in the inner one.
  Vec3<T> v = A(k, l);
  for (int j = 1; j <= l; ++j) v = v - S(k, l - j) * (T(kBinomial[l][j]) * w(0, j));
  for (int i = 1; i <= k; ++i) {
    v = v - S(k - i, l) * (T(kBinomial[k][i]) * w(i, 0));
    Vec3<T> v2;
    for (int j = 1; j <= l; ++j) v2 = v2 + S(k - i, l - j) * (T(kBinomial[l][j]) * w(i, j));
    v = v - v2 * T(kBinomial[k][i]);
  }
  return v / w(0, 0);
}

// The first derivatives of CU x CV acting items, unrolled and two coordinates at a time. The
// sums along U are formed once per order and column and serve both orders along V; every
// entry takes the operations of the general loops in their order, so the same values to the
// last bit. Homogeneous: xy and zw lanes; plain: xy lanes and z.
template <int CU, int CV, class T>
void FirstSumsPw(Vec4<T> (&A)[2][2], const SegBasisDer<T, 2>& du, const SegBasisDer<T, 2>& dv,
                 const DynamicGrid<PntPw<T>>& net, bool mixed) {
  using V = typename basisfnc::Lanes2<T>::V;
  // First index: derivative order along U; second: column of the active net block. Each column is
  // summed once here and then used for both orders along V.
  V txy[2][CV], tzw[2][CV];
  for (int s = 0; s < CV; ++s) {
    V a = {T(0), T(0)}, b = a, c = a, d = a;
    for (int r = 0; r < CU; ++r) {
      const Vec4<T>& P = net.rows[du.first + r][dv.first + s].pw;
      const T n0 = du.rows[0].values[r], n1 = du.rows[1].values[r];
      const V pxy = {P.x, P.y}, pzw = {P.z, P.w};
      a += V{n0, n0} * pxy;
      b += V{n0, n0} * pzw;
      c += V{n1, n1} * pxy;
      d += V{n1, n1} * pzw;
    }
    txy[0][s] = a;
    tzw[0][s] = b;
    txy[1][s] = c;
    tzw[1][s] = d;
  }
  for (int k = 0; k < 2; ++k)
    for (int l = 0; l < 2; ++l) {
      // Without mixed, A[1][1] is not written, so a caller that passes false must not read it.
      if (k + l == 2 && !mixed) continue;
      V xy = {T(0), T(0)}, zw = xy;
      for (int s = 0; s < CV; ++s) {
        const T n = dv.rows[l].values[s];
        xy += V{n, n} * txy[k][s];
        zw += V{n, n} * tzw[k][s];
      }
      A[k][l] = Vec4<T>(xy[0], xy[1], zw[0], zw[1]);
    }
}

template <int CU, int CV, class T>
void FirstSumsP(StaticGrid<Vec3<T>, 2, 2>& S, const SegBasisDer<T, 2>& du, const SegBasisDer<T, 2>& dv,
                const DynamicGrid<PntP<T>>& net) {
  using V = typename basisfnc::Lanes2<T>::V;
  // The points carry no weight, so z has no partner to share a lane pair with and is summed as a
  // plain scalar.
  V txy[2][CV];
  T tz[2][CV];
  for (int s = 0; s < CV; ++s) {
    V a = {T(0), T(0)}, c = a;
    T b = T(0), d = T(0);
    for (int r = 0; r < CU; ++r) {
      const Vec3<T>& P = net.rows[du.first + r][dv.first + s].pos;
      const T n0 = du.rows[0].values[r], n1 = du.rows[1].values[r];
      const V pxy = {P.x, P.y};
      a += pxy * V{n0, n0};
      b += P.z * n0;
      c += pxy * V{n1, n1};
      d += P.z * n1;
    }
    txy[0][s] = a;
    tz[0][s] = b;
    txy[1][s] = c;
    tz[1][s] = d;
  }
  // All four entries are written, the mixed derivative S[1][1] included.
  for (int k = 0; k < 2; ++k)
    for (int l = 0; l < 2; ++l) {
      V xy = {T(0), T(0)};
      T z = T(0);
      for (int s = 0; s < CV; ++s) {
        const T n = dv.rows[l].values[s];
        xy += txy[k][s] * V{n, n};
        z += tz[k][s] * n;
      }
      S[k][l] = Vec3<T>(xy[0], xy[1], z);
    }
}

}  // namespace

// Moves each active control point along the line to the target, in proportion to its basis product
// b. The surface point then shifts by the sum of b * (b * c / e), which is c because e is the sum
// of b squared, so it lands on the target up to rounding. With two products of 0.5 and c = 2, e is
// 0.5, both points move by 2, and the surface moves 0.5 * 2 + 0.5 * 2 = 2. The result is the
// distance before the move.
template <class T>
T SurfBasis<T>::CalcReposFP(DynamicGrid<PntP<T>>& net, const Vec3<T>& target) const {
  Vec3<T> S;
  CalcPnt(S, net);
  const Vec3<T> D = target - S;
  const T c = D.Length();
  // Already on the target: the net stays untouched, and the division by c below never meets a zero
  // length.
  if (c < T(1e-10)) return c;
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
      // The net holds plain references by value: their own move, without the slot's indirection.
      r.PntP<T>::ChangeCp(r.pos + dir * (basisU.values[j] * basisV.values[k] * c / e));
    }
  return c;
}

template <class T, int N>
void SurfBasisDer<T, N>::CalcDerivPw(StaticGrid<Vec3<T>, N, N>& S, const DynamicGrid<PntPw<T>>& net) const {
  if constexpr (N == 2) {
    // The entries of total order up to 1: the point and the two first derivatives, each
    // coordinate divided as A4.4 divides it (a zero vector taken off changes no bit), the
    // quotients paired.
    Vec4<T> H[2][2];
    // A false result means the pair of counts has no unrolled version, and control falls through
    // to the general loops. The mixed sum is switched off because no entry of total order 2 is
    // wanted here.
    if (surfbasis::DispatchCounts(derU.rows[0].count, derV.rows[0].count,
                                  [&](auto cu, auto cv) {
                                    FirstSumsPw<decltype(cu)::value, decltype(cv)::value>(H, derU, derV, net, false);
                                  })) {
      using V = typename basisfnc::Lanes2<T>::V;
      // The quotient rule for order 1: with x = 4, w = 2 and U derivatives 6 and 1, the point has
      // x = 2 and its U derivative is (6 - 2 * 1) / 2 = 2.
      const T w0 = H[0][0].w;
      const V ww = {w0, w0};
      const V pxy = V{H[0][0].x, H[0][0].y} / ww;
      const T pz = H[0][0].z / w0;
      const T wu = H[1][0].w, wv = H[0][1].w;
      const V uxy = (V{H[1][0].x, H[1][0].y} - pxy * V{wu, wu}) / ww;
      const V vxy = (V{H[0][1].x, H[0][1].y} - pxy * V{wv, wv}) / ww;
      // This pair mixes directions: lane 0 is the U derivative of z, lane 1 the V derivative.
      const V z = (V{H[1][0].z, H[0][1].z} - V{pz, pz} * V{wu, wv}) / ww;
      S[0][0] = Vec3<T>(pxy[0], pxy[1], pz);
      S[1][0] = Vec3<T>(uxy[0], uxy[1], z[0]);
      S[0][1] = Vec3<T>(vxy[0], vxy[1], z[1]);
      return;
    }
  }
  // The zeros matter: derivatives of an order above the degree vanish, the loops below skip them,
  // and RatEntry still reads them.
  Vec3<T> A[N][N] = {};
  T w[N][N] = {};
  const int p = derU.degree, q = derV.degree;
  const int du = p < N - 1 ? p : N - 1, dv = q < N - 1 ? q : N - 1;
  for (int k = 0; k <= du; ++k)
    for (int l = 0; l <= dv; ++l) {
      T x = 0, y = 0, z = 0, ww = 0;
      // The U sum of a column is finished before its V factor is applied; the unrolled version
      // keeps the same order, on which its bit-for-bit agreement rests.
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
  // Reads S while it is being filled, so the loops below must keep their order.
  auto s = [&](int k, int l) { return S[k][l]; };
  // Runs to the full order even where the degree is lower, since a rational surface keeps higher
  // derivatives. With degree 1 along U, S[2][0] is -2 w10 S10 / w00, not zero. Entries of total
  // order above N - 1 are not written.
  for (int k = 0; k < N; ++k)
    for (int l = 0; k + l <= N - 1; ++l) S[k][l] = RatEntry<T>(a, wf, s, k, l);
}

template <class T, int N>
void SurfBasisDer<T, N>::CalcDerivP(StaticGrid<Vec3<T>, N, N>& S, const DynamicGrid<PntP<T>>& net) const {
  if constexpr (N == 2) {
    if (surfbasis::DispatchCounts(derU.rows[0].count, derV.rows[0].count, [&](auto cu, auto cv) {
          FirstSumsP<decltype(cu)::value, decltype(cv)::value>(S, derU, derV, net);
        }))
      return;
  }
  // Without weights the sums are the derivatives themselves, so no quotient step follows. Orders
  // are cut at the degree in each direction, and mixed entries of total order above N - 1 are
  // filled as well.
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
  // Entries of an order above the degree are not written. RatSurfaceDerivs reads every entry with
  // k + l up to d, so when d exceeds a degree the caller must have zeroed both arrays.
  const int du = d < p ? d : p, dv = d < q ? d : q;
  const int su = knotU.FindSpan(u), sv = knotV.FindSpan(v);
  DynamicGrid<T> Nu, Nv;
  // Four columns, like the four entries of temp below, hold the functions of one span up to degree
  // 3. If an allocation fails, the outputs stay untouched.
  if (!Nu.Alloc(d + 1, 4)) return;
  if (!Nv.Alloc(d + 1, 4)) return;
  DersBasisFuns(su, u, d, knotU, Nu);
  DersBasisFuns(sv, v, d, knotV, Nv);
  for (int k = 0; k <= du; ++k) {
    Vec4<T> temp[4];
    for (int s = 0; s <= q; ++s) {
      Vec4<T> t(0, 0, 0, 0);
      for (int r = 0; r <= p; ++r) {
        // The functions that are non-zero on span su are su - p to su: with p = 3 and su = 5, rows
        // 2 to 5 of the net.
        const Vec4<T>& P = net.rows[su - p + r][sv - q + s].pw;
        const T n = Nu[k][r];
        t = Vec4<T>(t.x + n * P.x, t.y + n * P.y, t.z + n * P.z, t.w + n * P.w);
      }
      temp[s] = t;
    }
    // Keeps the total order within d as well as within the V limit: d = 2, q = 3 and k = 1 leave l
    // at 0 and 1.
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
  // Rising k, then rising l, so that the entries RatEntry takes from SKL are ready. Only the
  // triangle k + l <= d is filled.
  for (int k = 0; k <= d; ++k)
    for (int l = 0; l <= d - k; ++l) SKL[k][l] = RatEntry<T>(a, wf, s, k, l);
}

// The template bodies are defined in this source, so other sources can link only what is
// instantiated here: derivative tables of size 2 and 3, for the types listed below. Another size
// or type needs its own entry.
#define KELBO_SURF_BASIS(T)                                                                                  \
  template class SurfBasis<T>;                                                                               \
  template class SurfBasisDer<T, 2>;                                                                         \
  template class SurfBasisDer<T, 3>;                                                                         \
  template void SurfaceDerivsAlg1(const BKnot<T>&, const BKnot<T>&, const DynamicGrid<PntPw<T>>&, T, T, int, \
                                  Vec3<T>* const*, T* const*);                                               \
  template void RatSurfaceDerivs(const Vec3<T>* const*, const T* const*, int, Vec3<T>* const*);

KELBO_SURF_BASIS(double)
KELBO_SURF_BASIS(float)
