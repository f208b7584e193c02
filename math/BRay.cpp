// Ray and line geometry, instantiated for double and float. Tolerances are absolute and are
// compared in double precision in both instances.

#include "math/BRay.h"

#include <cmath>
#include <limits>

#include "foundation/stream/MemBlock.h"

namespace {

// The view-plane cross product on components X and Y.
template <class T>
T Cross2(const Vec3<T>& u, const Vec3<T>& v, int X, int Y) {
  return u[X] * v[Y] - u[Y] * v[X];
}

// The bounds are absolute, so the outcome depends on the lengths of the directions as well as
// their angle: at 1e-11 rad apart, two unit vectors fall in the band, while two of length 1000
// give 1e-5 and do not.
bool InBand(double v) { return v > -1e-10 && v < 1e-10; }

}  // namespace

// ---- free functions ----

template <class T>
T ProjPntToLineNorm(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d) {
  // Dividing by the squared length makes the result a multiple of d, not a distance: o at the
  // origin, d = (2,0,0) and p = (6,1,0) give 12 / 4 = 3. A zero d gives 0, which puts the foot at
  // o.
  T dd = d.Dot(d);
  if (dd == T(0)) return T(0);
  return (p - o).Dot(d) / dd;
}

template <class T>
T ProjPntToLineNorm(Vec3<T>& foot, const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d) {
  T t = ProjPntToLineNorm(p, o, d);
  foot = o + d * t;
  return t;
}

// Only components i and j count, so a direction with no extent in that plane gives 0 however long
// it is in space.
template <class T>
T ProjPntToLineNormXY(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d, int i, int j) {
  T dd = d[i] * d[i] + d[j] * d[j];
  if (dd == T(0)) return T(0);
  return ((p[i] - o[i]) * d[i] + (p[j] - o[j]) * d[j]) / dd;
}

// The normal serves as the direction of a line through q, so t is the signed offset of p in
// multiples of n, and n need not be a unit vector. A zero normal leaves the point where it is.
template <class T>
T ProjectionPntToPlane(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& q, const Vec3<T>& n) {
  T t = ProjPntToLineNorm(p, q, n);
  out = p - n * t;
  return t;
}

template <class T>
T ProjectionPntToLine2PntORTHO(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b, int, int) {
  Vec3<T> e = b - a;
  T ee = e.Dot(e);
  if (ee == T(0)) return T(0);
  return (p - a).Dot(e) / ee;
}

double projectionPntToLineParam2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b) {
  Vec2<double> e = b - a;
  double ee = e.LengthSq();
  if (ee == 0) return 0;
  return (p - a).Dot(e) / ee;
}

template <class T>
T DistPntLineNorm(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d) {
  // The parallelogram's area divided by its base is its height. A zero d has no base, so d must be
  // nonzero.
  return CrossVec(o - p, d).Length() / d.Length();
}

template <class T>
T DistPntEdg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b) {
  Vec3<T> e = b - a;
  T ee = e.Dot(e);
  // An edge of no length takes t = 1 and so the distance to its end point. For an edge from 0 to
  // 10 on x, the point (13,4,0) has t = 1.3 and distance 5 from b.
  T t = ee == T(0) ? T(1) : (p - a).Dot(e) / ee;
  if (t <= T(0)) return (p - a).Length();
  if (t >= T(1)) return (p - b).Length();
  return (p - (a + e * t)).Length();
}

template <class T>
T intersectLinePlaneNorm(Vec3<T>& out, const Vec3<T>& o, const Vec3<T>& d, const Vec3<T>& q, const Vec3<T>& n) {
  T den = d.Dot(n);
  // Only an exactly zero product counts as parallel; out is then left unwritten, so the caller has
  // to check for this value before using it.
  if (den == T(0)) return -std::numeric_limits<T>::max();
  T t = (q - o).Dot(n) / den;
  out = o + d * t;
  return t;
}

// Finds the parameters of the closest points from the two conditions that the connecting vector is
// perpendicular to both directions: t1 * aa - t2 * h = w.d1 and t1 * h - t2 * bb = w.d2. When it
// returns false, t1 and t2 are unwritten.
template <class T>
bool MinDistLineLine(T& t1, T& t2, const Vec3<T>& o1, const Vec3<T>& d1, const Vec3<T>& o2, const Vec3<T>& d2) {
  T h = d1.Dot(d2);
  T aa = d1.Dot(d1), bb = d2.Dot(d2);
  T det = aa * bb - h * h;
  Vec3<T> w = o2 - o1;
  if (h == T(0)) {
    // Perpendicular directions still have one closest pair; only a zero direction has none.
    if (!(double(det) > 1e-20 * double(aa) * double(bb))) return false;
    t1 = (w.Dot(d1) * bb - h * w.Dot(d2)) / det;
    t2 = (h * w.Dot(d1) - aa * w.Dot(d2)) / det;
    return true;
  }
  if (det == T(0)) return false;
  // t2 comes first because the second condition then gives t1 by a division by h, which is why h =
  // 0 is handled apart. Lines from the origin along (1,0,0) and from (0,-2,0) along (1,1,0) give 2
  // and 2.
  t2 = (w.Dot(d1) * h - aa * w.Dot(d2)) / det;
  t1 = (bb * t2 + w.Dot(d2)) / h;
  return true;
}

template <class T>
bool IntersectLines(T& t1, T& t2, const Vec3<T>& a1, const Vec3<T>& b1, const Vec3<T>& a2, const Vec3<T>& b2,
                    T tol, e_PAxis axis) {
  Vec3<T> e1 = b1 - a1, e2 = b2 - a2;
  T s1, s2;
  if (axis >= 0 && axis <= 5) {
    int X = xpaxis[axis], Y = ypaxis[axis];
    // No determinant test: parallel segments give parameters that fail the range test below.
    T den = Cross2(e1, e2, X, Y);
    s1 = Cross2(a2 - a1, e2, X, Y) / den;
    s2 = Cross2(a2 - a1, e1, X, Y) / den;
  } else {
    BRay<T> r1(a1, e1), r2(a2, e2);
    s1 = r1.ProjectRayToRay(r2);
    s2 = r2.ProjectRayToRay(r1);
    // Lines in space rarely meet exactly, so closest points up to tol apart count as a crossing.
    if (((a1 + e1 * s1) - (a2 + e2 * s2)).Length() > tol) return false;
  }
  // tol is a length while s1 is a fraction of the edge, so it is converted first. On an edge of
  // length 10 with tol 0.1, parameters within 0.01 of an end snap to it, and a crossing at 1.008
  // still counts as 1.
  T l1 = tol / e1.Length();
  if (s1 > -l1 && s1 < l1) s1 = T(0);
  if (s1 > T(1) - l1 && s1 < T(1) + l1) s1 = T(1);
  T l2 = tol / e2.Length();
  if (s2 > -l2 && s2 < l2) s2 = T(0);
  if (s2 > T(1) - l2 && s2 < T(1) + l2) s2 = T(1);
  // The parameters are handed out even if the range test fails, so only the return value tells of
  // a crossing.
  t1 = s1;
  t2 = s2;
  return s1 >= T(0) && s1 <= T(1) && s2 >= T(0) && s2 <= T(1);
}

template <class T>
void quantizeToCross(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& q, e_PAxis axis) {
  int X = xaxis[axis], Y = yaxis[axis], Z = zaxis[axis];
  // The result keeps the depth of q and lies one unit from p on both plane axes. A coordinate
  // where q does not exceed p steps down: p = (5,5) and q = (7,5) give (6,4).
  out[Z] = q[Z];
  out[X] = q[X] > p[X] ? p[X] + T(1) : p[X] - T(1);
  out[Y] = q[Y] > p[Y] ? p[Y] + T(1) : p[Y] - T(1);
}

// ---- BRay ----

template <class T>
void BRay<T>::AllocLineNorm(const Vec3<T>& a, const Vec3<T>& b) {
  origin = a;
  // With a unit direction, parameters on this ray are distances from a.
  dir = UnitVec(b - a);
}

template <class T>
T BRay<T>::Dist3D(const Vec3<T>& p) const {
  return CrossVec(origin - p, dir).Length() / dir.Length();
}

template <class T>
T BRay<T>::Dist2D(const Vec3<T>& p, int i, int j) const {
  Vec3<T> w = origin - p;
  // There is no division by a squared length here, so components i and j of dir must form a unit
  // vector for the result to be a distance.
  T t = w[i] * dir[i] + w[j] * dir[j];
  T a = w[i] - t * dir[i], b = w[j] - t * dir[j];
  return std::sqrt(a * a + b * b);
}

template <class T>
T BRay<T>::ProjPntToRayNorm(Vec3<T>& foot, const Vec3<T>& p) const {
  T t = ProjPntToLineNorm(p, origin, dir);
  foot = origin + dir * t;
  return t;
}

template <class T>
T BRay<T>::ProjPntToRayNorm(const Vec3<T>& p, e_PAxis axis) const {
  // The planar and spatial parameters differ for a tilted ray: from the origin along (1,0,1), the
  // point (2,0,0) projects to 2 in the xy plane but to 1 in space.
  if (axis >= 0 && axis <= 5) return ProjPntToLineNormXY(p, origin, dir, xpaxis[axis], ypaxis[axis]);
  return ProjPntToLineNorm(p, origin, dir);
}

template <class T>
bool BRay<T>::IntersectRayPlane(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const {
  T den = dir.Dot(n);
  if (double(den) >= -1e-10 && double(den) <= 1e-10) return false;
  out = origin + dir * ((q - origin).Dot(n) / den);
  return true;
}

// Makes no parallel test, so the caller must already know that dir is not perpendicular to n.
template <class T>
void BRay<T>::IntersectRayPlaneFast(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const {
  out = origin + dir * ((q - origin).Dot(n) / dir.Dot(n));
}

template <class T>
T BRay<T>::IntersectRayPlane(const BRay& plane) const {
  T den = dir.Dot(plane.dir);
  // 0 is also the answer when the origin lies on the plane, so the result alone does not reveal a
  // parallel ray.
  if (std::fabs(double(den)) <= 1e-10) return T(0);
  return (plane.origin - origin).Dot(plane.dir) / den;
}

template <class T>
T BRay<T>::ProjectRayToRay(const BRay& r) const {
  Vec3<T> c = CrossVec(dir, r.dir);
  T cc = c.Dot(c);
  if (cc == T(0)) return std::numeric_limits<T>::max();
  // The component along the common perpendicular drops out, so the lines need not meet. From the
  // origin along x, a line through (3,2,5) along y gives 3.
  return CrossVec(r.origin - origin, r.dir).Dot(c) / cc;
}

template <class T>
T BRay<T>::ProjectRayToRayOrFoot(const BRay& r) const {
  const T t = ProjectRayToRay(r);
  // Nearly parallel rays can overflow the quotient, so infinities and NaN take the same fallback
  // as the parallel marker.
  if (t != std::numeric_limits<T>::max() && std::isfinite(t)) return t;
  const T dd = dir.Dot(dir);
  return dd > T(0) ? (r.origin - origin).Dot(dir) / dd : T(0);
}

template <class T>
bool BRay<T>::ProjectRayToRay(Vec3<T>& out, const BRay& r, T tol) const {
  T t = ProjectRayToRay(r);
  // out is written before the distance is judged, so it changes even when the answer is false.
  out = origin + dir * t;
  return r.Dist3D(out) < tol;
}

// The parameter returned runs along the edge, 0 at a and 1 at b, and is not clamped.
template <class T>
T BRay<T>::ProjectRayToEdge(const Vec3<T>& a, const Vec3<T>& b) const {
  Vec3<T> c = CrossVec(b - a, dir);
  T cc = c.Dot(c);
  if (cc == T(0)) return std::numeric_limits<T>::max();
  return CrossVec(origin - a, dir).Dot(c) / cc;
}

template <class T>
T BRay<T>::DistEdge(const Vec3<T>& a, const Vec3<T>& b) const {
  T s = ProjectRayToEdge(a, b);
  if (s < T(0)) return Dist3D(a);
  // A parallel edge arrives here with the largest T and is measured at b, which is right because
  // all its points are equally far from the line.
  if (s > T(1)) return Dist3D(b);
  return Dist3D(a + (b - a) * s);
}

template <class T>
void BRay<T>::ProjectRayToPlaneOrRay(Vec3<T>& out, const BRay& plane, const BRay& r) const {
  if (IntersectRayPlane(out, plane.origin, plane.dir)) return;
  out = origin + dir * ProjectRayToRay(r);
}

template <class T>
bool BRay<T>::IntersectRayRayAxis(Vec3<T>& out, const BRay& r, e_PAxis axis) const {
  int X = xpaxis[axis], Y = ypaxis[axis];
  // det is the negative of the cross product used below and serves only the band test. The point
  // returned lies on this ray and so has this ray's depth.
  T det = dir[Y] * r.dir[X] - dir[X] * r.dir[Y];
  if (InBand(double(det))) return false;
  T t = Cross2(r.origin - origin, r.dir, X, Y) / Cross2(dir, r.dir, X, Y);
  out = origin + dir * t;
  return true;
}

template <class T>
bool BRay<T>::IntersectRayRayAxis(T& t1, T& t2, const BRay& r1, const BRay& r2, e_PAxis axis) {
  int X = xpaxis[axis], Y = ypaxis[axis];
  const Vec3<T>&o1 = r1.origin, &d1 = r1.dir, &o2 = r2.origin, &d2 = r2.dir;
  T det = d2[X] * d1[Y] - d1[X] * d2[Y];
  if (InBand(double(det))) return false;
  // These are the cross products of o2 - o1 with d2 and with d1, written out with the sign turned
  // to match det.
  t1 = (o1[X] * d2[Y] - o1[Y] * d2[X] + d2[X] * o2[Y] - d2[Y] * o2[X]) / det;
  t2 = (o1[X] * d1[Y] - o1[Y] * d1[X] + o2[Y] * d1[X] - o2[X] * d1[Y]) / det;
  return true;
}

template <class T>
bool BRay<T>::IntersectRayEdgAxis(T& tRay, T& tEdge, const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) const {
  int X = xpaxis[axis], Y = ypaxis[axis];
  Vec3<T> e = b - a;
  T det = dir[Y] * e[X] - dir[X] * e[Y];
  if (InBand(double(det))) return false;
  T den = Cross2(dir, e, X, Y);
  tRay = Cross2(a - origin, e, X, Y) / den;
  // tEdge is not limited to the edge, so a caller wanting a hit on it must check for 0 to 1.
  tEdge = Cross2(a - origin, dir, X, Y) / den;
  return true;
}

template <class T>
bool BRay<T>::Intersect2Plane(const BRay& p1, const BRay& p2) {
  // dir is overwritten before p1 and p2 are last read, so neither may be this ray itself; it also
  // changes when false is returned.
  dir = UnitVec(CrossVec(p1.dir, p2.dir));
  if (dir == Vec3<T>(0, 0, 0)) return false;
  // The helper ray stays in the first plane and runs at right angles to the common line, so it
  // meets the second plane on that line. Planes z = 2 through (0,0,2) and x = 3 give the origin
  // (3,0,2).
  BRay aux(p1.origin, UnitVec(CrossVec(dir, p1.dir)));
  return aux.IntersectRayPlane(origin, p2.origin, p2.dir);
}

template <class T>
bool BRay<T>::Intersect3Plane(Vec3<T>& out, const BRay& p1, const BRay& p2, const BRay& p3) {
  const Vec3<T>&u = p1.dir, &v = p2.dir, &w = p3.dir;
  Vec3<T> vw = Vec3<T>::CrossRight(v, w), wu = Vec3<T>::CrossRight(w, u), uv = Vec3<T>::CrossRight(u, v);
  // The determinant is zero when the normals lie in one plane, as with two parallel planes, and
  // then there is no single common point. Otherwise Cramer's rule combines the plane offsets hu,
  // hv and hw.
  T det = u.Dot(vw);
  if (det == T(0)) return false;
  T hu = u.Dot(p1.origin), hv = v.Dot(p2.origin), hw = w.Dot(p3.origin);
  out = (vw * hu + wu * hv + uv * hw) / det;
  return true;
}

template <class T>
bool BRay<T>::IsParallel(const BRay& r1, const BRay& r2, T distTol, T angTol) {
  T ang = std::acos(Vec3<T>::AngleCos(r1.dir, r2.dir));
  // Opposite directions form an angle near pi and so do not count as parallel under a small
  // angTol. The offset below is in multiples of r1.dir, so distTol is a distance only if that is a
  // unit vector.
  if (!(ang < angTol)) return false;
  // The offset of the second origin from the first line is compared by magnitude: a point far
  // on the negative side is not in the same plane either.
  T off = ProjPntToLineNorm(r2.origin, r1.origin, r1.dir);
  return std::fabs(off) < distTol;
}

template <class T>
bool BRay<T>::Export(MemBlockWriter& w) const {
  return origin.Export(w) && dir.Export(w);
}

template <class T>
bool BRay<T>::Import(MemBlockReader& r, double version) {
  // origin is replaced before dir is read, so a false result can leave the ray half changed.
  return origin.Import(r, version) && dir.Import(r, version);
}

template <class T>
bool BRay2<T>::IntersectRayRay(T& t1, T& t2, const BRay2& r1, const BRay2& r2) {
  const Vec2<T>&o1 = r1.origin, &d1 = r1.dir, &o2 = r2.origin, &d2 = r2.dir;
  T det = d2.x * d1.y - d1.x * d2.y;
  if (InBand(double(det))) return false;
  // A ray from (0,0) along (1,0) and one from (3,-2) along (0,1) have det = -1 and give t1 = 3 and
  // t2 = 2.
  t1 = (d2.x * o2.y + o1.x * d2.y - o1.y * d2.x - d2.y * o2.x) / det;
  t2 = (o2.y * d1.x + o1.x * d1.y - o1.y * d1.x - o2.x * d1.y) / det;
  return true;
}

// The header only declares these templates, so each one used by another unit needs an entry here
// or the program will not link.
#define KELBO_RAY_INSTANCES(T)                                                                                   \
  template struct BRay<T>;                                                                                      \
  template struct BRay2<T>;                                                                                     \
  template T ProjPntToLineNorm(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);                                 \
  template T ProjPntToLineNorm(Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);                       \
  template T ProjPntToLineNormXY(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, int, int);                     \
  template T ProjectionPntToPlane(Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);                    \
  template T ProjectionPntToLine2PntORTHO(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, int, int);            \
  template T DistPntLineNorm(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);                                   \
  template T DistPntEdg(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);                                        \
  template T intersectLinePlaneNorm(Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);  \
  template bool MinDistLineLine(T&, T&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);        \
  template bool IntersectLines(T&, T&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, T,       \
                               e_PAxis);                                                                        \
  template void quantizeToCross(Vec3<T>&, const Vec3<T>&, const Vec3<T>&, e_PAxis);

KELBO_RAY_INSTANCES(double)
KELBO_RAY_INSTANCES(float)
