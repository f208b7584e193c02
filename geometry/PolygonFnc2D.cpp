#include "geometry/PolygonFnc2D.h"

#include "geometry/surfaces/Triangle.h"
#include "math/ForEachTurnFnc.h"

template <class T>
bool IsZeroPntInPol2dFnc(int& hit, int& flag, const Vec4<Vec2<T>>& quad, T tol2) {
  hit = -1;
  flag = -1;
  using L = polygon2d_detail::Loop<Vec4<Vec2<T>>>;
  if (L::At(quad, 0).LengthSq() < tol2) {
    hit = 0;
    flag = 0;
    return true;
  }
  int count = 0;
  for (int j = 0; j < 4; ++j) {
    const Vec2<T>& a = L::At(quad, j);
    const Vec2<T>& b = L::At(quad, (j + 1) % 4);
    if (b.LengthSq() < tol2) {
      hit = (j + 1) % 4;
      flag = 0;
      return true;
    }
    Vec2<T> e = b - a;
    T el = e.LengthSq();
    if (el > 0) {
      T f = -a.Dot(e) / el;
      if (f > 0 && f < 1 && (a + e * f).LengthSq() < tol2) {
        hit = j;
        flag = 0;
        return true;
      }
    }
    // Half-open crossing of the positive x half-axis: a vertex on the axis counts once when the
    // boundary passes through it and twice or not at all when it only touches.
    if ((a.y > 0) != (b.y > 0)) {
      T t = a.y / (a.y - b.y);
      if (a.x + (b.x - a.x) * t > 0) ++count;
    }
  }
  return (count & 1) != 0;
}

template <class T>
bool IsPntInTriangleFncAcw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  const Vec2<T>* pts[4] = {&a, &b, &c, &a};
  for (int k = 0; k < 3; ++k) {
    const Vec2<T>& s = *pts[k];
    const Vec2<T>& e = *pts[k + 1];
    T cr = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
    if (cr < 0) {
      if (polygon2d_detail::BeyondEdgeBand(cr, p, s, e)) return false;
      Vec2<T> q = s;
      if (s != e) p.ProjEdge(q, s, e);
      if (double((p - q).Length()) > 1e-10) return false;
    }
  }
  return true;
}

template <class T>
bool IsPntInTriangleFnc(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c, bool acw) {
  return acw ? IsPntInTriangleFncAcw(p, a, b, c) : IsPntInTriangleFncCw(p, a, b, c);
}

template <class T>
T Angle3pnt2D(const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  return (a - b).Angle(c - b);
}

template <class T>
T CalculateArrayACWvalue(const VectorArray<Vec2<T>, T>& pts) {
  T sum = 0;
  ForEachTurnFnc(pts.count - 1, [&](int k) { return pts.items[k + 1] - pts.items[k]; }, false,
                 [&](const Vec2<T>& u, const Vec2<T>& v) {
                   T g = u.Angle(v);
                   sum += (u.x * v.y - u.y * v.x > 0) ? g : -g;
                 });
  return sum;
}

namespace {

// a + b as a value and its rounding error, exactly.
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double v = s - a;
  e = (a - (s - v)) + (b - v);
}

}  // namespace

double CalcOrient2dFnc(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c) {
  const double l = (a.x - c.x) * (b.y - c.y), r = (a.y - c.y) * (b.x - c.x), det = l - r;
  // The error of det is below this (an expression of three roundings from exact inputs).
  const double bound = 3.3306690738754716e-16 * (std::fabs(l) + std::fabs(r));
  if (det > bound || -det > bound || !std::isfinite(det)) return det;
  // Each difference is its rounded value and its error, each product of those two terms a
  // value and its error: sixteen terms whose sum is the determinant exactly.
  double d[8];
  TwoSum(a.x, -c.x, d[0], d[1]);
  TwoSum(b.y, -c.y, d[2], d[3]);
  TwoSum(a.y, -c.y, d[4], d[5]);
  TwoSum(b.x, -c.x, d[6], d[7]);
  double terms[16];
  int k = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 2; j < 4; ++j) {
      const double p = d[i] * d[j];
      terms[k++] = p;
      terms[k++] = std::fma(d[i], d[j], -p);
      const double q = d[4 + i] * d[4 + j];
      terms[k++] = -q;
      terms[k++] = -std::fma(d[4 + i], d[4 + j], -q);
    }
  // Grown one term at a time into an expansion whose components do not overlap: its sign is the
  // sign of its largest component, the last one that is not zero.
  double e[17];
  int m = 0;
  for (int t = 0; t < 16; ++t) {
    double q = terms[t];
    int w = 0;
    for (int j = 0; j < m; ++j) {
      double h;
      TwoSum(q, e[j], q, h);
      if (h != 0) e[w++] = h;
    }
    e[w++] = q;
    m = w;
  }
  for (int j = m - 1; j >= 0; --j)
    if (e[j] != 0) return e[j] > 0 ? std::numeric_limits<double>::min() : -std::numeric_limits<double>::min();
  return 0;
}

#define KELBO_POLYGONFNC2D(T)                                                                         \
  template bool IsZeroPntInPol2dFnc<T>(int&, int&, const Vec4<Vec2<T>>&, T);                          \
  template bool IsPntInTriangleFncAcw<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&, const Vec2<T>&); \
  template bool IsPntInTriangleFnc<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&, const Vec2<T>&, bool); \
  template T Angle3pnt2D<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&);                          \
  template T CalculateArrayACWvalue<T>(const VectorArray<Vec2<T>, T>&);
KELBO_POLYGONFNC2D(double)
KELBO_POLYGONFNC2D(float)
