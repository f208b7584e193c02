// Triangle faces.

#include "geometry/surfaces/Triangle.h"

template <class T>
bool IsPntInTriangleFncCw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  const Vec2<T>* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    const Vec2<T>& s = *corners[k];
    const Vec2<T>& e = *corners[(k + 1) % 3];
    T cross = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
    if (cross > T(0)) {
      Vec2<T> q;
      p.ProjEdge(q, s, e);
      if (double((p - q).Length()) > 1e-10) return false;
    }
  }
  return true;
}

template bool IsPntInTriangleFncCw(const Vec2<double>&, const Vec2<double>&, const Vec2<double>&, const Vec2<double>&);
template bool IsPntInTriangleFncCw(const Vec2<float>&, const Vec2<float>&, const Vec2<float>&, const Vec2<float>&);
