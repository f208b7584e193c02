#pragma once
// Tensor-product evaluation: the two evaluated curve bases at one (u, v) applied to a control
// grid (rows along U), points of weighted and plain nets, derivatives into an N x N table, and
// the homogeneous and rational derivative algorithms of The NURBS Book (A3.6, A4.4). Degree 3
// at most in each direction. Point evaluation allocates nothing and is inline; the rest is
// instantiated for double and float in SurfBasis.cpp.

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/StaticGrid.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/CpVec.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

// Binomial coefficients up to order 3: row k holds those of order k.
extern const int SurfBin[4][4];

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
    const Vec4<T> w = Sum<Vec4<T>>(net);
    out = Vec3<T>(w.x / w.w, w.y / w.w, w.z / w.w);
  }
  void CalcPnt(Vec3<T>& out, const DynamicGrid<PntP<T>>& net) const { out = Sum<Vec3<T>>(net); }

  // Moves the acting control points so that the surface point reaches target; nothing within
  // 1e-10.
  void CalcReposFP(DynamicGrid<PntP<T>>& net, const Vec3<T>& target) const;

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
