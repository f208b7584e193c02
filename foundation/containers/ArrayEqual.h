#pragma once
// Item-by-item equality of two sequences: arrays of values, arrays of objects held in place,
// containers of owned objects (compared by the objects they point to) and segments seen as
// their control point indices (Count and Pnt).

#include <cmath>

#include "math/Vec.h"

template <class T>
class Container;
template <class T>
struct Pnt;
template <class T>
struct PntUv;

namespace arrayequal_detail {

template <class A>
int CountOf(const A& a) {
  if constexpr (requires { a.Count(); })
    return a.Count();
  else
    return a.count;
}

template <class T>
const T& ItemOf(const Container<T>& c, int i) {
  return *c.items[i];
}

template <class A>
decltype(auto) ItemOf(const A& a, int i) {
  if constexpr (requires {
                  a.Count();
                  a.Pnt(i);
                })
    return a.Pnt(i);
  else if constexpr (requires { a.items; })
    return (a.items[i]);
  else
    return (a[i]);
}

}  // namespace arrayequal_detail

template <class A, class B>
bool IsEqualOpArray(const A& a, const B& b);

namespace arrayequal_detail {

// The item type's equality; nested arrays without one compare item by item.
template <class X, class Y>
bool OpEqual(const X& x, const Y& y) {
  if constexpr (requires { x == y; })
    return x == y;
  else if constexpr (requires { x.IsEqual(y); })
    return x.IsEqual(y);
  else
    return IsEqualOpArray(x, y);
}

}  // namespace arrayequal_detail

template <class A, class B>
bool IsEqualOpArray(const A& a, const B& b) {
  using namespace arrayequal_detail;
  int n = CountOf(a);
  if (n != CountOf(b)) return false;
  for (int i = 0; i < n; ++i)
    if (!OpEqual(ItemOf(a, i), ItemOf(b, i))) return false;
  return true;
}

// b read backwards.
template <class A, class B>
bool IsEqualOpArrayRev(const A& a, const B& b) {
  using namespace arrayequal_detail;
  int n = CountOf(a);
  if (n != CountOf(b)) return false;
  for (int i = 0; i < n; ++i)
    if (!OpEqual(ItemOf(a, i), ItemOf(b, n - 1 - i))) return false;
  return true;
}

// Two closed loops read forwards from their start positions.
template <class A, class B>
bool IsEqualOpArrayFwdLoop(const A& a, const B& b, int startA, int startB) {
  using namespace arrayequal_detail;
  int n = CountOf(a);
  if (n != CountOf(b)) return false;
  for (int j = 0; j < n; ++j)
    if (!OpEqual(ItemOf(a, (startA + j) % n), ItemOf(b, (startB + j) % n))) return false;
  return true;
}

// a read forwards from startA, b backwards from startB.
template <class A, class B>
bool IsEqualOpArrayRevLoop(const A& a, const B& b, int startA, int startB) {
  using namespace arrayequal_detail;
  int n = CountOf(a);
  if (n != CountOf(b)) return false;
  for (int j = 0; j < n; ++j)
    if (!OpEqual(ItemOf(a, (startA + j) % n), ItemOf(b, (startB + n - j) % n))) return false;
  return true;
}

// As IsEqualOpArray, with the items' own IsEqual.
template <class A, class B>
bool IsEqualArray(const A& a, const B& b) {
  using namespace arrayequal_detail;
  int n = CountOf(a);
  if (n != CountOf(b)) return false;
  for (int i = 0; i < n; ++i)
    if (!ItemOf(a, i).IsEqual(ItemOf(b, i))) return false;
  return true;
}

// Coordinate differences of two points compared within a threshold: the number of coordinates
// written to d, or -1 when fields that must match exactly differ. Point records of other types
// add their own overload beside their class.
template <class T>
int ErrThreshDiff(const Vec3<T>& a, const Vec3<T>& b, T* d) {
  d[0] = a.x - b.x;
  d[1] = a.y - b.y;
  d[2] = a.z - b.z;
  return 3;
}

template <class T>
int ErrThreshDiff(const Vec2<T>& a, const Vec2<T>& b, T* d) {
  d[0] = a.x - b.x;
  d[1] = a.y - b.y;
  return 2;
}

// A stored point by its position; a UV record by its value, within one UV map only.
template <class T>
int ErrThreshDiff(const Pnt<T>& a, const Pnt<T>& b, T* d) {
  return ErrThreshDiff(a.pos, b.pos, d);
}

template <class T>
int ErrThreshDiff(const PntUv<T>& a, const PntUv<T>& b, T* d) {
  if (a.uvMapI != b.uvMapI) return -1;
  return ErrThreshDiff(a.uv, b.uv, d);
}

// True when every coordinate of every pair differs by less than threshold (strictly; a NaN
// fails); err gets the largest distance of a pair, and 0 whenever the result is false.
template <class A, class T>
bool ArrayIsEqualErrThresh(T& err, const A& a, const A& b, T threshold) {
  err = 0;
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    T d[3];
    int n = ErrThreshDiff(a.items[i], b.items[i], d);
    if (n < 0) {
      err = 0;
      return false;
    }
    for (int c = 0; c < n; ++c)
      if (!(std::fabs(d[c]) < threshold)) {
        err = 0;
        return false;
      }
    T sum = d[0] * d[0];
    for (int c = 1; c < n; ++c) sum += d[c] * d[c];
    T dist = std::sqrt(sum);
    if (dist > err) err = dist;
  }
  return true;
}
