#pragma once
// A frame along an edge for the edge rounding: the rail point with its parameter, the direction
// along the rail (X), across it within the surface (Y) and the surface normal (Z), and the
// rounding tool's own direction and alignment fields. A plain record copied field by field;
// new spots start with both flags cleared.

#include "math/Vec.h"

template <class T>
struct EdgSpot {
  T t = T(0);
  Vec3<T> pnt;
  Vec3<T> X;
  Vec3<T> Y;
  Vec3<T> Z;
  bool hasDir = false;  // dir replaces Y when the spot is not aligned
  Vec3<T> dir;
  bool aligned = false;  // the spot lies on the line of the neighbouring rounded edge's shadow
  T alignParam = T(0);

  EdgSpot* Clone() const { return new EdgSpot(*this); }
};
