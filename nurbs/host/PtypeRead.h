#pragma once
// NURBS data of a custom polygon as the polygon-type handlers read it: tag texts through the
// host's access record, and segments whose counts are checked before anything is allocated.

#include <cmath>

#include "geometry/curves/BKnot.h"
#include "host/LwPol.h"
#include "hostsdk/ptype.h"
#include "math/Vec.h"

template <class T>
class NurbsSegment;

// The highest degree a stored segment or surface direction may have: the evaluation kernel's limit.
inline constexpr int kMaxStoredDegree = 3;

// n knots of degree p from text (any reader with ReadDouble) into knot, emptied first: finite and
// in order in T, as every span search needs them; false at the first that is not.
template <class T, class R>
bool ReadPtypeKnots(BKnot<T>& knot, R& text, int p, int n) {
  knot.Reset();
  knot.degree = p;
  if (!knot.ReAllocMem(n)) return false;
  for (int k = 0; k < n; ++k) {
    double u;
    if (!text.ReadDouble(u)) return false;
    const T t = T(u);
    if (!std::isfinite(t) || (k > 0 && t < knot.items[k - 1])) return false;
    knot.Add(t, n);
  }
  return true;
}

// A parameter range of some length: an empty one samples 0 / 0.
template <class T>
bool IsPtypeKnotRange(const BKnot<T>& knot) {
  const int p = knot.degree;
  return p >= 0 && knot.count > 2 * p + 1 && knot.items[p] < knot.items[knot.count - p - 1];
}

// Every one of the n points finite: a point that is not must never reach the host, and sound
// tags can still evaluate to one (a float overflow of x w, a parameter range of no length).
template <class T>
bool IsPtypePntsFinite(const Vec3<T>* pts, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(pts[k].x) || !std::isfinite(pts[k].y) || !std::isfinite(pts[k].z)) return false;
  return true;
}

// 0 without an access record.
int CalcPtypeVertCount(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon);
// Appends the tag's text, or its chain's; false when neither exists.
bool ReadPtypeTag(LWChunkString& text, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, unsigned tag,
                  unsigned prefix);
// The homogeneous control point of vertex i: the weight in T first, then (x w, y w, z w, w).
template <class T>
Vec4<T> CalcPtypeVertexPw(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int i, double weight);

// The next segment of a polygon of n vertices whose vertices from vi on are unread: its control
// point count from nurb, its degree and knots from knot, its weights from wght. Needs
// 1 <= degree <= 3 and degree + 1 <= count <= n - vi (checked before anything is allocated),
// finite non-decreasing knots and finite positive weights; null otherwise. vi moves past the
// segment's vertices.
template <class T>
NurbsSegment<T>* ReadPtypeSeg(LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght,
                              st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int n, int& vi);

extern template Vec4<float> CalcPtypeVertexPw<float>(st_LWPolygonTypeAccess*, st_GCorePolygon*, int, double);
extern template NurbsSegment<float>* ReadPtypeSeg<float>(LWChunkString&, LWChunkString&, LWChunkString&,
                                                         st_LWPolygonTypeAccess*, st_GCorePolygon*, int, int&);
