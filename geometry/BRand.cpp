// Random sampling over the random seam.

#include "geometry/BRand.h"

#include <cmath>

#include "geometry/Points.h"
#include "math/Angles.h"
#include "math/RandomSeam.h"

template <class T>
int BRand<T>::RandTriIndex(const DynamicArray<T>& cumul) {
  if (cumul.count == 0) return -1;
  // Scaling by the last entry, the total, means the areas need no normalising: areas 1 and 3 are
  // stored as 1, 4, and a draw of 0.5 gives v = 2.
  T v = T(RandomUnit()) * cumul.items[cumul.count - 1];
  return cumul.FindBinTreeFloatHigh_legacy(v);
}

template <class T>
void BRand<T>::RandTrianglePnt(Vec3<T>& out, const Points<T>& store, const Vec3<int>& ids) {
  T a, b;
  // A sum above 1 would make the third weight negative and put the point outside the triangle, so
  // both are redrawn.
  do {
    a = T(RandomUnit());
    b = T(RandomUnit());
  } while (a + b > T(1));
  out = store.Pos(ids.x) * a + store.Pos(ids.y) * b + store.Pos(ids.z) * (T(1) - a - b);
}

template <class T>
void BRand<T>::RandCirclePnt(Vec3<T>& out, T radius) {
  T theta = T(-kTwoPi * (std::fabs(double(RandomDraw())) / 2147483648.0));
  // u is the share of the disc's area inside r: u = 0.25 gives half the radius.
  T u = T(std::fabs(double(RandomDraw())) / 2147483648.0);
  T r = std::sqrt(radius * radius * u);  // the square root spreads points evenly over the area
  out = Vec3<T>(r * std::cos(theta), r * std::sin(theta), T(0));
}

template class BRand<double>;
