// Planar line segment and its crossing test.

#include "geometry/curves/LineSegment2D.h"

#include "geometry/curves/SegDistF.h"
#include "math/BRay.h"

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
  const T w = dd == T(0) ? T(0) : (p - o).Dot(d) / dd;
  if (w >= T(0) && w <= T(1)) return true;
  const Vec2<T> e = w > T(1) ? o + d : o;
  return (p - e).Length() < tol;
}

}  // namespace

template class LineSegment2D<double>;
