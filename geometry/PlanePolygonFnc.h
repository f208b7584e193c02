#pragma once
// A point inside a polygon tested in the polygon's own plane: what a central projection from an
// eye cannot tell once a corner of the polygon lies behind that eye (its image is mirrored).

#include "foundation/containers/DynamicArray.h"
#include "geometry/PolygonFnc2D.h"
#include "math/AllocPolPlaneFnc.h"

// Whether p, a point of the plane of the polygon whose n corners are at(k), lies inside it; a
// point within tol of the outline, like a polygon without area, counts as outside.
template <class At>
bool IsPntInPlanePolygonFnc(const Vec3<double>& p, int n, At at, double tol) {
  CSys<double> plane;
  if (!AllocPolPlaneFnc(plane, n, at)) return false;
  DynamicArray<Vec2<double>> flat;
  if (!flat.ReAllocMem(n)) return false;
  for (int k = 0; k < n; ++k) {
    Vec2<double> f;
    plane.CalcPntWorldToCs(f, at(k));
    flat.Add(f, n);
  }
  Vec2<double> q;
  plane.CalcPntWorldToCs(q, p);
  return IsPntInPolygonFnc(q, flat, tol) == e_BoundEdgeInside;
}
