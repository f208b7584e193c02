#pragma once
// Tensor-product evaluation: the two evaluated curve bases at one (u, v) applied to a control
// grid (rows along U), points of weighted and plain nets, derivatives into an N x N table, and
// the homogeneous and rational derivative algorithms of The NURBS Book (A3.6, A4.4). Degree 3
// at most in each direction. Point evaluation allocates nothing and is inline; the rest is
// instantiated for double and float in SurfBasis.cpp.

#include <type_traits>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/StaticGrid.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/CpVec.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

namespace surfbasis {

template <int A, class F>
inline bool DispatchSecond(int b, F& f) {
  switch (b) {
    case 2:
      f(std::integral_constant<int, A>(), std::integral_constant<int, 2>());
      return true;
    case 3:
      f(std::integral_constant<int, A>(), std::integral_constant<int, 3>());
      return true;
    case 4:
      f(std::integral_constant<int, A>(), std::integral_constant<int, 4>());
      return true;
    default:
      return false;
  }
}

// f(integral_constant a, integral_constant b) for counts a and b of 2 to 4 (degrees 1 to 3), so
// that the sums over a net unroll; false, nothing called, for any other count.
template <class F>
inline bool DispatchCounts(int a, int b, F&& f) {
  switch (a) {
    case 2:
      return DispatchSecond<2>(b, f);
    case 3:
      return DispatchSecond<3>(b, f);
    case 4:
      return DispatchSecond<4>(b, f);
    default:
      return false;
  }
}

}  // namespace surfbasis

template <class T>
class SurfBasis {
 public:
  SegBasis<T> basisU;
  SegBasis<T> basisV;

  void Alloc(const BKnot<T>& knotU, const BKnot<T>& knotV, T u, T v) {
    basisU.Alloc(knotU, u);
    basisV.Alloc(knotV, v);
  }

  // A zero weight sum is not guarded: such a surface has no point there.
  void CalcPnt(Vec3<T>& out, const DynamicGrid<PntPw<T>>& net) const {
    Vec4<T> w;
    if (!surfbasis::DispatchCounts(basisU.count, basisV.count, [&](auto cu, auto cv) { w = SumFixed<decltype(cu)::value, decltype(cv)::value>(net); }))
      w = Sum<Vec4<T>>(net);
    out = Vec3<T>(w.x / w.w, w.y / w.w, w.z / w.w);
  }
  void CalcPnt(Vec3<T>& out, const DynamicGrid<PntP<T>>& net) const {
    if (!surfbasis::DispatchCounts(basisU.count, basisV.count,
                                   [&](auto cu, auto cv) { out = SumFixed<decltype(cu)::value, decltype(cv)::value>(net); }))
      out = Sum<Vec3<T>>(net);
  }

  // Moves the acting control points so that the surface point reaches target; nothing within
  // 1e-10. Answers the distance from the surface point before the move to target.
  T CalcReposFP(DynamicGrid<PntP<T>>& net, const Vec3<T>& target) const;

 private:
  // Sum of NU[k] NV[l] times the net's vector (homogeneous or plain) over the acting items, the
  // U sums first for each column.
  template <class V, class P>
  V Sum(const DynamicGrid<P>& net) const {
    V sum{};
    for (int l = 0; l < basisV.count; ++l) {
      V t{};
      const int col = basisV.first + l;
      for (int k = 0; k < basisU.count; ++k)
        t = cpvec::Add(t, cpvec::Scale(cpvec::Get(net.rows[basisU.first + k][col]), basisU.values[k]));
      sum = cpvec::Add(sum, cpvec::Scale(t, basisV.values[l]));
    }
    return sum;
  }

  // Sum for CU x CV acting items, unrolled and two coordinates at a time: the same operations
  // in the same order, so the same sums to the last bit.
  template <int CU, int CV>
  Vec4<T> SumFixed(const DynamicGrid<PntPw<T>>& net) const {
    using V = typename basisfnc::Lanes2<T>::V;
    V xy = {T(0), T(0)}, zw = {T(0), T(0)};
    for (int l = 0; l < CV; ++l) {
      V txy = {T(0), T(0)}, tzw = {T(0), T(0)};
      const int col = basisV.first + l;
      for (int k = 0; k < CU; ++k) {
        const Vec4<T>& q = net.rows[basisU.first + k][col].pw;
        const V n = {basisU.values[k], basisU.values[k]};
        txy += V{q.x, q.y} * n;
        tzw += V{q.z, q.w} * n;
      }
      const V n = {basisV.values[l], basisV.values[l]};
      xy += txy * n;
      zw += tzw * n;
    }
    return Vec4<T>(xy[0], xy[1], zw[0], zw[1]);
  }
  template <int CU, int CV>
  Vec3<T> SumFixed(const DynamicGrid<PntP<T>>& net) const {
    using V = typename basisfnc::Lanes2<T>::V;
    V xy = {T(0), T(0)};
    T z = T(0);
    for (int l = 0; l < CV; ++l) {
      V txy = {T(0), T(0)};
      T tz = T(0);
      const int col = basisV.first + l;
      for (int k = 0; k < CU; ++k) {
        const Vec3<T>& q = net.rows[basisU.first + k][col].pos;
        const T n = basisU.values[k];
        txy += V{q.x, q.y} * V{n, n};
        tz += q.z * n;
      }
      const T n = basisV.values[l];
      xy += txy * V{n, n};
      z += tz * n;
    }
    return Vec3<T>(xy[0], xy[1], z);
  }
};

template <class T, int N>
class SurfBasisDer {
 public:
  SegBasisDer<T, N> derU;
  SegBasisDer<T, N> derV;

  SurfBasisDer(const BKnot<T>& knotU, const BKnot<T>& knotV, T u, T v) {
    derU.Alloc(knotU, u);
    derV.Alloc(knotV, v);
  }

  // S[k][l]: order k in u, l in v; entries with k + l <= N - 1 are written.
  void CalcDerivPw(StaticGrid<Vec3<T>, N, N>& S, const DynamicGrid<PntPw<T>>& net) const;
  // Every entry with k <= min(p, N - 1) and l <= min(q, N - 1).
  void CalcDerivP(StaticGrid<Vec3<T>, N, N>& S, const DynamicGrid<PntP<T>>& net) const;
};

// Homogeneous derivatives up to total order d: Aders[k][l] (x, y, z parts), wders[k][l] (w).
template <class T>
void SurfaceDerivsAlg1(const BKnot<T>& knotU, const BKnot<T>& knotV, const DynamicGrid<PntPw<T>>& net, T u, T v,
                       int d, Vec3<T>* const* Aders, T* const* wders);

// Rational derivatives SKL[k][l], k + l <= d <= 3, from the homogeneous ones.
template <class T>
void RatSurfaceDerivs(const Vec3<T>* const* Aders, const T* const* wders, int d, Vec3<T>* const* SKL);

extern template class SurfBasis<double>;
extern template class SurfBasis<float>;
extern template class SurfBasisDer<double, 2>;
extern template class SurfBasisDer<double, 3>;
extern template class SurfBasisDer<float, 2>;
extern template class SurfBasisDer<float, 3>;
