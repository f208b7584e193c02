/*
 * Decides collisions between simple shapes, mostly by comparing a squared least distance with a
 * squared radius or sum of radii, which avoids square roots. A capsule is reduced to its axis
 * segment: SegBoxDistSq measures that against a box, SegSegDistSq against another axis, and a
 * clamped projection against a sphere centre. Two boxes are compared instead by the ranges of
 * their corners in each other's frame. The functions keep no state, so the order of calls does not
 * matter.
 */
#include "math/BCyl.h"

#include <algorithm>
#include <cmath>

namespace {

template <class T>
T Clamp01(T t) {
  return t < 0 ? T(0) : (t > 1 ? T(1) : t);
}

// Squared distance from q to the box.
template <class T>
T BoxDistSq(const Vec3<T>& q, const Vec3<T>& bmin, const Vec3<T>& bmax) {
  T s = 0;
  for (int c = 0; c < 3; ++c) {
    T e = q[c] < bmin[c] ? bmin[c] - q[c] : (q[c] > bmax[c] ? q[c] - bmax[c] : T(0));
    s += e * e;
  }
  return s;
}

// Least squared distance from the segment a + t D (t in [0, 1]) to the box. Between the
// parameters where a coordinate crosses a face plane the squared distance is one quadratic, so
// its minimum on each piece is found exactly.
template <class T>
T SegBoxDistSq(const Vec3<T>& a, const Vec3<T>& D, const Vec3<T>& bmin, const Vec3<T>& bmax) {
  // Two ends plus at most two face crossings on each of three axes make eight parameters.
  T ts[8];
  int n = 0;
  ts[n++] = 0;
  ts[n++] = 1;
  for (int c = 0; c < 3; ++c) {
    if (D[c] == T(0)) continue;
    for (T f : {bmin[c], bmax[c]}) {
      T t = (f - a[c]) / D[c];
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);
  T best = BoxDistSq(a, bmin, bmax);
  for (int k = 0; k + 1 < n; ++k) {
    T t0 = ts[k], t1 = ts[k + 1];
    // No face plane is crossed inside a piece, so its midpoint tells for the whole piece which
    // faces the segment lies beyond.
    Vec3<T> mid = a + D * ((t0 + t1) * T(0.5));
    T num = 0, den = 0;
    for (int c = 0; c < 3; ++c) {
      T bound;
      if (mid[c] < bmin[c])
        bound = bmin[c];
      else if (mid[c] > bmax[c])
        bound = bmax[c];
      else
        continue;
      num += (a[c] - bound) * D[c];
      den += D[c] * D[c];
    }
    // Setting the derivative of the squared distance to zero gives -num / den. With a x = -2, D x
    // = 4 and a box from 0 to 1 in x, the first piece has num = -8 and den = 16, so t = 0.5, where
    // the segment enters. A zero den means the distance is constant on the piece, and t0 serves as
    // well as any other point.
    T t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
    best = std::min({best, BoxDistSq(a + D * t, bmin, bmax), BoxDistSq(a + D * t1, bmin, bmax)});
  }
  return best;
}

// Least squared distance between segments p1 + s A1 and p2 + t A2, s and t in [0, 1]: each
// parameter clamped is projected back onto the other segment before it is clamped in turn.
template <class T>
T SegSegDistSq(const Vec3<T>& p1, const Vec3<T>& A1, const Vec3<T>& p2, const Vec3<T>& A2) {
  Vec3<T> r = p1 - p2;
  T a = A1.Dot(A1), e = A2.Dot(A2), f = A2.Dot(r);
  T s, t;
  if (a <= 0 && e <= 0) {
    s = t = 0;
  } else if (a <= 0) {
    s = 0;
    t = Clamp01(f / e);
  } else {
    T c = A1.Dot(r);
    if (e <= 0) {
      t = 0;
      s = Clamp01(-c / a);
    } else {
      T b = A1.Dot(A2), den = a * e - b * b;
      // This is the closest point of the unbounded lines, clamped to the first segment. Parallel
      // segments have no single one, so s starts at 0 and is corrected below if t leaves its
      // range.
      s = den > 0 ? Clamp01((b * f - c * e) / den) : T(0);
      t = (b * s + f) / e;
      // Clamping t moves the target point, so s has to be projected again. From the origin along
      // (10,0,0) against (4,3,0) along (0,5,0), t = -0.6 becomes 0, s is 0.4 and the squared
      // distance 9.
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return ((p1 + A1 * s) - (p2 + A2 * t)).LengthSq();
}

}  // namespace

template <class T>
bool BBubble<T>::IsBoxColl(const Vec3<T>& c, T r, const Vec3<T>& bmin, const Vec3<T>& bmax) {
  for (int k = 0; k < 3; ++k)
    if (c[k] < bmin[k] - r || c[k] > bmax[k] + r) return false;
  int inside = 0;
  T sum = 0;
  for (int k = 0; k < 3; ++k) {
    if (c[k] < bmin[k]) {
      sum += (bmin[k] - c[k]) * (bmin[k] - c[k]);
    } else if (c[k] > bmax[k]) {
      sum += (c[k] - bmax[k]) * (c[k] - bmax[k]);
    } else {
      ++inside;
    }
  }
  // With at most one axis outside, the loop above has already shown that its overshoot is within
  // r. Near an edge or corner the sum decides: overshoots of 4 and 4 with r = 5 give 32 > 25, a
  // miss.
  if (inside >= 2) return true;
  return sum <= r * r;
}

template <class T>
bool BBox<T>::IsBoxColl(const Vec3<T>& amin, const Vec3<T>& amax, const Vec3<T>& o, const Vec3<T>& i,
                        const Vec3<T>& j, const Vec3<T>& k, const Vec3<T>& bmin, const Vec3<T>& bmax) {
  auto corner = [](const Vec3<T>& lo, const Vec3<T>& hi, int m) {
    return Vec3<T>((m & 1) ? hi.x : lo.x, (m & 2) ? hi.y : lo.y, (m & 4) ? hi.z : lo.z);
  };
  auto apart = [](const BBox<T>& b, const Vec3<T>& lo, const Vec3<T>& hi) {
    for (int c = 0; c < 3; ++c)
      if (hi[c] < b.min[c] || lo[c] > b.max[c]) return true;
    return false;
  };
  Vec3<T> pts[8];
  for (int m = 0; m < 8; ++m) {
    Vec3<T> q = corner(bmin, bmax, m);
    pts[m] = o + i * q.x + j * q.y + k * q.z;
  }
  BBox<T> inA;
  inA.Set(pts, 8);
  if (apart(inA, amin, amax)) return false;
  // The dot products invert the mapping above only if i, j and k are perpendicular unit vectors.
  // True means that no face direction of either box separates the two.
  for (int m = 0; m < 8; ++m) {
    Vec3<T> e = corner(amin, amax, m) - o;
    pts[m] = Vec3<T>(e.Dot(i), e.Dot(j), e.Dot(k));
  }
  BBox<T> inB;
  inB.Set(pts, 8);
  return !apart(inB, bmin, bmax);
}

template <class T>
bool BCyl<T>::IsBubColl(const Vec3<T>& p, const Vec3<T>& d, const T& h, const T& rad, const Vec3<T>& c,
                        const T& r) {
  if (h <= 0) return false;
  Vec3<T> A = d * h;
  // Dividing by h * h relies on d being a unit vector. An axis of height 10 and a centre 12 up
  // give 1.2, clamped to the top end.
  T t = Clamp01((c - p).Dot(A) / (h * h));
  Vec3<T> q = p + A * t;
  return (q - c).LengthSq() <= (r + rad) * (r + rad);
}

template <class T>
bool BCyl<T>::IsBoxColl(const Vec3<T>& p, const Vec3<T>& d, const T& h, const T& rad, const Vec3<T>& bmin,
                        const Vec3<T>& bmax) {
  Vec3<T> top = p + d * h;
  for (int c = 0; c < 3; ++c) {
    if (p[c] < bmin[c] - rad && top[c] < bmin[c] - rad) return false;
    if (p[c] > bmax[c] + rad && top[c] > bmax[c] + rad) return false;
  }
  // The axis segment's distance to the box decides: a segment inside the box has distance 0.
  return SegBoxDistSq(p, top - p, bmin, bmax) <= rad * rad;
}

template <class T>
bool BCyl<T>::IsCylColl(const Vec3<T>& p1, const Vec3<T>& d1, const T& h1, const T& r1, const Vec3<T>& p2,
                        const Vec3<T>& d2, const T& h2, const T& r2) {
  Vec3<T> A1 = d1 * h1, A2 = d2 * h2;
  T R = r1 + r2;
  // A zero h2 also zeroes the cross product, so the answer is false; a zero h1 with a nonzero h2
  // goes on as a point.
  if (CrossVec(A1, A2).LengthSq() == T(0) && h2 == T(0)) return false;
  return SegSegDistSq(p1, A1, p2, A2) <= R * R;
}

template class BCyl<double>;
template class BCyl<float>;
// Of BBubble and BBox only the member defined in this unit is instantiated, for the same two
// scalar types.
template bool BBubble<double>::IsBoxColl(const Vec3<double>&, double, const Vec3<double>&, const Vec3<double>&);
template bool BBubble<float>::IsBoxColl(const Vec3<float>&, float, const Vec3<float>&, const Vec3<float>&);
template bool BBox<double>::IsBoxColl(const Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                      const Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                      const Vec3<double>&, const Vec3<double>&);
template bool BBox<float>::IsBoxColl(const Vec3<float>&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                     const Vec3<float>&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);
