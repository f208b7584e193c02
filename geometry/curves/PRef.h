#pragma once
// Control point references: the id of a point in the shared point store, its UV records, a state
// code for later writers and a cached position, plain (PntP) or homogeneous (PntPw). They are
// small records held by value in arrays and grids: copied and moved as bytes, never destroyed
// one by one; assignment copies the data and keeps the item's own type.

#include <cstdint>

#include "math/Interval1D.h"
#include "math/Vec.h"

template <class T>
class PRef {
 public:
  int32_t state = -1;  // -1 for a fresh reference
  int32_t pntId = -1;  // -1 while the point is not registered in the store
  Interval1D uv;       // the point's run of UV records, (-1, 0) when none

  // The stored weight; a plain reference weighs 1.
  virtual T Weight() const { return T(1); }
};

template <class T>
class PntP : public PRef<T> {
 public:
  Vec3<T> pos;
};

// pw holds (x*w, y*w, z*w, w).
template <class T>
class PntPw : public PRef<T> {
 public:
  Vec4<T> pw;

  T Weight() const override { return pw.w; }
};
