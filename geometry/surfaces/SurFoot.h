#pragma once
// The foot record of every surface search: surface parameters, a distance or ray parameter and
// the point. A dist that still holds the sentinel means no foot was found.

#include <limits>
#include <type_traits>

#include "math/Vec.h"

// The largest double stored in T: positive infinity in float, so both instances test alike.
template <class T>
constexpr T SurFootSentinel() {
  return std::is_same_v<T, float> ? T(std::numeric_limits<float>::infinity()) : T(std::numeric_limits<double>::max());
}

template <class T, class V>
struct SurFoot {
  Vec2<T> uv;
  T dist = SurFootSentinel<T>();
  V pnt;

  bool IsFound() const { return dist != SurFootSentinel<T>(); }
};
