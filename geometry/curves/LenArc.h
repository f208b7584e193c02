#pragma once
// Arc-length tables of Bezier and NURBS segments: the segment cut into short pieces, each
// measured as the circular arc through its start, middle and end point. The static operations
// build a table and answer the whole length, the length up to a parameter and the parameter at
// a length. Segments of two control points have no table and are measured as their chord.
// Instantiated for double and float in LenArc.cpp.

#include "foundation/containers/Container.h"
#include "geometry/curves/BKnot.h"
#include "math/Vec.h"

template <class T>
class BaseSegment;

template <class T>
class LenArc {
 public:
  Vec3<T> p0, pm, p1;
  T t0 = 0, tm = 0, t1 = 0;
  T len = 0;
  T start = 0;  // length of the segment before t0
  bool done = false;

  LenArc() = default;
  LenArc(const Vec3<T>& a, const Vec3<T>& m, const Vec3<T>& b, T ta, T tmid, T tb);
  LenArc(const LenArc&) = default;
  virtual ~LenArc() = default;
  LenArc* Clone() const { return new LenArc(*this); }

  static void AllocLen(Container<LenArc>& arcs, const BaseSegment<T>& seg, const BKnot<T>& knot, T tol);
  static T CalcLength(const Container<LenArc>& arcs, const BaseSegment<T>& seg);
  static T CalcLength(const Container<LenArc>& arcs, const BaseSegment<T>& seg, T t);
  static T CalcLengthT(const Container<LenArc>& arcs, const BaseSegment<T>& seg, T s);
  static T CalcLengthRaw(const BaseSegment<T>& seg, const BKnot<T>& knot);
  // Index of the last piece whose t0 (start) is <= the value; 0 below the first, -1 without pieces.
  static int FindArcSpanT(const Container<LenArc>& arcs, T t);
  static int FindArcSpanLength(const Container<LenArc>& arcs, T s);
};
