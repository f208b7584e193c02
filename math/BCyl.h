#pragma once
// Collision tests of the simple shapes that cloned and scattered instances carry: sphere against
// box (BBubble::IsBoxColl), box against oriented box (BBox::IsBoxColl), and the cylinder tests
// grouped here. A cylinder is its base point p, unit axis d, height h and radius rad, tested as
// the capsule around its axis segment p .. p + h d. Touching counts as colliding.

#include "math/BBox.h"
#include "math/Vec.h"

template <class T>
class BCyl {
 public:
  // The capsule touches the sphere (c, r); a cylinder of no height touches nothing.
  static bool IsBubColl(const Vec3<T>& p, const Vec3<T>& d, const T& h, const T& rad, const Vec3<T>& c, const T& r);
  // The capsule, given in the box's frame, reaches the box [bmin, bmax] (containment included).
  static bool IsBoxColl(const Vec3<T>& p, const Vec3<T>& d, const T& h, const T& rad, const Vec3<T>& bmin,
                        const Vec3<T>& bmax);
  // The two axis segments come within r1 + r2 of each other.
  static bool IsCylColl(const Vec3<T>& p1, const Vec3<T>& d1, const T& h1, const T& r1, const Vec3<T>& p2,
                        const Vec3<T>& d2, const T& h2, const T& r2);
};
