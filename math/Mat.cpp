// Matrix products and the look-at camera matrix.

#include "math/Mat.h"

// Builds each product element by element in a local result, so an operand is not overwritten while
// still being read. The view matrix puts three camera axes in its upper rows and a translation in
// its last column, for use with column vectors as in Transform; a * b therefore applies b first.
template <class T>
void Mat3<T>::DotMatrix(Mat3& out, const Mat3& b) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      T s = 0;
      for (int k = 0; k < 3; ++k) s += b.At(i, k) * At(k, j);
      r.At(i, j) = s;
    }
  out = r;  // out may be b or this
}

template <class T>
void Mat4<T>::SetGLViewLookAt(const Vec3<T>& target, const Vec3<T>& eye, const Vec3<T>& up) {
  Vec3<T> f = UnitVec(eye - target);
  Vec3<T> s = UnitVec(CrossVec(f, up));
  Vec3<T> u = Vec3<T>::CrossRight(f, s);
  const Vec3<T>* rows[3] = {&s, &u, &f};
  for (int r = 0; r < 3; ++r) {
    At(r, 0) = rows[r]->x;
    At(r, 1) = rows[r]->y;
    At(r, 2) = rows[r]->z;
    // Moves the eye to the origin: for v = (eye, 1), Transform gives rows[r]·eye - rows[r]·eye = 0
    // in each of these rows.
    At(r, 3) = -rows[r]->Dot(eye);
  }
  At(3, 0) = At(3, 1) = At(3, 2) = 0;
  At(3, 3) = 1;
}

template <class T>
Mat4<T> Mat4<T>::operator*(const Mat4& b) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      T s = 0;
      for (int k = 0; k < 4; ++k) s += At(i, k) * b.At(k, j);
      r.At(i, j) = s;
    }
  return r;
}

template <class T>
Vec4<T> Mat4<T>::Transform(const Vec4<T>& v) const {
  Vec4<T> o;
  T* dst[4] = {&o.x, &o.y, &o.z, &o.w};
  for (int r = 0; r < 4; ++r) *dst[r] = v.x * At(r, 0) + v.y * At(r, 1) + v.z * At(r, 2) + v.w * At(r, 3);
  return o;
}

template struct Mat3<double>;
template struct Mat4<float>;
