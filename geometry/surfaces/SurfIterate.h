#pragma once
// Distance samples of surface and iso-curve searches for the numeric minimisers, and the two
// surface searches built on them. S is the surface class: a GridSurface evaluates through its
// virtual CalcPnt, a NurbsSurface through its own. Header-only; the samples live on the stack.

#include <type_traits>

#include "geometry/curves/IterPosDistFunctor.h"
#include "geometry/curves/Iterator.h"
#include "geometry/surfaces/SurFoot.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/Range.h"

namespace surfiterate {

// Centre and half diagonal of the box of four sample points.
template <class T, class F>
void CornerBubble(Vec3<T>& c, T& r, const F& a, const F& b, const F& d, const F& e) {
  BBox<T> box;
  box.Set2Pnt(a.pnt, b.pnt);
  box.AddPnt(d.pnt);
  box.AddPnt(e.pnt);
  c = (box.min + box.max) * T(0.5);
  r = (c - box.min).Length();
}

// An abstract surface class evaluates through its slot, a kind through its own operation.
template <class T, class S>
void Eval(const S& s, Vec3<T>& p, T u, T v) {
  if constexpr (std::is_abstract_v<S>)
    s.CalcPnt(p, u, v);
  else
    s.S::CalcPnt(p, u, v);
}

}  // namespace surfiterate

template <class T, class S>
class NSurfPntDistF : public IterPosDistFunctor2<T> {
 public:
  using IterPosDistFunctor2<T>::pnt;
  using IterPosDistFunctor2<T>::dist;
  using IterPosDistFunctor2<T>::uv;
  const S* surf = nullptr;
  const Vec3<T>* target = nullptr;
  const Range<T>* range = nullptr;

  void Calculate(T u, T v) override {
    uv = Vec2<T>(u, v);
    surfiterate::Eval(*surf, pnt, u, v);
    dist = (*target - pnt).Length();
  }
  T CalculateEdgDist(const IterPosDistFunctor2<T>& o) const override { return target->DistEdg(pnt, o.pnt); }
  bool IsInRange(const IterPosDistFunctor2<T>& a, const IterPosDistFunctor2<T>& b, const IterPosDistFunctor2<T>& c,
                 const IterPosDistFunctor2<T>& d) const override {
    Vec3<T> C;
    T r;
    surfiterate::CornerBubble(C, r, a, b, c, d);
    const T dd = (C - *target).Length();
    return dd + r >= range->min && dd - r <= range->max;
  }
};

template <class T, class S>
class NSurfRayDistF : public IterPosDistFunctor2<T> {
 public:
  using IterPosDistFunctor2<T>::pnt;
  using IterPosDistFunctor2<T>::dist;
  using IterPosDistFunctor2<T>::uv;
  const S* surf = nullptr;
  const BRay<T>* ray = nullptr;
  T maxDist = T(0);

  void Calculate(T u, T v) override {
    uv = Vec2<T>(u, v);
    surfiterate::Eval(*surf, pnt, u, v);
    dist = ray->Dist3D(pnt);
  }
  T CalculateEdgDist(const IterPosDistFunctor2<T>& o) const override { return ray->DistEdge(pnt, o.pnt); }
  bool IsInRange(const IterPosDistFunctor2<T>& a, const IterPosDistFunctor2<T>& b, const IterPosDistFunctor2<T>& c,
                 const IterPosDistFunctor2<T>& d) const override {
    Vec3<T> C;
    T r;
    surfiterate::CornerBubble(C, r, a, b, c, d);
    return maxDist >= ray->Dist3D(C) - r;
  }
};

namespace surfiterate {

template <class T, class F>
bool Run(SurFoot<T, Vec3<T>>& out, F* f, const Vec2<T>& lo, const Vec2<T>& hi) {
  const bool ok = Iterator<T>::IterateGrid25PntMin(f, lo, hi);
  // The centre sample is the answer's best guess even when the search gave up.
  out.uv = f[12].uv;
  out.dist = f[12].dist;
  out.pnt = f[12].pnt;
  return ok;
}

// The parameter along the ray of p's foot on its line, 0 for a ray without direction.
template <class T>
T RayParam(const BRay<T>& ray, const Vec3<T>& p) {
  const T dd = ray.dir.LengthSq();
  const Vec3<T> d = p - ray.origin;
  return dd == T(0) ? T(0) : (ray.dir.x * d.x + ray.dir.y * d.y + ray.dir.z * d.z) / dd;
}

}  // namespace surfiterate

template <class T, class S>
bool IterateSurfPntFnc(SurFoot<T, Vec3<T>>& out, const Vec3<T>& target, const S& surf, const Vec2<T>& lo,
                       const Vec2<T>& hi, const Range<T>& range) {
  NSurfPntDistF<T, S> f[25];
  for (auto& s : f) {
    s.surf = &surf;
    s.target = &target;
    s.range = &range;
  }
  return surfiterate::Run(out, f, lo, hi);
}

template <class T, class S>
bool IterateSurfRayFnc(SurFoot<T, Vec3<T>>& out, const BRay<T>& ray, const S& surf, const Vec2<T>& lo,
                       const Vec2<T>& hi, T maxDist) {
  NSurfRayDistF<T, S> f[25];
  for (auto& s : f) {
    s.surf = &surf;
    s.ray = &ray;
    s.maxDist = maxDist;
  }
  return surfiterate::Run(out, f, lo, hi);
}

// One piece of a ray search over several: its foot replaces f's when found and strictly nearer
// along the ray than the one held (found tells that f holds one; f.dist is its ray parameter),
// so over pieces met in order the first of equal parameters stays.
template <class T, class S>
void IterateSurfRayNearFnc(SurFoot<T, Vec3<T>>& f, bool& found, const BRay<T>& ray, const S& surf,
                           const Vec2<T>& lo, const Vec2<T>& hi, T maxDist) {
  SurFoot<T, Vec3<T>> foot;
  if (!IterateSurfRayFnc(foot, ray, surf, lo, hi, maxDist)) return;
  const T s = surfiterate::RayParam(ray, foot.pnt);
  if (found && !(s < f.dist)) return;
  found = true;
  f = foot;
  f.dist = s;
}
