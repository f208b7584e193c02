/*
 * Shifts the points of a path sideways to build the two edges of a band. A direction and a mitre
 * factor are found at the point, the direction is crossed with the frame's K to get the sideways
 * unit vector, and the shift is width times the factor. Corners take both values from
 * NormalizeVector3PntFwd; the ends of an open path use their single leg and factor 1.
 */
#include "math/BandOffset.h"

#include <cmath>

template <class T>
T NormalizeVector3PntFwd(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
  Vec3<T> u1 = UnitVec(b - a), u2 = UnitVec(c - b);
  out = UnitVec(u1 + u2);
  // At a right-angle turn this is 1 / cos 45 degrees = 1.414, which keeps the band's width along
  // both legs.
  return T(1) / std::cos(u1.Angle(u2) * T(0.5));
}

template <class T>
void CSys<T>::Offset(VectorArray<Vec3<T>, T>& edgeA, VectorArray<Vec3<T>, T>& edgeB,
                     const VectorArray<Vec3<T>, T>& path, int placement, T width) const {
  bool closed = path.IsClosed();
  int n = path.count;
  if (!edgeA.ReAlloc(n) || !edgeB.ReAlloc(n)) return;
  const Vec3<T>* p = path.items;
  for (int j = 0; j < n; ++j) {
    Vec3<T> d;
    T m = 1;
    if (n < 2) {
      // A single point has no direction: both edges stay on it.
    } else if (j == 0) {
      // A closed path ends on its first point, so the neighbour before p[0] is p[n - 2]; both ends
      // get the same mitre.
      if (closed)
        m = NormalizeVector3PntFwd(d, p[n - 2], p[0], p[1]);
      else
        d = UnitVec(p[1] - p[0]);
    } else if (j == n - 1) {
      if (closed)
        m = NormalizeVector3PntFwd(d, p[n - 2], p[n - 1], p[1]);
      else
        d = UnitVec(p[n - 1] - p[n - 2]);
    } else {
      m = NormalizeVector3PntFwd(d, p[j - 1], p[j], p[j + 1]);
    }
    Vec3<T> s = UnitVec(CrossVec(d, K));
    const Vec3<T>& q = p[j];
    Vec3<T> o = s * (m * width);
    switch (placement) {
      case 0:
        edgeA.items[j] = q;
        edgeB.items[j] = q - o;
        break;
      case 1:
        edgeA.items[j] = q + o;
        edgeB.items[j] = q;
        break;
      case 2:
        edgeA.items[j] = q + o * T(0.5);
        edgeB.items[j] = q - o * T(0.5);
        break;
      default:  // no band: both edges on the path, never uninitialised slots
        edgeA.items[j] = q;
        edgeB.items[j] = q;
        break;
    }
  }
}

template double NormalizeVector3PntFwd<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                               const Vec3<double>&);
template float NormalizeVector3PntFwd<float>(Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                             const Vec3<float>&);
template void CSys<double>::Offset(VectorArray<Vec3<double>, double>&, VectorArray<Vec3<double>, double>&,
                                   const VectorArray<Vec3<double>, double>&, int, double) const;
