#pragma once
// Small planar loop tests: orientation by signed turning, point in polygon with a boundary band,
// origin in quad, point in triangle, corner angles. Loops come as point arrays, triangles and
// quads (Vec3 / Vec4 of Vec2), runs of a larger array (IntervalArr), or points with an index list.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "math/ForEachTurnFnc.h"
#include "math/IntervalArr.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

// Result of the point-in-polygon test.
using e_BoundEdge = int32_t;
inline constexpr e_BoundEdge e_BoundEdgeInside = 0;
inline constexpr e_BoundEdge e_BoundEdgeOutside = 1;
inline constexpr e_BoundEdge e_BoundEdgeOn = 2;

namespace polygon2d_detail {

template <class T> struct Loop;  // count and point k of every accepted loop form

template <class V>
struct Loop<DynamicArray<V>> {
  static int Count(const DynamicArray<V>& a) { return a.count; }
  static const V& At(const DynamicArray<V>& a, int k) { return a.items[k]; }
};
template <class V, class S>
struct Loop<VectorArray<V, S>> : Loop<DynamicArray<V>> {};
template <class V>
struct Loop<Vec3<V>> {
  static int Count(const Vec3<V>&) { return 3; }
  static const V& At(const Vec3<V>& a, int k) { return k == 0 ? a.x : (k == 1 ? a.y : a.z); }
};
template <class V>
struct Loop<Vec4<V>> {
  static int Count(const Vec4<V>&) { return 4; }
  static const V& At(const Vec4<V>& a, int k) { return k == 0 ? a.x : (k == 1 ? a.y : (k == 2 ? a.z : a.w)); }
};
template <class V>
struct Loop<IntervalArr<V>> {
  static int Count(const IntervalArr<V>& a) { return a.Count(); }
  static const V& At(const IntervalArr<V>& a, int k) { return a[k]; }
};

// Points reached through an index list.
template <class P, class I>
struct IndexedLoop {
  const P& pts;
  const I& ids;
  int Count() const { return Loop<I>::Count(ids); }
  const auto& operator[](int k) const { return Loop<P>::At(pts, Loop<I>::At(ids, k)); }
};

template <class T> constexpr T ZeroEdge();
template <> constexpr double ZeroEdge<double>() { return 1e-10; }
template <> constexpr float ZeroEdge<float>() { return 1e-5f; }

// Whether p, on the failing side of edge s-e by the cross product cross (of that edge, taken from
// s), lies so far beyond the edge's line that the 1e-10 band test by projection onto the segment
// would reject it as well: the margin (2e-10 plus 1024 ulps of the largest coordinate) covers the
// rounding of both, so the answer is the projection's without its division and root. False,
// undecided, for coordinates beyond the range where squares cannot overflow or underflow.
template <class T>
inline bool BeyondEdgeBand(T cross, const Vec2<T>& p, const Vec2<T>& s, const Vec2<T>& e) {
  constexpr bool kFloat = sizeof(T) == sizeof(float);
  constexpr T kBig = kFloat ? T(1e9) : T(1e60);
  constexpr T kTinyLenSq = kFloat ? T(1e-15) : T(1e-100);
  Vec2<T> d = e - s;
  T lenSq = d.x * d.x + d.y * d.y;
  // A NaN coordinate never gets here: it makes the cross product NaN.
  auto larger = [](T a, T b) { return a > b ? a : b; };
  T m = larger(larger(larger(std::fabs(p.x), std::fabs(p.y)), larger(std::fabs(s.x), std::fabs(s.y))),
               larger(std::fabs(e.x), std::fabs(e.y)));
  if (!(m <= kBig) || !(lenSq >= kTinyLenSq)) return false;
  T band = T(2e-10) + T(1024) * std::numeric_limits<T>::epsilon() * m;
  return cross * cross > band * band * lenSq;
}

template <class T>
Vec2<T> Unit(const Vec2<T>& v) {
  T l = v.Length();
  if (l <= ZeroEdge<T>()) return Vec2<T>(0, 0);
  return Vec2<T>(v.x / l, v.y / l);
}

// Total signed turning of a closed loop of n points given by at(k).
template <class T, class At>
T SignedTurning(int n, const At& at) {
  T sum = 0;
  ForEachTurnFnc(n, [&](int k) { return at((k + 1) % n) - at(k); }, true, [&](const Vec2<T>& d1, const Vec2<T>& d2) {
    Vec2<T> u = Unit(d1), v = Unit(d2);
    T w = u.x * v.y - u.y * v.x;
    if (w < 0)
      sum -= u.Angle(v);
    else if (w > 0)
      sum += u.Angle(v);
  });
  return sum;
}

// Bounds for TurnsAcw. Above the corner count the sum's rounding (each arccosine near 0 or pi is
// off by up to sqrt(2 * cosine error), plus the additions) could approach 2*pi. Below the turn
// bound a cross product's sign may be rounding, so a near reversal could be summed as +pi or -pi.
template <class T> constexpr int MaxCountedCorners();
template <> constexpr int MaxCountedCorners<double>() { return 1 << 20; }
template <> constexpr int MaxCountedCorners<float>() { return 512; }
template <class T> constexpr T SureTurn();
template <> constexpr double SureTurn<double>() { return 1e-6; }
template <> constexpr float SureTurn<float>() { return 1e-4f; }

// SignedTurning(n, at) > 0, mostly without arccosines. Between the same edge directions the sum
// adds each corner's turn, so it is 2*pi times the number of turns the directions make, plus
// rounding far below 2*pi; that number is counted exactly from the corners whose turn passes the
// direction (1, 0), where both terms of the cross product share a sign. Whatever could blur the
// count (a zero edge, NaN, a reversal, a crossing corner read as straight) or a count of zero
// leaves the answer to the sum. *counted, where given, tells whether the count gave the answer.
template <class T, class At>
bool TurnsAcw(int n, const At& at, bool* counted = nullptr) {
  if (counted) *counted = false;
  if (n < 3 || n > MaxCountedCorners<T>()) return SignedTurning<T>(n, at) > 0;
  // A corner between edges of moderate length (y 0 or not tiny) that turns by a sine of at least
  // 0.01 is read from the raw edge vectors: their unit vectors give the same signs (of each y and
  // of the cross product) and a sure turn, so the count is the same without roots and divisions.
  // The bounds keep the products finite and normal, the lengths well above ZeroEdge and y / length
  // from underflowing to zero. Any other corner is read from the unit vectors.
  constexpr bool kFloat = sizeof(T) == sizeof(float);
  constexpr T kMinSq = kFloat ? T(1e-8) : T(1e-18);
  constexpr T kMaxSq = kFloat ? T(1e15) : T(1e100);
  constexpr T kTinyY = kFloat ? T(1e-20) : T(1e-200);
  auto moderate = [](const Vec2<T>& d, T sq) {
    return (sq >= kMinSq) & (sq <= kMaxSq) & ((d.y == 0) | (std::fabs(d.y) >= kTinyY));
  };
  const Vec2<T> p0 = at(0);
  Vec2<T> prev = at(1);
  const Vec2<T> d0 = prev - p0;
  Vec2<T> u = d0;
  T uSq = u.x * u.x + u.y * u.y;
  bool uModerate = moderate(u, uSq);
  if (!uModerate) {
    Vec2<T> e = Unit(d0);
    if (e.x == 0 && e.y == 0) return SignedTurning<T>(n, at) > 0;
  }
  int turns = 0;
  // False when the corner leaves the count unsure. Inlined: called out of line, the running
  // state lives in memory (a tenth of a small polygon's triangulation).
  auto corner = [&](const Vec2<T>& v) __attribute__((always_inline)) {
    T vSq = v.x * v.x + v.y * v.y;
    bool vModerate = moderate(v, vSq);
    T w = u.x * v.y - u.y * v.x;
    bool sure = true;
    if (uModerate & vModerate & (w * w >= T(1e-4) * uSq * vSq)) {
      int uLow = u.y < 0, vLow = v.y < 0;
      turns += w > 0 ? uLow & (vLow ^ 1) : -(vLow & (uLow ^ 1));
    } else {
      Vec2<T> a = Unit(u), b = Unit(v);
      T wu = a.x * b.y - a.y * b.x;
      bool aLow = a.y < 0, bLow = b.y < 0;
      if (wu > 0) {
        turns += aLow && !bLow;
        sure = wu >= SureTurn<T>() || a.x * b.x + a.y * b.y > 0;
      } else if (wu < 0) {
        turns -= bLow && !aLow;
        sure = wu <= -SureTurn<T>() || a.x * b.x + a.y * b.y > 0;
      } else {
        // Straight adds nothing to either; w is NaN, or 0 from a zero edge or a reversal, otherwise.
        sure = wu == 0 && aLow == bLow && a.x * b.x + a.y * b.y > 0;
      }
    }
    u = v;
    uSq = vSq;
    uModerate = vModerate;
    return sure;
  };
  bool sure = true;
  for (int j = 2; j < n && sure; ++j) {
    const Vec2<T>& q = at(j);
    sure = corner(q - prev);
    prev = q;
  }
  if (sure) sure = corner(p0 - prev);
  if (sure) sure = corner(d0);
  if (sure && turns != 0) {
    if (counted) *counted = true;
    return turns > 0;
  }
  return SignedTurning<T>(n, at) > 0;
}

}  // namespace polygon2d_detail

// Whether the loop turns anticlockwise, as CalcAcwOrient2dFnc below; *counted, where given, is
// set when every corner turned surely and the turns counted to the answer: no zero edge, no U-turn
// or corner near one. The loop's area then runs the same way, unless the loop crosses itself, and
// a caller that would read the area to settle a U-turn can do without it.
template <class C>
bool CalcAcwOrientCounted2dFnc(const C& loop, bool* counted) {
  using L = polygon2d_detail::Loop<C>;
  int n = L::Count(loop);
  if (counted) *counted = false;
  if (n < 3) return true;
  using V = std::remove_cvref_t<decltype(L::At(loop, 0))>;
  using T = decltype(V::x);
  return polygon2d_detail::TurnsAcw<T>(n, [&](int k) -> const V& { return L::At(loop, k); }, counted);
}

// True when the loop turns anticlockwise; a loop of fewer than 3 points counts as anticlockwise.
template <class C>
bool CalcAcwOrient2dFnc(const C& loop) {
  return CalcAcwOrientCounted2dFnc(loop, nullptr);
}

// Twice the signed area of a loop, summed about its first point o from the edges (a, b) in turn;
// total gets the sum of the terms' sizes, which bounds its rounding. For a pass that reads the
// points for something else as well.
template <class T>
struct TwiceAreaSum2d {
  Vec2<T> o;
  T sum = 0, total = 0;
  void Add(const Vec2<T>& a, const Vec2<T>& b) {
    const T c = Cross2(a - o, b - o);
    sum += c;
    total += std::fabs(c);
  }
  // How the loop runs by its area: 1 anticlockwise, 0 clockwise, -1 where the area is lost in the
  // rounding of its terms (a line, a figure eight).
  int Orient() const {
    if (!(std::fabs(sum) > T(1e-12) * total)) return -1;
    return sum > 0 ? 1 : 0;
  }
};

template <class T>
T CalcTwiceArea2dFnc(const VectorArray<Vec2<T>, T>& loop, T& total) {
  total = 0;
  if (loop.count < 3) return 0;
  TwiceAreaSum2d<T> area{loop.items[0]};
  for (int k = 1; k + 1 < loop.count; ++k) area.Add(loop.items[k], loop.items[k + 1]);
  total = area.total;
  return area.sum;
}

// How a loop runs by its area (see TwiceAreaSum2d::Orient). A loop that meets itself (a spike, a
// bridge run out and back, an edge run back along another) turns by half a turn either way at
// each U-turn, which its turning cannot tell apart; its area can.
template <class T>
int CalcOrientByArea2dFnc(const VectorArray<Vec2<T>, T>& loop) {
  TwiceAreaSum2d<T> area;
  area.sum = CalcTwiceArea2dFnc(loop, area.total);
  return area.Orient();
}

// The loop of the listed points. No size test: fewer than 3 entries turn by 0, which is false.
template <class P, class I>
bool CalcAcwOrient2dFnc(const P& pts, const I& ids) {
  polygon2d_detail::IndexedLoop<P, I> loop{pts, ids};
  using V = std::remove_cvref_t<decltype(loop[0])>;
  using T = decltype(V::x);
  int n = loop.Count();
  if (n <= 0) return false;
  return polygon2d_detail::TurnsAcw<T>(n, [&](int k) -> const V& { return loop[k]; });
}

// 2 when p lies within tol of an edge (edges in loop order), else 0 inside or 1 outside.
// An edge is crossed when its ends lie on different sides of p's level (half-open), so a
// passage through a vertex counts once and a vertex that only touches the level twice or not.
template <class T, class C>
e_BoundEdge IsPntInPolygonFnc(const Vec2<T>& p, const C& loop, T tol) {
  using L = polygon2d_detail::Loop<C>;
  int n = L::Count(loop);
  if (n <= 0) return e_BoundEdgeOutside;
  int count = 0;
  T tolSq = tol * tol;
  for (int j = 0; j < n; ++j) {
    const Vec2<T>& a = L::At(loop, j);
    const Vec2<T>& b = L::At(loop, (j + 1) % n);
    if (a.y > p.y + tol && b.y > p.y + tol) continue;
    if (a.y < p.y - tol && b.y < p.y - tol) continue;
    if (a.x < p.x - tol && b.x < p.x - tol) continue;
    Vec2<T> q = a;
    if (a != b) p.ProjEdge(q, a, b);
    if ((p - q).LengthSq() <= tolSq) return e_BoundEdgeOn;
    if (a.y == b.y) continue;
    if ((a.y > p.y) != (b.y > p.y)) {
      T x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
      if (p.x <= x) ++count;
    }
  }
  return (count & 1) ? e_BoundEdgeInside : e_BoundEdgeOutside;
}

// Origin in a quad, boundary within sqrt(tol2) included. hit = -1 inside; otherwise the vertex the
// origin coincides with, or the first vertex of the edge it lies on (flag 0 then).
template <class T>
bool IsZeroPntInPol2dFnc(int& hit, int& flag, const Vec4<Vec2<T>>& quad, T tol2);

// p in triangle abc, boundary within 1e-10 included; acw says how the triangle turns.
template <class T>
bool IsPntInTriangleFnc(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c, bool acw);
template <class T>
bool IsPntInTriangleFncAcw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);

// Twice the signed area of the triangle abc, positive when it turns anticlockwise, with its sign
// exact for the given coordinates: where rounding could reach the sign, the sign is worked out
// exactly and the value is only that sign (-1, 0 or 1 times the least normal double).
double CalcOrient2dFnc(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c);

// Angle at b between the arms to a and c, 0 to pi; -1 when a or c coincides with b.
template <class T>
T Angle3pnt2D(const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);

// Signed turning sum over the inner corners of an open chain (0 for fewer than 3 points).
template <class T>
T CalculateArrayACWvalue(const VectorArray<Vec2<T>, T>& pts);
