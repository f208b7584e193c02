#pragma once
// The frame of a polygon's plane that no straight first corner can tip over.

#include "math/CSys.h"
#include "math/CalcSurfNormFnc.h"

// The frame of a polygon's plane, its points given by at(k), k < n: CSys::AllocPol of its first,
// second and last points, turned over about I (K and J reversed) where that corner is reflex, so
// that K is the way the polygon faces (CalcPolNormFnc); where that corner is straight or nearly
// so, the Newell normal as K, the origin at the first point and I along the first edge from it
// that leaves a trace in the plane (AllocPol's frame would stand across the polygon and put every
// point on one line). False, with AllocPol's fallback frame, for fewer than 3 points or a loop
// without area.
template <class T, class At>
bool AllocPolPlaneFnc(CSys<T>& cs, int n, At at) {
  if (n < 3) {
    cs.AllocPAxisLeft(1);
    return false;
  }
  if (cs.AllocPol(at(0), at(1), at(n - 1))) {
    if (IsReflexStartFnc(cs.K, n, at)) {
      cs.K = -cs.K;
      cs.J = -cs.J;
    }
    return true;
  }
  Vec3<T> k;
  if (!CalcNewellNormFnc(k, n, at)) return false;
  const Vec3<T> o = at(0);
  for (int j = 1; j < n; ++j) {
    const Vec3<T> d = at(j) - o;
    Vec3<T> i = d - k * d.Dot(k);
    if (!i.Normalize()) continue;
    cs.O = o;
    cs.K = k;
    cs.I = i;
    cs.J.Cross(k, i);
    cs.J.Normalize();
    return true;
  }
  return false;
}
