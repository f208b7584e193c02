#pragma once
// Small matrices: Mat3 (row by row) composes frame rotations; Mat4 (column order, element
// (r, c) at m[4c + r]) is the renderer's camera matrix. Mat3<double> and Mat4<float> exist.

#include "math/Vec.h"

template <class T>
struct Mat3 {
  T m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // starts as the identity

  Mat3() = default;
  Mat3(const Mat3&) = default;
  Mat3& operator=(const Mat3&) = default;
  virtual ~Mat3() = default;

  T& At(int r, int c) { return m[3 * r + c]; }
  const T& At(int r, int c) const { return m[3 * r + c]; }

  // out = b * this.
  void DotMatrix(Mat3& out, const Mat3& b) const;
};

template <class T>
struct Mat4 {
  T m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // starts as the identity

  Mat4() = default;
  Mat4(const Mat4&) = default;
  Mat4& operator=(const Mat4&) = default;
  virtual ~Mat4() = default;

  T& At(int r, int c) { return m[4 * c + r]; }
  const T& At(int r, int c) const { return m[4 * c + r]; }
  void SetIdentity() { *this = Mat4(); }

  // A view from eye towards target: eye space x right, y up, z back towards the eye.
  void SetGLViewLookAt(const Vec3<T>& target, const Vec3<T>& eye, const Vec3<T>& up);
  Mat4 operator*(const Mat4& b) const;
  Vec4<T> Transform(const Vec4<T>& v) const;
};
