#pragma once
// The planar segment interface: a segment in the plane with its own planar box, used where a
// layout is worked out in two dimensions. Not linked to a point store.

#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegCut.h"
#include "math/BBox.h"
#include "math/Vec.h"

template <class T>
class BaseSegment2 {
 public:
  BBox2D<T> box;

  BaseSegment2() = default;
  BaseSegment2(const BaseSegment2&) = default;
  BaseSegment2& operator=(const BaseSegment2&) = default;
  virtual ~BaseSegment2() = default;

  virtual void AllocLine(const Vec2<T>& a, const Vec2<T>& b) = 0;
  virtual void CalcCP(Vec2<T>& p, int k) const = 0;
  virtual bool IteratePnt(Seg2Cut<T>& c, const Vec2<T>& q, T maxDist, T tol) const = 0;
  virtual int Type() const = 0;
  virtual int Count() const = 0;
  virtual int Pnt(int k) const = 0;
  virtual int operator[](int k) const = 0;
  virtual Vec2<T> Cp(int k) const = 0;
  virtual Vec2<T> StartCP() const = 0;
  virtual Vec2<T> EndCP() const = 0;
  virtual T Weight(int k) const = 0;
  virtual const BKnot<T>* Knot() const = 0;
};
