#pragma once
// VectorArray: the growable array of points or directions that geometry passes around, with a
// few shape queries of its own (closed, collinear, flat, nearest point, corner point, spikes,
// three different directions). Each query exists for the vector types it is used with; they are
// instantiated in VectorArray.cpp.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "math/Vec.h"

template <class V, class T>
class VectorArray : public DynamicArray<V> {
 public:
  using DynamicArray<V>::items;
  using DynamicArray<V>::count;

  VectorArray() = default;
  VectorArray(const VectorArray&) = default;
  VectorArray& operator=(const VectorArray&) = default;
  ~VectorArray() override = default;

  V& operator[](int i) { return items[i]; }
  const V& operator[](int i) const { return items[i]; }

  // At least 3 points and the last exactly equal to the first.
  bool IsClosed() const;
  // True for fewer than 3 points; false once a point leaves the direction p0->p1 by more than tol.
  bool IsCollinear(T tol) const;
  // 0 within tol of one plane, 1 when a point lies farther, -1 when the list spans no plane.
  int IsFlatness(T tol) const;
  // Nearest point to p, the lower index on ties; -1 when empty.
  int FindNearestPnt(const V& p) const;
  // The point nearest to a corner of the list's bounds (any other code: the first point).
  int FindCornerPoint2D(e_Corn4 corner) const;
  // Anticlockwise turn about the origin of the listed points.
  void AritmeticRotAcw(T angle, const DynamicArray<int>& ids);
  // One pass that removes middle points whose corner angle is below tol.
  void FixScratch(T tol);
  // Indices of up to three pairwise different directions; returns how many (1 to 3).
  int Find3DifferentNormals(DynamicArray<int>& out) const;
};
