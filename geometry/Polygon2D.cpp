#include "geometry/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "geometry/AlignPolNorm.h"
#include "geometry/Points.h"
#include "geometry/PolygonFnc2D.h"
#include "math/AllocPolPlaneFnc.h"

template <class P, class T>
Polygon2D<P, T>::Polygon2D(const P& pts, DynamicArray<int>& ids, bool isOutline, bool orient, bool alignNorm,
                           const CSys<T>* frame, bool outlineAcw) {
  int n = ids.count;
  if (n <= 1 || (n == 2 && !frame)) return;
  // The stored point itself when no conversion is needed: a fresh copy built field by field and
  // read back whole stalls the load.
  auto pos = [&](int k) -> decltype(auto) {
    const auto& p = PolPntPos(pts, ids.items[k]);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p)>, Vec3<T>>)
      return (p);
    else
      return Vec3<T>(T(p.x), T(p.y), T(p.z));
  };
  if (frame)
    cs = *frame;
  else
    AllocPolPlaneFnc(cs, n, pos);
  if (isOutline && alignNorm && frame) {
    int shifts;
    _AlignPolNorm(shifts, pts, ids, cs.K);
  }
  if (!this->ReAlloc(n)) return;
  // The frame in locals: the stores below could otherwise alias it and force reloads.
  const Vec3<T> O = cs.O, I = cs.I, J = cs.J;
  for (int k = 0; k < n; ++k) {
    Vec3<T> d = pos(k) - O;
    items[k] = Vec2<T>(d.Dot(I), d.Dot(J));
  }
  if (orient) {
    if (isOutline) {
      isAcw = CalcAcwOrientCounted2dFnc(static_cast<const VectorArray<Vec2<T>, T>&>(*this), &orientCounted);
      orientKnown = true;
    } else if (CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<T>, T>&>(*this)) == outlineAcw) {
      ids.FlipNorm();
      this->FlipNorm();
    }
  }
  // Built aside: growing the member in place stores it at every point.
  BBox2D<T> b;
  b.SetPntArray(items, count);
  box = b;
  if (edgeBoxes.ReAlloc(n))
    for (int j = 0; j < n; ++j) edgeBoxes.items[j].Set2Pnt(items[j], items[j + 1 < n ? j + 1 : 0]);
  indices = &ids;
}

template <class P, class T>
Polygon2D<P, T>::Polygon2D(const Polygon2D& o)
    : VectorArray<Vec2<T>, T>(o),
      cs(o.cs),
      orientKnown(o.orientKnown),
      isAcw(o.isAcw),
      orientCounted(o.orientCounted),
      box(o.box),
      edgeBoxes(o.edgeBoxes),
      indices(nullptr) {}

template <class T>
int IntersectPolygonOpenEdge2D(const VectorArray<Vec2<T>, T>& pts, const DynamicArray<BBox2D<T>>& edgeBoxes,
                               const Vec2<T>& a, const Vec2<T>& b, T tol, T paramTol) {
  int n = pts.count;
  if (n < 1) return 0;
  T g = paramTol < 0 ? tol / (b - a).Length() : paramTol;
  T m = 2 * tol;
  Vec2<T> smin(std::min(a.x, b.x), std::min(a.y, b.y)), smax(std::max(a.x, b.x), std::max(a.y, b.y));
  Vec2<T> D = b - a;
  int last = -2, count = 0;
  bool firstAtStart = false;
  const bool kept = edgeBoxes.count == n;
  for (int j = 0; j < n; ++j) {
    const Vec2<T>& u = pts.items[j];
    const Vec2<T>& v = pts.items[j + 1 < n ? j + 1 : 0];
    BBox2D<T> formed;
    if (!kept) formed.Set2Pnt(u, v);
    const BBox2D<T>& eb = kept ? edgeBoxes.items[j] : formed;
    if (eb.min.x - m > smax.x || smin.x - m > eb.max.x || eb.min.y - m > smax.y || smin.y - m > eb.max.y) continue;
    Vec2<T> E = v - u;
    T det = D.y * E.x - D.x * E.y;
    if (det > T(-1e-10) && det < T(1e-10)) continue;
    Vec2<T> w = u - a;
    T den = D.x * E.y - D.y * E.x;
    T s = (w.x * E.y - w.y * E.x) / den;
    if (s < g || s > 1 - g) continue;
    T t = (w.x * D.y - w.y * D.x) / den;
    if (t < 0 || t > 1) continue;
    T c = tol / E.Length();
    if (t <= c) {
      if (last != j - 1) {
        ++count;
        if (j == 0) firstAtStart = true;
      }
    } else {
      ++count;
      if (t > 1 - c) last = j;
    }
  }
  // The loop's first vertex is seen at the start of the first edge and the end of the last one.
  if (firstAtStart && last == n - 1 && n > 1) --count;
  return count;
}

template <class P, class T>
bool Polygon2D<P, T>::IsPntInsidePolygon2D(const Vec2<double>& p, double tol) const {
  Vec2<double> q(box.max.x + 1000 * tol, box.max.y + 1234 * tol);
  // A point beyond the box (by the crossing test's margin) is outside. The scan would count
  // nothing from above or right, but from below or left the ray may graze a corner, which
  // counts once. Callers may pick candidate polygons by this same box test.
  BBox2D<double> at;
  at.Set2Pnt(p, p);
  if (!box.IsBoxOverlap(at, 2 * tol)) return false;
  int c = IntersectPolygonOpenEdge2D<double>(*this, edgeBoxes, p, q, tol);
  if ((c & 1) == 0) return false;
  for (int k = 0; k < count; ++k)
    if (items[k] == p) return false;
  return true;
}

template <class P, class T>
double Polygon2D<P, T>::CalculateInnerAngle(int i) const {
  int n = count;
  const Vec2<T>& prev = items[(i + n - 1) % n];
  const Vec2<T>& cur = items[i];
  const Vec2<T>& next = items[(i + 1) % n];
  double a = double(Angle3pnt2D(prev, cur, next));
  Vec2<T> u = cur - prev, v = next - cur;
  T w = u.x * v.y - u.y * v.x;
  if ((w > 0) == isAcw) return a;
  return 6.283185307179586 - a;
}

template <class P, class T>
void Polygon2D<P, T>::CalculateInnerAngles(DynamicArray<double>& out) const {
  // Exactly n slots: a larger buffer left from earlier use is given back.
  if (out.capacity != count) {
    double* fresh = count > 0 ? AllocBuffer<double>(size_t(count), false) : nullptr;
    if (count > 0 && !fresh) return;  // refused: out as it was
    if (out.capacity > 0) std::free(static_cast<void*>(out.items));
    out.items = fresh;
    out.capacity = count;
  }
  out.count = count;
  for (int i = 0; i < count; ++i) out.items[i] = CalculateInnerAngle(i);
}

template class Polygon2D<Points<double>, double>;
using Polygon2DF = Polygon2D<VectorArray<Vec3<float>, float>, float>;
template Polygon2DF::Polygon2D(const VectorArray<Vec3<float>, float>&, DynamicArray<int>&, bool, bool, bool,
                               const CSys<float>*, bool);
template Polygon2DF::Polygon2D(const Polygon2DF&);
template int IntersectPolygonOpenEdge2D<double>(const VectorArray<Vec2<double>, double>&,
                                                const DynamicArray<BBox2D<double>>&, const Vec2<double>&,
                                                const Vec2<double>&, double, double);
template int IntersectPolygonOpenEdge2D<float>(const VectorArray<Vec2<float>, float>&,
                                               const DynamicArray<BBox2D<float>>&, const Vec2<float>&,
                                               const Vec2<float>&, float, float);
