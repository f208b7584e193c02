#pragma once
// Records of cuts through polygons: where a segment or a plane crosses a polygon's boundary, a
// point with its parameter along an edge, a candidate point with its distance. Each orders by
// its key alone for SortArray.

#include <cstdint>

#include "math/Vec.h"

// One cut of a polygon's boundary. point and pos name a vertex when the cut lies on one; edgT
// is exactly 0 or 1 when the cut was snapped to a vertex; cutT runs along the cutting segment
// (or along the line two planes share), -1 when not set.
struct PNTEDGPARAMPARAM {
  int32_t pnt = -1;
  int32_t pos = -1;
  Vec3<double> p;
  int32_t edg = -1;
  double edgT = -1;
  double cutT = -1;

  bool operator>(const PNTEDGPARAMPARAM& o) const { return cutT > o.cutT; }
};

// An index with a value: a point with its parameter along an edge, an edge with its distance.
template <class T>
struct PntT {
  int32_t i = -1;
  T t = 0;

  bool operator>(const PntT& o) const { return t > o.t; }
};

// A candidate point of the cutting kernel: its index, the direction it is reached by, and its
// distance from the spot being resolved.
template <class T>
struct PntPosT {
  int32_t pnt = -1;
  Vec3<T> dir;
  T dist = 0;

  bool operator>(const PntPosT& o) const { return dist > o.dist; }
};
