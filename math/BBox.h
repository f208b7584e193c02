#pragma once
// Axis-aligned boxes in space (BBox) and in the plane (BBox2D), and bounding circles or spheres
// (BBubble): the cheap first test of every geometric search. Small values, written inline.

#include <cmath>
#include <limits>
#include <utility>

#include "math/PAxis.h"
#include "math/Vec.h"

// Nine anchor positions of a plane box: four corners, four side middles, the centre.
using e_Cage9 = int32_t;

template <class T>
struct BBox {
  Vec3<T> min;
  Vec3<T> max;
  bool valid = false;

  // Grows to exact bounds from here: the largest value in min, its negative in max.
  void SetAccumStart() {
    T big = std::numeric_limits<T>::max();
    min = Vec3<T>(big, big, big);
    max = Vec3<T>(-big, -big, -big);
    valid = true;
  }

  // n = 0 leaves the box exactly as it was, valid flag included.
  void Set(const Vec3<T>* pts, int n) {
    if (n <= 0) return;
    valid = true;
    min = max = pts[0];
    for (int i = 1; i < n; ++i) AddPnt(pts[i]);
  }

  // Every point of a point store; an empty store leaves the box as it was.
  template <class Store>
    requires requires(const Store& s) { s.Pos(0); }
  void Set(const Store& store) {
    int n = store.Count();
    if (n <= 0) return;
    valid = true;
    min = max = store.Pos(0);
    for (int i = 1; i < n; ++i) AddPnt(store.Pos(i));
  }

  // The stored points of an id list or of the point ids of a reference array (at least one
  // entry), or of every cell of a grid of references, row by row (an empty grid leaves the
  // accumulation start).
  template <class Store, class List>
    requires requires(const Store& s) { s.Pos(0); }
  void Set(const Store& store, const List& list) {
    if constexpr (requires { list.nU; }) {
      SetAccumStart();
      for (int r = 0; r < list.nU; ++r)
        for (int c = 0; c < list.nV; ++c) AddPnt(store.Pos(list.rows[r][c].pntId));
    } else {
      auto id = [&](int i) {
        if constexpr (requires { list.items[0].pntId; })
          return list.items[i].pntId;
        else
          return list.items[i];
      };
      valid = true;
      min = max = store.Pos(id(0));
      for (int i = 1; i < list.count; ++i) AddPnt(store.Pos(id(i)));
    }
  }

  void Set2Pnt(const Vec3<T>& a, const Vec3<T>& b) {
    valid = true;
    for (int c = 0; c < 3; ++c) {
      min[c] = a[c] < b[c] ? a[c] : b[c];
      max[c] = a[c] < b[c] ? b[c] : a[c];
    }
  }

  // Selects rather than branches (random points mispredict); a NaN coordinate still never enters.
  void AddPnt(const Vec3<T>& p) {
    max.x = p.x > max.x ? p.x : max.x;
    max.y = p.y > max.y ? p.y : max.y;
    max.z = p.z > max.z ? p.z : max.z;
    min.x = p.x < min.x ? p.x : min.x;
    min.y = p.y < min.y ? p.y : min.y;
    min.z = p.z < min.z ? p.z : min.z;
  }

  void AddBox(const BBox& o) {
    for (int c = 0; c < 3; ++c) {
      if (o.max[c] > max[c]) max[c] = o.max[c];
      if (o.min[c] < min[c]) min[c] = o.min[c];
    }
  }

  void Move(const Vec3<T>& v) {
    min += v;
    max += v;
  }

  // Boxes that touch, or lie apart by no more than tol, overlap.
  bool IsBoxOverlap(const BBox& o, T tol) const {
    for (int c = 0; c < 3; ++c)
      if (o.min[c] - tol > max[c] || min[c] - tol > o.max[c]) return false;
    return true;
  }

  bool IsPntInside(const Vec3<T>& p, T tol) const {
    for (int c = 0; c < 3; ++c)
      if (p[c] - tol > max[c] || min[c] - tol > p[c]) return false;
    return true;
  }

  bool IsBoxEqual(const BBox& o) const { return min == o.min && max == o.max; }

  // Box [amin, amax] against box [bmin, bmax] placed by origin o and unit axes i, j, k: overlap
  // on the six face axes of the two boxes.
  static bool IsBoxColl(const Vec3<T>& amin, const Vec3<T>& amax, const Vec3<T>& o, const Vec3<T>& i,
                        const Vec3<T>& j, const Vec3<T>& k, const Vec3<T>& bmin, const Vec3<T>& bmax);
};

template <class T>
struct BBox2D {
  Vec2<T> min;
  Vec2<T> max;
  bool valid = false;

  BBox2D() = default;
  // The bounds of the items of a fixed array (the eight projected corners of a note, the five
  // points of a grid).
  template <class Arr>
    requires requires(const Arr& a) { a.items[0].x; a.count; }
  explicit BBox2D(const Arr& pts) {
    SetPntArray(pts.items, pts.count);
  }

  // Valid in every case; n = 0 keeps whatever corners the box had.
  void SetPntArray(const Vec2<T>* pts, int n) {
    valid = true;
    if (n <= 0) return;
    min = max = pts[0];
    for (int i = 1; i < n; ++i) AddPnt(pts[i]);
  }

  void Set2Pnt(const Vec2<T>& a, const Vec2<T>& b) {
    valid = true;
    min = max = a;
    AddPnt(b);
  }

  void AddPnt(const Vec2<T>& p) {
    max.x = p.x > max.x ? p.x : max.x;
    max.y = p.y > max.y ? p.y : max.y;
    min.x = p.x < min.x ? p.x : min.x;
    min.y = p.y < min.y ? p.y : min.y;
  }

  bool IsBoxOverlap(const BBox2D& o, T tol) const {
    for (int c = 0; c < 2; ++c)
      if (o.min[c] - tol > max[c] || min[c] - tol > o.max[c]) return false;
    return true;
  }

  Vec2<T> CalcCagePnt(e_Cage9 c) const {
    T mx = (min.x + max.x) * T(0.5), my = (min.y + max.y) * T(0.5);
    switch (c) {
      case 0: return min;
      case 1: return Vec2<T>(max.x, min.y);
      case 2: return max;
      case 3: return Vec2<T>(min.x, max.y);
      case 4: return Vec2<T>(mx, min.y);
      case 5: return Vec2<T>(max.x, my);
      case 6: return Vec2<T>(mx, max.y);
      case 7: return Vec2<T>(min.x, my);
      default: return Vec2<T>(mx, my);
    }
  }

  // Grows by v while cage point c stays where it is.
  void ExpandPivot(const Vec2<T>& v, e_Cage9 c) {
    T hx = v.x * T(0.5), hy = v.y * T(0.5);
    switch (c) {
      case 0: max.x += v.x; max.y += v.y; break;
      case 1: min.x -= v.x; max.y += v.y; break;
      case 2: min.x -= v.x; min.y -= v.y; break;
      case 3: max.x += v.x; min.y -= v.y; break;
      case 4: min.x -= hx; max.x += hx; max.y += v.y; break;
      case 5: min.x -= v.x; min.y -= hy; max.y += hy; break;
      case 6: min.x -= hx; max.x += hx; min.y -= v.y; break;
      case 7: max.x += v.x; min.y -= hy; max.y += hy; break;
      case 8: min.x -= v.x; max.x += v.x; min.y -= v.y; max.y += v.y; break;
      default: break;
    }
  }

  // The outline among the boxes of an island's loops: each box that encloses the running best
  // (non-strictly) replaces it, so among equal boxes the later wins.
  template <class Arr>
  static int FindIsland(const Arr& boxes) {
    int best = 0;
    for (int j = 1; j < boxes.count; ++j) {
      const BBox2D& b = boxes.items[best];
      const BBox2D& o = boxes.items[j];
      if (b.min.x >= o.min.x && b.min.y >= o.min.y && o.max.x >= b.max.x && o.max.y >= b.max.y) best = j;
    }
    return best;
  }
};

template <class T>
struct BBubble {
  e_PAxis axis = -1;  // 0..5 a circle in that view, 6 a sphere, -1 never set
  Vec3<T> centre;
  T radius = 0;
  T radiusSq = 0;

  BBubble() = default;
  BBubble(const BBubble&) = default;
  BBubble& operator=(const BBubble&) = default;
  virtual ~BBubble() = default;

  void SetBox(const BBox<T>& b, e_PAxis ax) {
    if (ax == 6 || ax == 7)
      SetBoxPersp(b);
    else
      SetBoxORTHO(b, ax);
  }

  void SetBoxORTHO(const BBox<T>& b, e_PAxis ax) {
    axis = ax;
    centre = (b.min + b.max) * T(0.5);
    T dx = centre[xpaxis[ax]] - b.min[xpaxis[ax]];
    T dy = centre[ypaxis[ax]] - b.min[ypaxis[ax]];
    radiusSq = dx * dx + dy * dy;
    radius = std::sqrt(radiusSq);
  }

  void SetBoxPersp(const BBox<T>& b) {
    axis = 6;
    centre = (b.min + b.max) * T(0.5);
    radiusSq = (centre - b.min).LengthSq();
    radius = std::sqrt(radiusSq);
  }

  void Set2Pnt(const Vec3<T>& a, const Vec3<T>& b, e_PAxis ax) {
    if (ax == 6 || ax == 7)
      Set2PntPersp(a, b);
    else
      Set2PntAxis(a, b, ax);
  }

  void Set2PntAxis(const Vec3<T>& a, const Vec3<T>& b, e_PAxis ax) {
    axis = ax;
    centre = (a + b) * T(0.5);
    T dx = a[xpaxis[ax]] - b[xpaxis[ax]];
    T dy = a[ypaxis[ax]] - b[ypaxis[ax]];
    radius = T(0.5) * std::sqrt(dx * dx + dy * dy);
    radiusSq = radius * radius;
  }

  void Set2PntPersp(const Vec3<T>& a, const Vec3<T>& b) {
    axis = 6;
    centre = (a + b) * T(0.5);
    radius = (centre - a).Length();
    radiusSq = radius * radius;
  }

  // (near, far) distances of p from the circle in the bubble's own view plane; near < 0 inside.
  // Sphere (c, r) against box [bmin, bmax], exact; touching collides.
  static bool IsBoxColl(const Vec3<T>& c, T r, const Vec3<T>& bmin, const Vec3<T>& bmax);

  std::pair<T, T> CalcDistMinMaxXY(const Vec3<T>& p) const {
    T dx = p[xpaxis[axis]] - centre[xpaxis[axis]];
    T dy = p[ypaxis[axis]] - centre[ypaxis[axis]];
    T d = std::sqrt(dx * dx + dy * dy);
    return {d - radius, d + radius};
  }
};
