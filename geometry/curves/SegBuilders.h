#pragma once
// Segments made from data that is not yet a segment: weighted control points with a knot vector
// (a Bezier segment when every weight is 1, else a NURBS segment), and the cubic Bezier control
// points of a circular arc. The base's own builders (AllocInterp, AllocIsoBezier,
// FixEndNormals) live in SegBuilders.cpp too.

#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"

// A new segment owned by the caller; null below two control points.
template <class T>
BaseSegment<T>* CreateBNSegFnc(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& knot, int segId);

// The cubic from p0 to p3 whose end tangents meet at c, as a circular arc of the given radius and
// opening angle (radians, not 0): handle length 4/3 tan(angle/4) radius. Double only.
template <class T>
struct ArcBezier {
  Vec3<T> cp[4];

  ArcBezier(const Vec3<T>& p0, const Vec3<T>& c, const Vec3<T>& p3, T radius, T angle);
};
