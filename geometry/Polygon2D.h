#pragma once
// The planar form of a point index loop: the loop's points in a frame of its own plane, its
// turning, its plane box and one box per edge. Mesh polygons build it on demand to test points,
// cross segments, measure inner angles and join holes; holes are built in their outline's frame
// and turned against it.

#include "foundation/containers/DynamicArray.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

template <class P, class T>
class Polygon2D : public VectorArray<Vec2<T>, T> {
 public:
  using VectorArray<Vec2<T>, T>::items;
  using VectorArray<Vec2<T>, T>::count;

  CSys<T> cs;
  bool orientKnown = false;
  bool isAcw = false;
  // isAcw was counted from sure turns (CalcAcwOrientCounted2dFnc): no U-turn for its area to settle.
  bool orientCounted = false;
  BBox2D<T> box;
  // Box j holds edge j, from point j to point (j + 1) mod n.
  DynamicArray<BBox2D<T>> edgeBoxes;
  DynamicArray<int>* indices = nullptr;  // the caller's list, not owned

  Polygon2D() = default;
  // ids may be rotated or reversed here, and the polygon keeps a pointer to it.
  Polygon2D(const P& pts, DynamicArray<int>& ids, bool isOutline, bool orient, bool alignNorm, const CSys<T>* frame,
            bool outlineAcw);
  // A copy does not refer to the source's index list.
  Polygon2D(const Polygon2D& o);
  Polygon2D& operator=(const Polygon2D&) = delete;
  ~Polygon2D() override = default;

  Polygon2D* Clone() const { return new Polygon2D(*this); }

  // Odd crossings of a ray to beyond the box's upper right corner; a vertex itself is outside.
  bool IsPntInsidePolygon2D(const Vec2<double>& p, double tol) const;
  // Inner angle at vertex i, by the loop's known turning.
  double CalculateInnerAngle(int i) const;
  void CalculateInnerAngles(DynamicArray<double>& out) const;
};

// Crossings of the segment a-b with the loop, open by paramTol (a segment parameter; tol / |b - a|
// when negative) at both ends of the segment; a passage through a vertex counts once. edgeBoxes
// are the loop's edge boxes; without one per point they are formed from the points.
template <class T>
int IntersectPolygonOpenEdge2D(const VectorArray<Vec2<T>, T>& pts, const DynamicArray<BBox2D<T>>& edgeBoxes,
                               const Vec2<T>& a, const Vec2<T>& b, T tol, T paramTol = T(-1));
