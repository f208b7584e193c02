#pragma once
// Rays (origin and direction; a plane uses the same two fields as point and normal) and the
// line geometry of picking, snapping and cutting: closest approach, crossings in a view plane,
// plane intersections. Instantiated for double and float in BRay.cpp.

#include "math/CalcSurfNormFnc.h"
#include "math/PAxis.h"
#include "math/Vec.h"

class MemBlockWriter;
class MemBlockReader;

template <class T>
struct BRay {
  Vec3<T> origin;
  Vec3<T> dir;  // not required to be of unit length

  BRay() = default;
  BRay(const Vec3<T>& o, const Vec3<T>& d) : origin(o), dir(d) {}
  BRay(const BRay&) = default;
  BRay& operator=(const BRay&) = default;
  virtual ~BRay() = default;

  void AllocLineNorm(const Vec3<T>& a, const Vec3<T>& b);
  bool IsEqual(const BRay& r) const { return origin == r.origin && dir == r.dir; }
  T Dist3D(const Vec3<T>& p) const;
  T Dist2D(const Vec3<T>& p, int i, int j) const;
  T ProjPntToRayNorm(Vec3<T>& foot, const Vec3<T>& p) const;
  T ProjPntToRayNorm(const Vec3<T>& p, e_PAxis axis) const;
  bool IntersectRayPlane(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const;
  void IntersectRayPlaneFast(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const;
  T IntersectRayPlane(const BRay& plane) const;
  // Parameter on this ray of its point closest to the line of r; the largest value of T when
  // the directions are exactly parallel.
  T ProjectRayToRay(const BRay& r) const;
  bool ProjectRayToRay(Vec3<T>& out, const BRay& r, T tol) const;
  // As ProjectRayToRay, but for parallel rays the foot of r's origin on this line (0 for a
  // zero direction): always finite for finite rays.
  T ProjectRayToRayOrFoot(const BRay& r) const;
  T ProjectRayToEdge(const Vec3<T>& a, const Vec3<T>& b) const;
  T DistEdge(const Vec3<T>& a, const Vec3<T>& b) const;
  void ProjectRayToPlaneOrRay(Vec3<T>& out, const BRay& plane, const BRay& r) const;
  bool IntersectRayRayAxis(Vec3<T>& out, const BRay& r, e_PAxis axis) const;
  static bool IntersectRayRayAxis(T& t1, T& t2, const BRay& r1, const BRay& r2, e_PAxis axis);
  bool IntersectRayEdgAxis(T& tRay, T& tEdge, const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) const;
  bool Intersect2Plane(const BRay& p1, const BRay& p2);
  static bool Intersect3Plane(Vec3<T>& out, const BRay& p1, const BRay& p2, const BRay& p3);
  static bool IsParallel(const BRay& r1, const BRay& r2, T distTol, T angTol);

  // Stream form: origin then dir, each as a Vec3; dir is read only when origin was read whole.
  bool Export(MemBlockWriter& w) const;
  bool Import(MemBlockReader& r, double version);
};

template <class T>
struct BRay2 {
  Vec2<T> origin;
  Vec2<T> dir;

  static bool IntersectRayRay(T& t1, T& t2, const BRay2& r1, const BRay2& r2);
};

// Lines by point and direction (o, d), by two points (a, b); planes by point and normal (q, n).
template <class T>
T ProjPntToLineNorm(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d);
template <class T>
T ProjPntToLineNorm(Vec3<T>& foot, const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d);
template <class T>
T ProjPntToLineNormXY(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d, int i, int j);
template <class T>
T ProjectionPntToPlane(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& q, const Vec3<T>& n);
template <class T>
T ProjectionPntToLine2PntORTHO(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b, int i, int j);
double projectionPntToLineParam2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b);
template <class T>
T DistPntLineNorm(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d);
template <class T>
T DistPntEdg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b);
template <class T>
T intersectLinePlaneNorm(Vec3<T>& out, const Vec3<T>& o, const Vec3<T>& d, const Vec3<T>& q, const Vec3<T>& n);
template <class T>
bool MinDistLineLine(T& t1, T& t2, const Vec3<T>& o1, const Vec3<T>& d1, const Vec3<T>& o2, const Vec3<T>& d2);
template <class T>
bool IntersectLines(T& t1, T& t2, const Vec3<T>& a1, const Vec3<T>& b1, const Vec3<T>& a2, const Vec3<T>& b2,
                    T tol, e_PAxis axis);
template <class T>
void quantizeToCross(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& q, e_PAxis axis);

// Area of the triangle of three stored points (ids.x, ids.y, ids.z) of a point store.
template <class Store>
double AreaTriangle(const Store& store, const Vec3<int>& ids) {
  Vec3<double> a = store.Pos(ids.x) - store.Pos(ids.y);
  Vec3<double> b = store.Pos(ids.z) - store.Pos(ids.y);
  return 0.5 * CrossVec(a, b).Length();
}

// The first corner j of a polygon (with its next and previous points) that gives a normal; the
// unit Newell normal when none turns enough to give one (a circle of many thousand corners).
template <class Store, class Ids>
bool CalcPolNormShiftFnc(const Store& store, const Ids& ids, Vec3<double>& normal) {
  int n = ids.count;
  for (int j = 0; j < n; ++j)
    if (CalcSurfNormFnc(normal, store.Pos(ids.items[j]), store.Pos(ids.items[(j + 1) % n]),
                        store.Pos(ids.items[(j + n - 1) % n])))
      return true;
  return CalcNewellNormFnc(normal, n, [&](int k) -> const Vec3<double>& { return store.Pos(ids.items[k]); });
}
