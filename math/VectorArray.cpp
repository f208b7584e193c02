// Shape queries of vector arrays, instantiated for the vector types that use each.

#include "math/VectorArray.h"

#include <cmath>

template <class V, class T>
bool VectorArray<V, T>::IsClosed() const {
  return count >= 3 && items[count - 1] == items[0];
}

template <class V, class T>
bool VectorArray<V, T>::IsCollinear(T tol) const {
  if (count < 3) return true;
  // The angles are in radians from p0. A point equal to p0 has no direction and passes, as Angle
  // answers -1, while a point on the same line but behind p0 has angle pi and fails.
  V d0 = UnitVec(items[1] - items[0]);
  for (int k = 2; k < count; ++k)
    if (d0.Angle(UnitVec(items[k] - items[0])) > tol) return false;
  return true;
}

// Builds the plane from p0, the point farthest from it, and the point farthest from the line
// through both; wide spacing keeps the normal stable. For (0,0,0), (4,0,0), (0,3,0), (1,1,0.5) and
// tol 0.1, the last point stands 0.5 off the plane, so the answer is 1.
template <class V, class T>
int VectorArray<V, T>::IsFlatness(T tol) const {
  if (count < 3) return -1;
  const V& p0 = items[0];
  T tol2 = tol * tol;
  int a = -1;
  T best = -1;
  for (int k = 1; k < count; ++k) {
    T d = (items[k] - p0).LengthSq();
    if (d > best) {
      best = d;
      a = k;
    }
  }
  if (best < tol2) return -1;  // every point lies near p0
  V u = UnitVec(items[a] - p0);
  int b = -1;
  best = -1;
  for (int k = 1; k < count; ++k) {
    V w = items[k] - p0;
    T wu = w.Dot(u);
    // Pythagoras: the squared distance from the line is the squared length less the squared part
    // along u. It is compared with tol2, so no root is needed.
    T d = w.LengthSq() - wu * wu;
    if (d > best) {
      best = d;
      b = k;
    }
  }
  if (best < tol2) return -1;  // the points lie along a line
  V n = UnitVec(CrossVec(u, UnitVec(items[b] - p0)));
  T nn = n.Dot(n);
  for (int k = 1; k < count; ++k) {
    T h = nn == T(0) ? T(0) : (items[k] - p0).Dot(n) / nn;
    if (h > tol || h < -tol) return 1;
  }
  return 0;
}

template <class V, class T>
int VectorArray<V, T>::FindNearestPnt(const V& p) const {
  int best = -1;
  T bestD = 0;
  for (int k = 0; k < count; ++k) {
    T d = (items[k] - p).LengthSq();
    if (best < 0 || d < bestD) {
      best = k;
      bestD = d;
    }
  }
  return best;
}

// The corner of the bounds is often no point of the list, hence the nearest search. Points (0, 1),
// (4, 0), (3, 3) have the high corner (4, 3), so code 2 answers index 2.
template <class V, class T>
int VectorArray<V, T>::FindCornerPoint2D(e_Corn4 corner) const {
  if (count == 0) return -1;
  V lo = items[0], hi = items[0];
  for (int k = 1; k < count; ++k) {
    if (items[k].x < lo.x) lo.x = items[k].x;
    if (items[k].y < lo.y) lo.y = items[k].y;
    if (items[k].x > hi.x) hi.x = items[k].x;
    if (items[k].y > hi.y) hi.y = items[k].y;
  }
  V c;
  switch (int(corner)) {
    case 0: c = lo; break;
    case 1: c = V(hi.x, lo.y); break;
    case 2: c = hi; break;
    case 3: c = V(lo.x, hi.y); break;
    default: c = items[0]; break;
  }
  return FindNearestPnt(c);
}

template <class V, class T>
void VectorArray<V, T>::AritmeticRotAcw(T angle, const DynamicArray<int>& ids) {
  T c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k < ids.count; ++k) {
    V& p = items[ids.items[k]];
    // The new point is built whole before it is assigned, so the y term still uses the old x. An
    // id listed twice is turned twice.
    p = V(p.x * c - p.y * s, p.y * c + p.x * s);
  }
}

// A small angle marks a spike where the path doubles back. The end points are not candidates, and
// a point equal to a neighbour measures pi and stays.
template <class V, class T>
void VectorArray<V, T>::FixScratch(T tol) {
  // After a removal the point that moved into place j is not tested again in this pass.
  for (int j = 1; j < count - 1; ++j)
    if (V::Angle3pnt(items[j - 1], items[j], items[j + 1]) < tol) DeleteItemInArray(items, count, j);
}

template <class V, class T>
int VectorArray<V, T>::Find3DifferentNormals(DynamicArray<int>& out) const {
  // In radians. Opposite directions count as different, while a zero vector counts as the same,
  // because its angle is -1.
  const T kDiff = T(0.001);
  if (!out.ReAlloc(3)) return 0;
  out.items[0] = 0;
  int c = 1;
  while (c < count && !(items[0].Angle(items[c]) > kDiff)) ++c;
  if (c >= count) {
    out.count = 1;
    return 1;
  }
  out.items[1] = c;
  for (int j = c + 1; j < count; ++j)
    if (items[0].Angle(items[j]) > kDiff && items[c].Angle(items[j]) > kDiff) {
      out.items[2] = j;
      return 3;
    }
  out.count = 2;
  return 2;
}

using VA2d = VectorArray<Vec2<double>, double>;
using VA3d = VectorArray<Vec3<double>, double>;
using VA3f = VectorArray<Vec3<float>, float>;

// A query links only for the array types listed here; using it with another type needs a further
// line.
template bool VA3d::IsClosed() const;
template bool VA3d::IsCollinear(double) const;
template bool VA3f::IsCollinear(float) const;
template int VA3d::IsFlatness(double) const;
template int VA2d::FindNearestPnt(const Vec2<double>&) const;
template int VA3d::FindNearestPnt(const Vec3<double>&) const;
template int VA2d::FindCornerPoint2D(e_Corn4) const;
template void VA2d::AritmeticRotAcw(double, const DynamicArray<int>&);
template void VA3d::FixScratch(double);
template int VA3d::Find3DifferentNormals(DynamicArray<int>&) const;
