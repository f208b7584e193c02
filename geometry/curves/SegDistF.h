#pragma once
// Nearest-point searches on curved segments: distance functors that sample a segment against a
// point, a point seen in a principal view or a view ray, and the searches that seed them at p
// steps per knot span and hand them to the five-point minimiser. All functors of one search
// share one bound, lowered while it runs. IterateLinePntFnc is the closed form of straight lines.
// Header templates over the segment class S (BezierSegment<T>, NurbsSegment<T>).

#include <cmath>
#include <limits>

#include "foundation/containers/Container.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Iterator.h"
#include "geometry/curves/IterPosDistFunctor.h"
#include "geometry/curves/SegCut.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/PAxis.h"
#include "math/Vec.h"

namespace segdist_detail {

// lower <= bound + 1e-10 in double, so the float forms prune alike.
template <class T>
bool KeepOrTighten(T lower, T upper, T* bound) {
  if (*bound > upper) {
    *bound = upper;
    return true;
  }
  return double(lower) <= double(*bound) + 1e-10;
}

}  // namespace segdist_detail

template <class T, class U, class V, class W, class X>
class SegPntDistF : public IterPosDistFunctor<T> {
 public:
  using Base = IterPosDistFunctor<T>;
  const X* seg = nullptr;
  const U* pnt = nullptr;
  T* bound = nullptr;

  ~SegPntDistF() override = default;
  void Calculate(T at) override {
    this->t = at;
    seg->CalcPnt(Base::pnt, at);
    this->dist = (*pnt - Base::pnt).Length();
  }
  bool IsInRange(const IterPosDistFunctor<T>& o) const override {
    const U m = (Base::pnt + o.pnt) * T(0.5);
    const T r = (Base::pnt - o.pnt).Length() * T(0.5);
    const T c = (*pnt - m).Length();
    return segdist_detail::KeepOrTighten(c - r, c + r, bound);
  }
};

template <class T, class S>
class SegRayDistF : public IterPosDistFunctor<T> {
 public:
  const S* seg = nullptr;
  const BRay<T>* ray = nullptr;
  T* bound = nullptr;

  ~SegRayDistF() override = default;
  void Calculate(T at) override {
    this->t = at;
    seg->CalcPnt(this->pnt, at);
    this->dist = ray->Dist3D(this->pnt);
  }
  bool IsInRange(const IterPosDistFunctor<T>& o) const override {
    const Vec3<T> m = (this->pnt + o.pnt) * T(0.5);
    const T r = (this->pnt - o.pnt).Length() * T(0.5);
    const T c = ray->Dist3D(m);
    return segdist_detail::KeepOrTighten(c - r, c + r, bound);
  }
  // Of several parts under the cursor the front one wins.
  bool IsThisBetter(const IterPosDistFunctor<T>& o) const override {
    return (this->pnt - ray->origin).Length() < (o.pnt - ray->origin).Length();
  }
};

template <class T, class S>
class SegPntDistAxisF : public IterPosDistFunctor<T> {
 public:
  using Base = IterPosDistFunctor<T>;
  const S* seg = nullptr;
  const Vec3<T>* pnt = nullptr;
  e_PAxis axis = 2;
  int32_t xi = 0, yi = 1;
  T* bound = nullptr;

  ~SegPntDistAxisF() override = default;
  void SetAxis(e_PAxis ax) {
    axis = ax;
    xi = xaxis[ax];
    yi = yaxis[ax];
  }
  void Calculate(T at) override {
    this->t = at;
    seg->CalcPnt(Base::pnt, at);
    const T dx = Base::pnt[xi] - (*pnt)[xi], dy = Base::pnt[yi] - (*pnt)[yi];
    this->dist = std::sqrt(dx * dx + dy * dy);
  }
  bool IsInRange(const IterPosDistFunctor<T>& o) const override {
    BBubble<T> b;
    b.Set2PntAxis(Base::pnt, o.pnt, axis);
    const auto lu = b.CalcDistMinMaxXY(*pnt);
    return segdist_detail::KeepOrTighten(lu.first, lu.second, bound);
  }
};

namespace segdist_detail {

// Seeds at p steps per span; one candidate of five functors per seed interval.
template <class F, class T, class S, class Init>
bool IterateWhole(SegCut<T>& c, const S& s, T maxDist, T tol, Init init) {
  DynamicArray<T>& seeds = BaseSegment<T>::KnotTBuffM().s_knotT;
  seeds.Reset();
  const BKnot<T>* k = s.Knot();
  // A segment without a usable knot vector has no seeds (and so no candidates).
  if (k && k->degree >= 1 && k->count >= 2 * k->degree + 2) k->CalcSpanDivT(seeds, k->degree, false);
  T bound = maxDist;
  Container<Container<IterPosDistFunctor<T>>> cands;
  if (seeds.count >= 2) {
    if (!cands.ReAllocMem(seeds.count - 1)) return false;
    for (int i = 0; i + 1 < seeds.count; ++i) {
      auto* cand = new Container<IterPosDistFunctor<T>>();
      if (!cand->ReAllocMem(5)) return false;
      for (int j = 0; j < 5; ++j) {
        F* f = new F();
        init(*f, &bound);
        cand->AddOwned(f, 5);
      }
      cands.AddOwned(cand, 1);
    }
  }
  const bool ok = seeds.count >= 2 && Iterator<T>::Iterate5PntMin(cands, seeds, tol);
  if (ok) {
    const IterPosDistFunctor<T>& m = *cands.items[0]->items[2];
    c.Set(m.pnt, m.t, m.dist);
  } else {
    c.dist = std::numeric_limits<T>::max();
  }
  return ok;
}

template <class F, class T, class S, class Init>
bool IterateRanged(SegCut<T>& c, const S& s, T t0, T t1, T maxDist, Init init) {
  if (t0 < s.StartT()) t0 = s.StartT();
  if (t1 > s.EndT()) t1 = s.EndT();
  if (!(t0 < t1)) return false;
  T bound = maxDist;
  F f[5];
  for (F& x : f) init(x, &bound);
  if (!Iterator<T>::Iterate5PntMin(f, t0, t1)) return false;
  const IterPosDistFunctor<T>& m = f[2];
  c.Set(m.pnt, m.t, m.dist);
  return true;
}

}  // namespace segdist_detail

template <class T, class U = Vec3<T>, class V = BBubble<T>, class W = SegCut<T>, class X>
bool IterateSegPntFnc(W& c, const U& q, const X& s, T maxDist, T tol) {
  return segdist_detail::IterateWhole<SegPntDistF<T, U, V, W, X>>(c, s, maxDist, tol, [&](auto& f, T* b) {
    f.seg = &s;
    f.pnt = &q;
    f.bound = b;
  });
}

template <class T, class U = Vec3<T>, class V = BBubble<T>, class W = SegCut<T>, class X>
bool IterateSegPntFnc(W& c, const U& q, const X& s, T t0, T t1, T maxDist) {
  return segdist_detail::IterateRanged<SegPntDistF<T, U, V, W, X>>(c, s, t0, t1, maxDist, [&](auto& f, T* b) {
    f.seg = &s;
    f.pnt = &q;
    f.bound = b;
  });
}

template <class T, class S>
bool IterateSegPntAxisFnc(SegCut<T>& c, const Vec3<T>& q, const S& s, e_PAxis ax, T maxDist, T tol) {
  if (ax < 0 || ax > 5) {
    c.dist = std::numeric_limits<T>::max();
    return false;
  }
  return segdist_detail::IterateWhole<SegPntDistAxisF<T, S>>(c, s, maxDist, tol, [&](auto& f, T* b) {
    f.seg = &s;
    f.pnt = &q;
    f.SetAxis(ax);
    f.bound = b;
  });
}

template <class T, class S>
bool IterateSegPntAxisFnc(SegCut<T>& c, const Vec3<T>& q, const S& s, e_PAxis ax, T t0, T t1, T maxDist) {
  if (ax < 0 || ax > 5) return false;
  return segdist_detail::IterateRanged<SegPntDistAxisF<T, S>>(c, s, t0, t1, maxDist, [&](auto& f, T* b) {
    f.seg = &s;
    f.pnt = &q;
    f.SetAxis(ax);
    f.bound = b;
  });
}

template <class T, class S>
bool IterateSegRayFnc(SegCut<T>& c, const BRay<T>& r, const S& s, T maxDist, T tol) {
  return segdist_detail::IterateWhole<SegRayDistF<T, S>>(c, s, maxDist, tol, [&](auto& f, T* b) {
    f.seg = &s;
    f.ray = &r;
    f.bound = b;
  });
}

// Foot of the perpendicular from q on the line through a and b, not clamped (t may leave 0..1);
// true and c := (foot, t, distance) when within maxDist, otherwise c unchanged.
template <class T, class V, class R = void, class C>
bool IterateLinePntFnc(C& c, const V& q, const V& a, const V& b, T maxDist) {
  const V d = b - a;
  const T dd = d.Dot(d);
  const T t = dd == T(0) ? T(0) : (q - a).Dot(d) / dd;
  const V foot = a + d * t;
  const T dist = (foot - q).Length();
  if (!(maxDist >= dist)) return false;
  c.Set(foot, t, dist);
  return true;
}
