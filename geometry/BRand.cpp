// Random sampling over rand().

#include "geometry/BRand.h"

#include <cmath>
#include <cstdlib>

#include "geometry/Points.h"

template <class T>
int BRand<T>::RandTriIndex(const DynamicArray<T>& cumul) {
  if (cumul.count == 0) return -1;
  T v = T(std::rand() / 2147483647.0) * cumul.items[cumul.count - 1];
  return cumul.FindBinTreeFloatHigh_legacy(v);
}

template <class T>
void BRand<T>::RandTrianglePnt(Vec3<T>& out, const Points<T>& store, const Vec3<int>& ids) {
  T a, b;
  do {
    a = T(std::rand() / 2147483647.0);
    b = T(std::rand() / 2147483647.0);
  } while (a + b > T(1));
  out = store.Pos(ids.x) * a + store.Pos(ids.y) * b + store.Pos(ids.z) * (T(1) - a - b);
}

template <class T>
void BRand<T>::RandCirclePnt(Vec3<T>& out, T radius) {
  const double kTwoPi = 6.283185307179586476925;
  T theta = T(-kTwoPi * (std::rand() / 2147483648.0));
  T u = T(std::rand() / 2147483648.0);
  T r = std::sqrt(radius * radius * u);  // the square root spreads points evenly over the area
  out = Vec3<T>(r * std::cos(theta), r * std::sin(theta), T(0));
}

template class BRand<double>;
