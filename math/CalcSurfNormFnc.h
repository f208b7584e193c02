#pragma once
// Normal of a face from its points: the corner normal at a between the directions to b and to c,
// or a polygon's normal from its first corner. Used for every face, curve plane and frame.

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
