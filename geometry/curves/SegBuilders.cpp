/*
 * Turns raw points, weights and end rays into curve segments. CreateBNSegFnc chooses the segment
 * class from the weights, while ArcBezier only computes control points. AllocInterp fills an
 * existing segment, falling back to a straight line when the points allow nothing better.
 * AllocIsoBezier builds on it: it interpolates four points first and then lets FixEndNormals turn
 * the end tangents, which needs the control points to exist already.
 */
#include "geometry/curves/SegBuilders.h"

#include <cmath>
#include <limits>

#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/InterpolateBSpline.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"

// The weights are compared with 1 exactly, so one weight of 1.0001 is enough for a NURBS segment.
// With two points the weights are not looked at.
template <class T>
BaseSegment<T>* CreateBNSegFnc(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& knot, int segId) {
  const int n = cps.count;
  if (n < 2) return nullptr;
  if (n > 2)
    for (int j = 0; j < n; ++j)
      if (!(cps.items[j].Weight() == T(1))) return new NurbsSegment<T>(cps, knot, segId);
  return new BezierSegment<T>(cps, knot, segId);
}

// The factor (1 - cos(angle/2)) / sin(angle/2) equals tan(angle/4): a quarter circle of radius 1
// gets handles of about 0.5523. c must differ from p0 and p3, since it gives the handle
// directions.
template <class T>
ArcBezier<T>::ArcBezier(const Vec3<T>& p0, const Vec3<T>& c, const Vec3<T>& p3, T radius, T angle) {
  const T k = (T(1) - std::cos(angle * T(0.5))) * T(4) / T(3) / std::sin(angle * T(0.5)) * radius;
  cp[0] = p0;
  cp[3] = p3;
  cp[1] = p0 + UnitVec(c - p0) * k;
  cp[2] = p3 + UnitVec(c - p3) * k;
}

template <class T>
void BaseSegment<T>::AllocInterp(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* params, int degree,
                                 bool closedReq) {
  // Repeated points would let the second point pass the collinearity test as the first one and
  // make the interpolation singular: they are dropped, with their parameters.
  VectorArray<Vec3<T>, T> q;
  DynamicArray<T> qp;
  if (!q.ReAllocMem(pts.count)) return;
  for (int j = 0; j < pts.count; ++j) {
    // The distance is taken to the last kept point, so tiny steps add up: of points at 0, 0.6e-10
    // and 1.2e-10 only the middle one is dropped.
    if (q.count > 0 && (pts.items[j] - q.items[q.count - 1]).Length() <= T(1e-10)) continue;
    q.Add(pts.items[j], pts.count);
    if (params && j < params->count) qp.Add(params->items[j], pts.count);
  }
  // A closed list's parameters carry one more value, for the chord back to the first point.
  if (params && closedReq && params->count > pts.count) qp.Add(params->items[pts.count], 1);
  const int n = q.count;
  if (n <= 1) return;
  if (n == 2) {
    AllocLine(q.items[0], q.items[1]);
    return;
  }
  if (q.IsCollinear(T(0.001))) {
    AllocLine(q.items[0], q.items[n - 1]);
    return;
  }
  DynamicArray<T> local;
  const DynamicArray<T>* use = &qp;
  // Computed from the filtered points, so that parameters and points match.
  if (!params) {
    if (!CalcParamUkEq95(local, q, closedReq)) return;
    use = &local;
  }
  if (!InterpolateBSpline(*this, q, *use, degree, closedReq)) return;
  closed = closedReq;
  RefreshBox();
}

template <class T>
void BaseSegment<T>::AllocIsoBezier(const BRay<T>& r0, const Vec3<T>& p1, const Vec3<T>& p2, const BRay<T>& r1) {
  VectorArray<Vec3<T>, T> pts;
  if (!pts.ReAllocMem(4)) return;
  pts.Add(r0.origin, 4);
  pts.Add(p1, 4);
  pts.Add(p2, 4);
  pts.Add(r1.origin, 4);
  AllocInterp(pts, nullptr, 3, false);
  FixEndNormals(r0, r1);
}

// Moves only the control points next to the ends. With three, the middle one goes where the end
// rays meet; with more, each slides onto its own end ray: for a ray from (0, 0) along (1, 0), a
// point (2, 0.5) becomes (2, 0). Two control points stay as they are.
template <class T>
void BaseSegment<T>::FixEndNormals(const BRay<T>& r0, const BRay<T>& r1) {
  const int n = Count();
  const BRay<T> u0(r0.origin, UnitVec(r0.dir)), u1(r1.origin, UnitVec(r1.dir));
  if (n == 3) {
    const T s = u0.ProjectRayToRay(u1);
    // Parallel end rays have no meeting point; the middle control point stays.
    if (s == std::numeric_limits<T>::max()) return;
    PM(1)->ChangeCp(u0.origin + u0.dir * s);
  } else if (n >= 4) {
    Vec3<T> c;
    CalcCP(c, 1);
    PM(1)->ChangeCp(u0.origin + u0.dir * ProjPntToLineNorm(c, u0.origin, u0.dir));
    CalcCP(c, n - 2);
    PM(n - 2)->ChangeCp(u1.origin + u1.dir * ProjPntToLineNorm(c, u1.origin, u1.dir));
  }
}

#define KELBO_BUILDER_INSTANCES(T)                                                                          \
  template BaseSegment<T>* CreateBNSegFnc(const ObjectArray<PntPw<T>>&, const BKnot<T>&, int);              \
  template void BaseSegment<T>::AllocInterp(const VectorArray<Vec3<T>, T>&, const DynamicArray<T>*, int, bool); \
  template void BaseSegment<T>::AllocIsoBezier(const BRay<T>&, const Vec3<T>&, const Vec3<T>&, const BRay<T>&); \
  template void BaseSegment<T>::FixEndNormals(const BRay<T>&, const BRay<T>&);

KELBO_BUILDER_INSTANCES(double)
KELBO_BUILDER_INSTANCES(float)
template struct ArcBezier<double>;
