#pragma once
// Per-axis closeness of control points, as the chain and comparison operations test it: strict
// (every axis nearer than tol) or inclusive (every axis within tol, the weight too).

#include <cmath>

#include "math/Vec.h"

namespace segtol {

template <class T>
inline bool IsNearStrict(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

template <class T>
inline bool IsNearIncl(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

template <class T>
inline bool IsNearIncl(const Vec4<T>& a, const Vec4<T>& b, T tol) {
  return IsNearIncl(Vec3<T>(a.x, a.y, a.z), Vec3<T>(b.x, b.y, b.z), tol) && std::fabs(a.w - b.w) <= tol;
}

}  // namespace segtol
