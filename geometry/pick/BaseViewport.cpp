/*
 * Builds label positions, crosses, arrows and value texts from the line and text primitives of the
 * derived viewport. Sizes arrive in pixels and become world lengths through PixSize, so glyphs
 * follow the view's scale. Both value labels format into the shared text member and draw it at
 * once, before another label can overwrite it.
 */
#include "geometry/pick/BaseViewport.h"

#include <cmath>

template <class T>
BaseViewport<T>::~BaseViewport() {}

namespace {

template <class T>
Vec3<T> Normalised(const Vec3<T>& v) {
  T len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A vector without length yields a default vector instead of a division by zero.
  return len > 0 ? Vec3<T>(v.x / len, v.y / len, v.z / len) : Vec3<T>();
}

}  // namespace

template <class T>
void BaseViewport<T>::CalcEdgSidePos(Vec3<T>& out, const BRay<T>& edge, int pixels) const {
  if (int(PAxis()) > 5) {
    out = edge.origin;
    return;
  }
  BRay<T> p = ProjectRayWorldToView(edge);
  Vec3<T> u = Normalised(p.dir);
  const Vec3<T>& K = CSysC().K;
  // Right-handed here, unlike Vec3::Cross: the label goes to the screen side it always has.
  Vec3<T> side = Normalised(Vec3<T>(K.y * u.z - K.z * u.y, K.z * u.x - K.x * u.z, K.x * u.y - K.y * u.x));
  // With K (0,0,1) and u (1,0,0), side is (0,1,0); 10 pixels of size 0.5 move the label 5 units
  // along it.
  T d = T(pixels) * PixSize();
  out = Vec3<T>(p.origin.x + side.x * d, p.origin.y + side.y * d, p.origin.z + side.z * d);
}

template <class T>
void BaseViewport<T>::DRAW_CROSS(const Vec3<T>& p, int n, e_Col col) {
  T d = T(n) * PixSize();
  for (int c = 0; c < 3; ++c) {
    Vec3<T> a = p, b = p;
    a[c] -= d;
    b[c] += d;
    DRAW_LINE(a, b, col);
  }
}

template <class T>
void BaseViewport<T>::DRAW_ARROW(const BRay<T>& ray, const Vec3<T>& normal, int len, int head, e_Col col) {
  const T px = PixSize();
  const Vec3<T> u = Normalised(ray.dir);
  const Vec3<T> tip = ray.origin + ray.dir;
  // With px 0.5, len 10 and head 6, base lies 5 units behind the tip and the head reaches 1.5
  // units to either side.
  const Vec3<T> base = tip - u * (T(len) * px);
  if (len >= 2) DRAW_LINE(ray.origin, base, col);
  if (head < 3) return;
  const Vec3<T> side = Normalised(Vec3<T>::CrossRight(u, normal));
  const Vec3<T> b1 = base - side * (T(0.5) * T(head) * px), b2 = base + side * (T(0.5) * T(head) * px);
  DRAW_LINE(b1, b2, col);
  DRAW_LINE(tip, b1, col);
  DRAW_LINE(tip, b2, col);
}

template <class T>
void BaseViewport<T>::DRAW_ARROW3D(const BRay<T>& ray, int len, int head, e_Col col) {
  const Vec3<T>& d = ray.dir;
  // Taking the largest component as k keeps both normals off the dominant axis, so neither is
  // parallel to the arrow. For d (1,-4,2), k is 1 and the normals are Z, then X.
  int k = std::abs(d.y) > std::abs(d.x) ? 1 : 0;
  if (std::abs(d.z) > std::abs(d[k])) k = 2;
  for (int a = 1; a <= 2; ++a) {
    Vec3<T> n(0, 0, 0);
    n[(k + a) % 3] = T(1);
    DRAW_ARROW(ray, n, len, head, col);
  }
}

// The knot label deliberately takes the weight decimals and the weight label the knot decimals.
template <class T>
void BaseViewport<T>::DrawKnotVal(const Vec3<T>& p, T value, e_Col col) {
  text.Printf(127, "%.*f", WghtDigits(), std::fabs(double(value)));
  DRAW_TEXT(p, text.Text(), col);
}

template <class T>
void BaseViewport<T>::DrawWghtRight(const Vec3<T>& p, T weight, e_Col col) {
  text.Printf(127, "%.*f", KnotDigits(), std::fabs(double(weight)));
  DRAW_TEXT_RIGHT(p, 20, text.Text(), col);
}

template class BaseViewport<double>;
template class BaseViewport<float>;
