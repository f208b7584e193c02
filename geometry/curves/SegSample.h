#pragma once
// One tessellation point with its origin: the segment's index in its chain, its parameter and
// the point. The sampling operations themselves are members of BaseSegment (SegSample.cpp).

#include <cstdint>

#include "math/Vec.h"

template <class T>
struct SegIsoDivFootPos {
  int32_t seg = -1;
  T t = T(0);
  Vec3<T> pos;
};
