#pragma once
// Normal of a face from its points: the corner normal at a between the directions to b and to c,
// or a polygon's normal from its first corner. Used for every face, curve plane and frame. The
// Newell sum, the facing test against it, and a polygon's plane normal: its first corner's, turned
// where that corner is reflex, or the Newell normal where it is straight.

#include "math/Vec.h"

// False, n unwritten, when the corner is (nearly) straight or degenerate: an angle not above
// 0.0005 rad or not below pi - 0.0005. Otherwise n = unit(u x w), the right-handed product.
template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c);
// The same, also giving u = unit(b - a) (written whatever the answer), which frames reuse.
template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, Vec3<T>& u, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c);

// A polygon by indices into a point store (Pos(i)) or a position array (items): the corner normal
// at the first point between the second and the last. Two entries or fewer: n = 0 and false.
template <class Pts, class Ids>
  requires requires(const Pts& s) { s.Pos(0); }
bool CalcSurfNormFnc(const Pts& store, const Ids& ids, Vec3<double>& n) {
  if (ids.count <= 2) {
    n = Vec3<double>(0, 0, 0);
    return false;
  }
  return CalcSurfNormFnc(n, store.Pos(ids.items[0]), store.Pos(ids.items[1]), store.Pos(ids.items[ids.count - 1]));
}

template <class Pts, class Ids, class T>
  requires requires(const Pts& a) { a.items[0].x; a.count; }
bool CalcSurfNormFnc(const Pts& pts, const Ids& ids, Vec3<T>& n) {
  if (ids.count <= 2) {
    n = Vec3<T>(0, 0, 0);
    return false;
  }
  return CalcSurfNormFnc(n, pts.items[ids.items[0]], pts.items[ids.items[1]], pts.items[ids.items[ids.count - 1]]);
}

// The Newell sum of a loop given by at(k), k < n: the sum of (Pk - P0) x (Pk+1 - P0), twice the
// loop's area vector. total gets the sum of the terms' lengths, which bounds its rounding.
template <class T, class At>
Vec3<T> CalcNewellSumFnc(int n, At at, T* total = nullptr) {
  Vec3<T> s;
  T len = 0;
  if (n >= 3) {
    const Vec3<T> p0 = at(0);
    for (int k = 1; k + 1 < n; ++k) {
      const Vec3<T> c = Vec3<T>::CrossRight(at(k) - p0, at(k + 1) - p0);
      s += c;
      if (total) len += c.Length();
    }
  }
  if (total) *total = len;
  return s;
}

// The Newell normal sum of a loop given by at(k), and whether a corner normal agrees with it: a
// loop faces the way of its Newell normal (the host's rule), and a reflex corner's normal points
// against it. A loop whose Newell normal is about zero (a figure eight, a line) accepts every
// corner.
template <class T>
struct FacingRef {
  Vec3<T> newell;
  bool known = false;

  template <class At>
  void Calc(int n, At at) {
    T total = 0;
    newell = CalcNewellSumFnc<T>(n, at, &total);
    known = total > T(0) && newell.Length() > total * T(1e-9);
  }
  bool Faces(const Vec3<T>& cornerNormal) const { return !known || cornerNormal.Dot(newell) > T(0); }
};

// The unit Newell normal of a loop; false, n unwritten, when the loop has no area to speak of
// (a line, a figure eight): its sum is lost in the rounding of its terms.
template <class T, class At>
bool CalcNewellNormFnc(Vec3<T>& n, int count, At at) {
  T total = 0;
  Vec3<T> s = CalcNewellSumFnc<T>(count, at, &total);
  if (!(total > T(0) && s.Length() > total * T(1e-9))) return false;
  s.Normalize();
  n = s;
  return true;
}

// Whether a first corner's normal n points against the loop given by at(k), k < count, as a
// reflex corner's does; a triangle's never does.
template <class T, class At>
bool IsReflexStartFnc(const Vec3<T>& n, int count, At at) {
  if (count <= 3) return false;
  // A corner that agrees with the Newell sum faces the loop: only a disagreeing one needs the
  // sum's rounding bound, which tells a loop without area.
  if (n.Dot(CalcNewellSumFnc<T>(count, at)) > T(0)) return false;
  FacingRef<T> ref;
  ref.Calc(count, at);
  return !ref.Faces(n);
}

// The plane normal of a polygon given by at(k), k < n: the corner normal at its first point
// (between the second and the last) where that corner turns, turned over where the corner is
// reflex, so that the polygon faces one way whichever corner starts it and no convex start's
// answer changes; where the corner is straight or nearly so (a point on an edge, a circle of many
// thousand corners) the unit Newell normal, which only a loop without area lacks. Two points or
// fewer, or no area: n = 0 and false.
template <class T, class At>
bool CalcPolNormFnc(Vec3<T>& n, int count, At at) {
  if (count >= 3) {
    if (CalcSurfNormFnc(n, at(0), at(1), at(count - 1))) {
      if (IsReflexStartFnc(n, count, at)) n = -n;
      return true;
    }
    if (CalcNewellNormFnc(n, count, at)) return true;
  }
  n = Vec3<T>(0, 0, 0);
  return false;
}

// The same over a point store (Pos) or a position array (items) by indices.
template <class Pts, class Ids>
  requires requires(const Pts& s) { s.Pos(0); }
bool CalcPolNormFnc(const Pts& store, const Ids& ids, Vec3<double>& n) {
  return CalcPolNormFnc(n, ids.count, [&](int k) -> const Vec3<double>& { return store.Pos(ids.items[k]); });
}

template <class Pts, class Ids, class T>
  requires requires(const Pts& a) { a.items[0].x; a.count; }
bool CalcPolNormFnc(const Pts& pts, const Ids& ids, Vec3<T>& n) {
  return CalcPolNormFnc(n, ids.count, [&](int k) -> const Vec3<T>& { return pts.items[ids.items[k]]; });
}
