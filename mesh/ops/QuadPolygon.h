#pragma once
// QuadPolygon: one cell of a quad grid, a polygon seen as four-sided. Its outline lists the
// mesh point of each position and that vertex's position in the polygon's own point list; four
// outline positions are its corners. Side k runs from corner k to corner k + 1 (mod 4).
// Instantiated for double in QuadPolygon.cpp.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"

template <class T>
class QuadPolygon {
 public:
  int32_t polI = -1;                 // polygon index in the mesh, -1 while not filled
  StaticArray<int, 4, 4> corners;    // outline positions of corners 0..3
  DynamicArray<int> pnts;            // per outline position: the mesh point
  DynamicArray<int> polPnts;         // per outline position: the vertex position in the polygon

  QuadPolygon() = default;
  QuadPolygon(const QuadPolygon&) = default;
  QuadPolygon& operator=(const QuadPolygon&) = default;
  virtual ~QuadPolygon() = default;
  QuadPolygon* Clone() const { return new QuadPolygon(*this); }

  // Appends one side's mesh points, corner to corner; with reverse, sides 2 and 3 come backwards
  // (the whole of out is reversed, so callers pass it empty).
  void CalcEdgPnts(DynamicArray<int>& out, int side, bool reverse) const;
  // The same walk over the vertex positions in the polygon's own point list.
  void CalcEdgPolPntI(DynamicArray<int>& out, int side, bool reverse) const;

 private:
  void CalcEdg(DynamicArray<int>& out, const DynamicArray<int>& from, int side, bool reverse) const;
};

extern template class QuadPolygon<double>;
