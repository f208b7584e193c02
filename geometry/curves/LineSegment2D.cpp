// Planar line segment and its crossing test.

#include "geometry/curves/LineSegment2D.h"

#include "geometry/curves/SegDistF.h"
#include "math/BRay.h"

// Holds the two ends of a planar segment with their box, and decides whether two such segments
// meet. The crossing test goes from cheap to exact: boxes, then the collinear refusal, then the
// parameters of the two carrier lines, and last each end against the other segment, which catches
// near misses within tol.
template <class T>
void LineSegment2D<T>::AllocLine(const Vec2<T>& a, const Vec2<T>& b) {
  for (int k = 0; k < 2; ++k) {
    PntP2<T>& r = cp.items[k];
    r.pos2 = k == 0 ? a : b;
    r.state = -1;
    r.pntId = -1;
    r.uv = Interval1D();
  }
  box.Set2Pnt(a, b);
}

template <class T>
bool LineSegment2D<T>::IteratePnt(Seg2Cut<T>& c, const Vec2<T>& q, T maxDist, T) const {
  return IterateLinePntFnc(c, q, cp.items[0].pos2, cp.items[1].pos2, maxDist);
}

namespace {

template <class T>
Vec2<T> LineUnit2(const Vec2<T>& d) {
  const T l = d.Length();
  return l > T(1e-10) ? Vec2<T>(d.x / l, d.y / l) : Vec2<T>();
}

// Distance of p from the line through o with unit direction u (u zero: from o).
template <class T>
T LineDist(const Vec2<T>& p, const Vec2<T>& o, const Vec2<T>& u) {
  const Vec2<T> w = o - p;
  return (w - u * w.Dot(u)).Length();
}

// p touches the segment o..o+d: its foot lies inside, or it is within tol of the nearer end.
template <class T>
bool Touches(const Vec2<T>& p, const Vec2<T>& o, const Vec2<T>& d, T tol) {
  const T dd = d.Dot(d);
  // Only the position along the segment is judged, so callers check LineDist first. With o =
  // (0,0), d = (4,0) and p = (5,0), w is 1.25 and the distance to the end (4,0) is 1.
  const T w = dd == T(0) ? T(0) : (p - o).Dot(d) / dd;
  if (w >= T(0) && w <= T(1)) return true;
  const Vec2<T> e = w > T(1) ? o + d : o;
  return (p - e).Length() < tol;
}

}  // namespace

template <class T>
bool LineSegment2D<T>::CalcIntersect(const LineSegment2D& a, const LineSegment2D& b, T tol) {
  if (!a.box.IsBoxOverlap(b.box, tol)) return false;
  const Vec2<T> A0 = a.StartCP(), A1 = a.EndCP(), B0 = b.StartCP(), B1 = b.EndCP();
  const Vec2<T> dA = A1 - A0, dB = B1 - B0;
  const Vec2<T> uA = LineUnit2(dA), uB = LineUnit2(dB);
  const T distA0 = LineDist(A0, B0, uB), distA1 = LineDist(A1, B0, uB);
  if (distA0 < tol && distA1 < tol) return false;
  BRay2<T> ra, rb;
  // The directions are the full end-to-end vectors, not the unit ones, so that 0 to 1 in s and u
  // spans exactly the segments.
  ra.origin = A0;
  ra.dir = dA;
  rb.origin = B0;
  rb.dir = dB;
  T s, u;
  if (!BRay2<T>::IntersectRayRay(s, u, ra, rb)) return false;
  if (s >= T(0) && s <= T(1) && u >= T(0) && u <= T(1)) return true;
  if (distA0 <= tol && Touches(A0, B0, dB, tol)) return true;
  if (distA1 <= tol && Touches(A1, B0, dB, tol)) return true;
  if (LineDist(B0, A0, uA) <= tol && Touches(B0, A0, dA, tol)) return true;
  if (LineDist(B1, A0, uA) <= tol && Touches(B1, A0, dA, tol)) return true;
  return false;
}

template class LineSegment2D<double>;
