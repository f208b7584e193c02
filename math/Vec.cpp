// Vector operations that are heavier than one line, instantiated for double and float.

#include "math/Vec.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "foundation/stream/MemBlock.h"
#include "math/Angles.h"

namespace {

// Rounding can push a cosine slightly past 1 or -1, where acos would return NaN.
template <class T>
T ClampCos(T c) {
  if (c > T(1)) return T(1);
  if (c < T(-1)) return T(-1);
  return c;
}


template <class V>
bool WriteComps(MemBlockWriter& w, const V* comps, int n) {
  for (int i = 0; i < n; ++i)
    if (!w.WriteNextRaw(&comps[i], sizeof(V))) return false;
  return true;
}

// Components in order; a short stream keeps those read before it ran out.
template <class V>
bool ReadComps(MemBlockReader& r, std::initializer_list<V*> comps) {
  for (V* p : comps)
    if (!r.ReadNextRaw(p, sizeof(V))) return false;
  return true;
}

// Cosine of the angle between a and b, clamped to [-1, 1]; false when either is zero.
template <class V, class T>
bool CalcCosFnc(T& c, const V& a, const V& b) {
  T l = a.Length() * b.Length();
  if (l == T(0)) return false;
  c = ClampCos(a.Dot(b) / l);
  return true;
}

}  // namespace

// Hashes the bit pattern, so 0.0 and -0.0 contribute differently although they compare equal. The
// vector hashes narrow their components to float first, so doubles that round to the same float
// hash alike.
void WangSumStepF32(uint32_t& acc, float v) {
  uint32_t b = std::bit_cast<uint32_t>(v);
  uint32_t h = b + ~(b << 15);
  h = h ^ (h >> 10);
  h = h * 9u;
  h = h ^ (h >> 6);
  h = h + ~(h << 11);
  h = h ^ (h >> 16);
  // Rotating before adding makes the order of the components count; a plain sum would give (1, 2)
  // and (2, 1) the same hash.
  acc = std::rotl(acc, 1) + h;
}

// ---- Vec2 ----

template <class T>
T Vec2<T>::AngleCos(const Vec2& a, const Vec2& b) {
  // A zero vector answers -1, the same value as two opposite vectors, so the result alone cannot
  // tell the two cases apart.
  T c;
  return CalcCosFnc(c, a, b) ? c : T(-1);
}

// Unsigned, 0 to pi radians, whichever side a lies on; -1 is outside that range and so marks a
// zero vector unambiguously.
template <class T>
T Vec2<T>::Angle(const Vec2& a) const {
  T c;
  return CalcCosFnc(c, *this, a) ? std::acos(c) : T(-1);
}

template <class T>
T Vec2<T>::Angle() const {
  T l = Length();
  if (l == T(0)) return T(-1);
  return std::acos(ClampCos(x / l));
}

// Angle() measures from the +x axis without a sign, so the lower half plane is taken from the full
// turn: (0, -1) gives 2 pi - pi/2 = 3 pi/2. On the x axis the sign of x decides, and the zero
// vector gives 0, not -1.
template <class T>
T Vec2<T>::AngleAcw() const {
  if (y > T(0)) return Angle();
  if (y < T(0)) return T(2 * kPi) - Angle();
  return x >= T(0) ? T(0) : T(kPi);
}

// The foot is clamped to the edge. For the point (3, 4) and the edge (0, 0) to (10, 0), t is 30 /
// 100 = 0.3 and the foot (3, 0). a and b must differ, because t divides by the squared edge
// length.
template <class T>
void Vec2<T>::ProjEdge(Vec2& foot, const Vec2& a, const Vec2& b) const {
  Vec2 e = b - a;
  T t = (*this - a).Dot(e) / e.LengthSq();
  if (t <= T(0))
    foot = a;
  else if (t >= T(1))
    foot = b;
  else
    foot = a + e * t;
}

template <class T>
void Vec2<T>::SubNorm(const Vec3<double>& a, const Vec3<double>& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  double l = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that a NaN length also ends in the zero vector.
  if (!(l > 1e-10)) {
    x = T(0);
    y = T(0);
    return;
  }
  x = T(dx / l);
  y = T(dy / l);
}

// Solves p1 + d1 * t = p2 + d2 * s. With p1 (0, 0), d1 (1, 0), p2 (2, -1) and d2 (0, 1), det is
// -1, t is 2 and s is 1, meeting at (2, 0). For near-parallel directions it answers false and
// leaves t and s untouched.
template <class T>
bool Vec2<T>::IntSlope(T& t, const Vec2& p1, const Vec2& d1, T& s, const Vec2& p2, const Vec2& d2) {
  T det = d1.y * d2.x - d1.x * d2.y;
  // Absolute band, not scaled by the direction lengths.
  if (double(det) > -1e-10 && double(det) < 1e-10) return false;
  t = -(p1.y * d2.x + p2.x * d2.y - p1.x * d2.y - p2.y * d2.x) / det;
  s = -(p2.x * d1.y + p1.y * d1.x - p2.y * d1.x - p1.x * d1.y) / det;
  return true;
}

template <class T>
bool Vec2<T>::IntSlope(T& t, const Vec2& p1, const Vec2& d1, const Vec2& p2, const Vec2& d2) {
  T s;
  return IntSlope(t, p1, d1, s, p2, d2);
}

template <class T>
bool Vec2<T>::IntLines(T& t, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  return IntSlope(t, a, b - a, c, d - c);
}

template <class T>
bool Vec2<T>::IntEdges(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, T tol) {
  T t;
  if (!IntLines(t, a, b, c, d)) return false;
  // p is the crossing of the infinite lines. Measuring it against both clamped feet accepts a
  // crossing that overshoots an edge's end by up to tol; parallel edges have already answered
  // false, even where they overlap.
  Vec2 p = a + (b - a) * t;
  Vec2 f1, f2;
  p.ProjEdge(f1, a, b);
  p.ProjEdge(f2, c, d);
  return (p - f1).Length() <= tol && (p - f2).Length() <= tol;
}

template <class T>
bool Vec2<T>::Export(MemBlockWriter& w) const {
  T c[2] = {x, y};
  return WriteComps(w, c, 2);
}

template <class T>
bool Vec2<T>::Import(MemBlockReader& r, double) {
  return ReadComps<T>(r, {&x, &y});
}

// ---- Vec3 ----

template <class T>
T Vec3<T>::AngleCos(const Vec3& a, const Vec3& b) {
  T c;
  return CalcCosFnc(c, a, b) ? c : T(-1);
}

template <class T>
T Vec3<T>::Angle(const Vec3& a) const {
  T c;
  return CalcCosFnc(c, *this, a) ? std::acos(c) : T(-1);
}

template <class T>
T Vec3<T>::Angle2D(const Vec3& a, int i, int j) const {
  Vec2<T> u((*this)[i], (*this)[j]), v(a[i], a[j]);
  return u.Angle(v);
}

// The corner angle at b. If b coincides with a or c, AngleCos answers -1 and the result is pi, as
// for a straight corner.
template <class T>
T Vec3<T>::Angle3pnt(const Vec3& a, const Vec3& b, const Vec3& c) {
  return std::acos(AngleCos(a - b, c - b));
}

// Returns whether *this was negated. A zero vector on either side also counts as opposed, because
// AngleCos answers -1 for it.
template <class T>
bool Vec3<T>::Align(const Vec3& a) {
  if (AngleCos(*this, a) < T(0)) {
    *this = -*this;
    return true;
  }
  return false;
}

// The bisector is lengthened by 1 / cos(half) so that its projection onto unit a and b stays 1:
// (1, 0, 0) and (0, 1, 0) give (1, 1, 0).
template <class T>
void Vec3<T>::MeanVecScale(const Vec3& a, const Vec3& b) {
  T half = std::acos(AngleCos(a, b)) * T(0.5);
  Vec3 m = UnitVec(a + b);
  *this = m / std::cos(half);
}

template <class T>
void Vec3<T>::MoveOnLine(const Vec3& a, const Vec3& b, T d) {
  *this += UnitVec(b - a) * d;
}

template <class T>
T Vec3<T>::ProjSlope(Vec3& dir, const Vec3& a, const Vec3& b) const {
  dir = b - a;
  return (*this - a).Dot(dir) / dir.Dot(dir);
}

// Only the foot is clamped; the returned t is not, so a caller can see an overshoot: t = 1.5 comes
// back with foot = b. As in ProjSlope, a and b must differ.
template <class T>
T Vec3<T>::ProjEdge(Vec3& foot, const Vec3& a, const Vec3& b) const {
  Vec3 dir;
  T t = ProjSlope(dir, a, b);
  if (t <= T(0))
    foot = a;
  else if (t >= T(1))
    foot = b;
  else
    foot = a + dir * t;
  return t;
}

// The cross product's length is the area of a parallelogram on e, and dividing by the base leaves
// its height. Handedness does not matter, since only the length is used.
template <class T>
T Vec3<T>::DistLine(const Vec3& a, const Vec3& b) const {
  Vec3 e = b - a;
  return CrossVec(e, a - *this).Length() / e.Length();
}

template <class T>
T Vec3<T>::DistEdg(const Vec3& a, const Vec3& b) const {
  Vec3 foot;
  ProjEdge(foot, a, b);
  return (*this - foot).Length();
}

// Codes 0 to 2 are +x, +y, +z, 3 to 5 their negatives, and 6 means none. One component near 1 or
// -1 decides without a look at the others, so the vector should have unit length. The bounds are
// strict: a tol of 0 matches nothing.
template <class T>
e_PAxis Vec3<T>::RecognizePAxis(T tol) const {
  auto nearTo = [tol](T v, T target) { return v > target - tol && v < target + tol; };
  if (nearTo(x, T(1))) return 0;
  if (nearTo(x, T(-1))) return 3;
  if (nearTo(y, T(1))) return 1;
  if (nearTo(y, T(-1))) return 4;
  if (nearTo(z, T(1))) return 2;
  if (nearTo(z, T(-1))) return 5;
  return 6;
}

// For codes 0 to 5 just the two components chosen by the axis tables are compared, exactly; other
// codes compare all three.
template <class T>
bool Vec3<T>::IsEqualAxis(const Vec3& a, e_PAxis axis) const {
  if (axis < 0 || axis > 5) return x == a.x && y == a.y && z == a.z;
  return (*this)[xpaxis[axis]] == a[xpaxis[axis]] && (*this)[ypaxis[axis]] == a[ypaxis[axis]];
}

template <class T>
void Vec3<T>::WangSumF32(uint32_t& acc) const {
  WangSumStepF32(acc, float(x));
  WangSumStepF32(acc, float(y));
  WangSumStepF32(acc, float(z));
}

template <class T>
bool Vec3<T>::Export(MemBlockWriter& w) const {
  T c[3] = {x, y, z};
  return WriteComps(w, c, 3);
}

template <class T>
bool Vec3<T>::Import(MemBlockReader& r, double) {
  return ReadComps<T>(r, {&x, &y, &z});
}

// ---- Vec4 ----

template <class T>
void Vec4<T>::WangSumF32(uint32_t& acc) const {
  WangSumStepF32(acc, float(x));
  WangSumStepF32(acc, float(y));
  WangSumStepF32(acc, float(z));
  WangSumStepF32(acc, float(w));
}

template <class T>
bool Vec4<T>::Export(MemBlockWriter& wr) const {
  T c[4] = {x, y, z, w};
  return WriteComps(wr, c, 4);
}

template <class T>
bool Vec4<T>::Import(MemBlockReader& r, double) {
  return ReadComps<T>(r, {&x, &y, &z, &w});
}

template struct Vec2<double>;
template struct Vec2<float>;
// For int only the stream functions are instantiated; another member defined in this file would
// not link.
template bool Vec2<int>::Export(MemBlockWriter&) const;
template bool Vec2<int>::Import(MemBlockReader&, double);
template struct Vec3<double>;
template struct Vec3<float>;
template struct Vec4<double>;
template struct Vec4<float>;
