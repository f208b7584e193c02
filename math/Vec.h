#pragma once
// Small vector values: Vec2, Vec3, Vec4 in double and float (Vec2 also int), with the system's
// left-handed Cross, angles that answer -1 when there is no angle, and a 32-bit component hash.
// Heavier members are instantiated in Vec.cpp for double and float.

#include <cmath>
#include <cstdint>

#include "math/PAxis.h"

class MemBlockWriter;
class MemBlockReader;

template <class T>
struct Vec3;

template <class T>
struct Vec2 {
  T x = 0;
  T y = 0;

  Vec2() = default;
  Vec2(T ax, T ay) : x(ax), y(ay) {}

  T& operator[](int i) { return i == 0 ? x : y; }
  const T& operator[](int i) const { return i == 0 ? x : y; }

  Vec2 operator+(const Vec2& a) const { return Vec2(x + a.x, y + a.y); }
  Vec2 operator-(const Vec2& a) const { return Vec2(x - a.x, y - a.y); }
  Vec2 operator-() const { return Vec2(-x, -y); }
  Vec2 operator*(T s) const { return Vec2(x * s, y * s); }
  Vec2& operator+=(const Vec2& a) { x += a.x; y += a.y; return *this; }
  Vec2& operator-=(const Vec2& a) { x -= a.x; y -= a.y; return *this; }
  bool operator==(const Vec2& a) const { return x == a.x && y == a.y; }
  bool operator!=(const Vec2& a) const { return !(*this == a); }

  T Dot(const Vec2& a) const { return x * a.x + y * a.y; }
  T LengthSq() const { return x * x + y * y; }
  T Length() const { return std::sqrt(LengthSq()); }

  T Angle(const Vec2& a) const;
  T Angle() const;
  T AngleAcw() const;
  static T AngleCos(const Vec2& a, const Vec2& b);
  void ProjEdge(Vec2& foot, const Vec2& a, const Vec2& b) const;
  void SubNorm(const Vec3<double>& a, const Vec3<double>& b);
  static bool IntSlope(T& t, const Vec2& p1, const Vec2& d1, const Vec2& p2, const Vec2& d2);
  static bool IntSlope(T& t, const Vec2& p1, const Vec2& d1, T& s, const Vec2& p2, const Vec2& d2);
  static bool IntLines(T& t, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
  static bool IntEdges(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, T tol);

  bool Export(MemBlockWriter& w) const;
  bool Import(MemBlockReader& r, double version);
};

// The 2D cross product: positive when b turns left of a.
template <class T>
inline T Cross2(const Vec2<T>& a, const Vec2<T>& b) {
  return a.x * b.y - a.y * b.x;
}

template <class T>
inline Vec2<T> operator*(T s, const Vec2<T>& v) { return v * s; }

template <class T>
struct Vec3 {
  T x = 0;
  T y = 0;
  T z = 0;

  Vec3() = default;
  Vec3(T ax, T ay, T az) : x(ax), y(ay), z(az) {}

  T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  Vec3 operator+(const Vec3& a) const { return Vec3(x + a.x, y + a.y, z + a.z); }
  Vec3 operator-(const Vec3& a) const { return Vec3(x - a.x, y - a.y, z - a.z); }
  Vec3 operator-() const { return Vec3(-x, -y, -z); }
  Vec3 operator*(T s) const { return Vec3(x * s, y * s, z * s); }
  Vec3 operator/(T s) const { return Vec3(x / s, y / s, z / s); }
  Vec3& operator+=(const Vec3& a) { x += a.x; y += a.y; z += a.z; return *this; }
  Vec3& operator-=(const Vec3& a) { x -= a.x; y -= a.y; z -= a.z; return *this; }
  Vec3& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vec3& a) const { return x == a.x && y == a.y && z == a.z; }
  bool operator!=(const Vec3& a) const { return !(*this == a); }

  T Dot(const Vec3& a) const { return x * a.x + y * a.y + z * a.z; }
  T LengthSq() const { return x * x + y * y + z * z; }
  T Length() const { return std::sqrt(LengthSq()); }
  // The right-handed product a x b, for the few formulas that are stated with it.
  static Vec3 CrossRight(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }

  // In the header: small polygons call it a few times each, and a call costs as much as the work.
  bool Normalize() {
    T l = Length();
    if (l > T(0)) {
      x /= l;
      y /= l;
      z /= l;
      return true;
    }
    x = y = z = T(0);
    return false;
  }
  // The system's handedness: Cross((1,0,0), (0,1,0)) = (0,0,-1).
  void Cross(const Vec3& a, const Vec3& b) {
    Vec3 r(a.z * b.y - a.y * b.z, a.x * b.z - a.z * b.x, a.y * b.x - a.x * b.y);
    *this = r;
  }
  void CrossPort(const Vec3& a, const Vec3& b) { Cross(a, b); }
  T Angle(const Vec3& a) const;
  static T AngleCos(const Vec3& a, const Vec3& b);
  T Angle2D(const Vec3& a, int i, int j) const;
  static T Angle3pnt(const Vec3& a, const Vec3& b, const Vec3& c);
  bool Align(const Vec3& a);
  void MeanVecScale(const Vec3& a, const Vec3& b);
  void MoveOnLine(const Vec3& a, const Vec3& b, T d);
  void EvalOnEdge(const Vec3& a, const Vec3& b, T t) { *this = a + (b - a) * t; }
  T ProjSlope(Vec3& dir, const Vec3& a, const Vec3& b) const;
  T ProjEdge(Vec3& foot, const Vec3& a, const Vec3& b) const;
  T DistLine(const Vec3& a, const Vec3& b) const;
  T DistEdg(const Vec3& a, const Vec3& b) const;
  e_PAxis RecognizePAxis(T tol) const;
  bool IsEqualAxis(const Vec3& a, e_PAxis axis) const;
  void WangSumF32(uint32_t& acc) const;

  bool Export(MemBlockWriter& w) const;
  bool Import(MemBlockReader& r, double version);
};

template <class T>
inline Vec3<T> operator*(T s, const Vec3<T>& v) { return v * s; }

// Whether a and b differ by at most tol along every axis.
template <class T>
inline bool Coincide(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// Unit copy of v; the zero vector when v has no length.
template <class T>
inline Vec3<T> UnitVec(const Vec3<T>& v) {
  Vec3<T> r = v;
  r.Normalize();
  return r;
}

template <class T>
inline Vec3<T> CrossVec(const Vec3<T>& a, const Vec3<T>& b) {
  Vec3<T> r;
  r.Cross(a, b);
  return r;
}

template <class T>
struct Vec4 {
  T x = 0;
  T y = 0;
  T z = 0;
  T w = 0;

  Vec4() = default;
  Vec4(T ax, T ay, T az, T aw) : x(ax), y(ay), z(az), w(aw) {}

  bool operator==(const Vec4& a) const { return x == a.x && y == a.y && z == a.z && w == a.w; }
  bool operator!=(const Vec4& a) const { return !(*this == a); }

  void WangSumF32(uint32_t& acc) const;
  bool Export(MemBlockWriter& w) const;
  bool Import(MemBlockReader& r, double version);
};

// A colour (red, green, blue, alpha in x, y, z, w) that can be deleted through a base pointer.
template <class T>
struct ColorVec : Vec4<T> {
  ColorVec() = default;
  ColorVec(T r, T g, T b, T a) : Vec4<T>(r, g, b, a) {}
  virtual ~ColorVec() = default;
};

// One step of the component hash: folds the float pattern of v into acc.
void WangSumStepF32(uint32_t& acc, float v);
