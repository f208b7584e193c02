#pragma once
// The knot algorithms blend control points as plain (x, y, z) or homogeneous (x*w, y*w, z*w, w)
// vectors: reading that vector from a control point, writing a blended one back as a new
// control point, and the linear combination of two of them.

#include "foundation/containers/Interval1D.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

namespace cpvec {

template <class T>
inline Vec3<T> Get(const PntP<T>& p) { return p.pos; }
template <class T>
inline Vec4<T> Get(const PntPw<T>& p) { return p.pw; }
template <class T>
inline Vec3<T> Get(const Vec3<T>& p) { return p; }
template <class T>
inline Vec4<T> Get(const Vec4<T>& p) { return p; }

// A blended point is no stored point any more: its reference starts afresh.
template <class T>
inline void ResetRef(PRef<T>& p) {
  p.state = -1;
  p.pntId = -1;
  p.uv = Interval1D();
}
template <class T>
inline void SetNew(PntP<T>& p, const Vec3<T>& v) {
  ResetRef(p);
  p.pos = v;
}
template <class T>
inline void SetNew(PntPw<T>& p, const Vec4<T>& v) {
  ResetRef(p);
  p.pw = v;
}
template <class T>
inline void SetNew(Vec3<T>& p, const Vec3<T>& v) { p = v; }
template <class T>
inline void SetNew(Vec4<T>& p, const Vec4<T>& v) { p = v; }

// a*sa + b*sb
template <class T>
inline Vec3<T> Lin(const Vec3<T>& a, T sa, const Vec3<T>& b, T sb) {
  return Vec3<T>(a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb);
}
template <class T>
inline Vec4<T> Lin(const Vec4<T>& a, T sa, const Vec4<T>& b, T sb) {
  return Vec4<T>(a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb);
}
template <class T>
inline Vec3<T> Scale(const Vec3<T>& a, T s) { return Vec3<T>(a.x * s, a.y * s, a.z * s); }
template <class T>
inline Vec4<T> Scale(const Vec4<T>& a, T s) { return Vec4<T>(a.x * s, a.y * s, a.z * s, a.w * s); }
template <class T>
inline Vec3<T> Add(const Vec3<T>& a, const Vec3<T>& b) { return a + b; }
template <class T>
inline Vec4<T> Add(const Vec4<T>& a, const Vec4<T>& b) { return Vec4<T>(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }

}  // namespace cpvec
