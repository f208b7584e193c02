#pragma once
// The straight planar segment from its start to its end, parameterised on 0..1, and the test
// whether two planar segments cross or touch within a tolerance. Instantiated for double in
// LineSegment2D.cpp.

#include "foundation/containers/StaticArray.h"
#include "geometry/curves/BaseSegment2.h"

template <class T>
class LineSegment2D : public BaseSegment2<T> {
 public:
  using BaseSegment2<T>::box;

  StaticArray<PntP2<T>, 2, 2> cp;  // start, end

  LineSegment2D() = default;
  ~LineSegment2D() override = default;

  void AllocLine(const Vec2<T>& a, const Vec2<T>& b) override;
  void CalcCP(Vec2<T>& p, int k) const override { p = cp.items[k].pos2; }
  // The foot on the unbounded line through the ends (t unclamped); the last argument is unused.
  bool IteratePnt(Seg2Cut<T>& c, const Vec2<T>& q, T maxDist, T tol) const override;
  int Type() const override { return 0; }
  int Count() const override { return 2; }
  int Pnt(int k) const override { return cp.items[k].pntId; }
  int operator[](int k) const override { return cp.items[k].pntId; }
  Vec2<T> Cp(int k) const override { return cp.items[k].pos2; }
  Vec2<T> StartCP() const override { return cp.items[0].pos2; }
  Vec2<T> EndCP() const override { return cp.items[1].pos2; }
  T Weight(int) const override { return T(1); }
  const BKnot<T>* Knot() const override { return nullptr; }

  // True when a and b cross or touch within tol; a lying along b's line is not a crossing.
  static bool CalcIntersect(const LineSegment2D& a, const LineSegment2D& b, T tol);
};

extern template class LineSegment2D<double>;
