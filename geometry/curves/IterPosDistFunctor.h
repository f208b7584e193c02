#pragma once
// Sample records of the numeric minimisers: one sample of a distance function over one curve
// parameter (IterPosDistFunctor) or over a surface's (u, v) (IterPosDistFunctor2). The concrete
// functors add what they measure against; the minimisers move only the result block around.

#include <cmath>

#include "math/Vec.h"

template <class T>
class IterPosDistFunctor {
 public:
  Vec3<T> pnt;
  T dist = T(0);
  T t = T(0);

  IterPosDistFunctor() = default;
  IterPosDistFunctor(const IterPosDistFunctor&) = default;
  virtual ~IterPosDistFunctor() = default;

  // Samples at t: sets t, pnt and dist.
  virtual void Calculate(T t) = 0;
  // Asked of the first sample of an interval with its last one: may the interval still hold
  // the minimum? A functor may narrow a bound shared by all samples while answering.
  virtual bool IsInRange(const IterPosDistFunctor& other) const = 0;
  // Strictly nearer; false both ways on a tie or when either distance is not a number.
  virtual bool IsThisBetter(const IterPosDistFunctor& other) const { return other.dist > dist; }

  // Copies only the result block; the configuration of the functor stays where it is.
  void CopyResult(const IterPosDistFunctor& o) {
    pnt = o.pnt;
    dist = o.dist;
    t = o.t;
  }
};

template <class T>
class IterPosDistFunctor2 {
 public:
  Vec3<T> pnt;
  T dist = T(0);
  Vec2<T> uv;

  IterPosDistFunctor2() = default;
  IterPosDistFunctor2(const IterPosDistFunctor2&) = default;
  virtual ~IterPosDistFunctor2() = default;

  // The result block only; the table of virtual operations stays the target's.
  IterPosDistFunctor2& operator=(const IterPosDistFunctor2& o) {
    pnt = o.pnt;
    dist = o.dist;
    uv = o.uv;
    return *this;
  }

  virtual void Calculate(T u, T v) = 0;
  // Distance of the sought thing to the straight edge between this sample's point and other's.
  virtual T CalculateEdgDist(const IterPosDistFunctor2& other) const = 0;
  // Asked of the first grid sample with the four corner samples: may the rectangle hold the answer?
  virtual bool IsInRange(const IterPosDistFunctor2& c00, const IterPosDistFunctor2& c40,
                         const IterPosDistFunctor2& c04, const IterPosDistFunctor2& c44) const = 0;
};
