#pragma once
// Test oracle: curve points from the Cox-de Boor recursion over every control point, sharing no
// code with the evaluation and knot algorithms under test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "foundation/containers/ObjectArray.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"

namespace oracle {

inline double N(const BKnot<double>& U, int i, int p, double u) {
  if (p == 0) return (U[i] <= u && u < U[i + 1]) ? 1.0 : 0.0;
  double a = 0, b = 0;
  if (U[i + p] != U[i]) a = (u - U[i]) / (U[i + p] - U[i]) * N(U, i, p - 1, u);
  if (U[i + p + 1] != U[i + 1]) b = (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * N(U, i + 1, p - 1, u);
  return a + b;
}

// The domain end belongs to the last non-empty span.
inline double ClampEnd(const BKnot<double>& U, double u) {
  const double e = U[U.count - 1 - U.degree];
  if (u >= e) {
    double prev = U[U.degree];
    for (int i = U.degree; i < U.count - 1 - U.degree; ++i)
      if (U[i] < e) prev = U[i];
    return e - (e - prev) * 1e-14;
  }
  return u;
}

inline Vec3<double> Point(const BKnot<double>& U, const ObjectArray<PntPw<double>>& P, double u) {
  u = ClampEnd(U, u);
  double x = 0, y = 0, z = 0, w = 0;
  for (int i = 0; i < U.count - U.degree - 1; ++i) {
    const double n = N(U, i, U.degree, u);
    x += n * P[i].pw.x;
    y += n * P[i].pw.y;
    z += n * P[i].pw.z;
    w += n * P[i].pw.w;
  }
  return Vec3<double>(x / w, y / w, z / w);
}

inline Vec3<double> Point(const BKnot<double>& U, const ObjectArray<PntP<double>>& P, double u) {
  u = ClampEnd(U, u);
  Vec3<double> s;
  for (int i = 0; i < U.count - U.degree - 1; ++i) s += P[i].pos * N(U, i, U.degree, u);
  return s;
}

// Largest distance between two curves over n + 1 samples of the first one's domain.
template <class A, class B>
double MaxDiff(const BKnot<double>& U1, const A& P1, const BKnot<double>& U2, const B& P2, int n = 200) {
  const double s = U1[U1.degree], e = U1[U1.count - 1 - U1.degree];
  double worst = 0;
  for (int k = 0; k <= n; ++k) {
    const double u = s + (e - s) * k / n;
    const double d = (Point(U1, P1, u) - Point(U2, P2, u)).Length();
    if (d > worst) worst = d;
  }
  return worst;
}

template <class T = double>
BKnot<T> Knots(int p, std::initializer_list<double> v) {
  BKnot<T> k;
  k.degree = p;
  for (double x : v) k.Add(T(x), 1);
  return k;
}

// Everything a stream wrote, as bytes.
inline std::vector<unsigned char> StreamBytes(MemBlock& m) {
  MemBlockReader r(m);
  std::vector<unsigned char> b(r.CalcRemaining());
  if (!b.empty()) r.ReadNextRaw(b.data(), b.size());
  return b;
}

// Weighted control points with fresh references and the given point ids (the index when id < 0).
inline ObjectArray<PntPw<double>> Weighted(std::initializer_list<Vec4<double>> v) {
  ObjectArray<PntPw<double>> a;
  a.Alloc(int(v.size()));
  int i = 0;
  for (const Vec4<double>& q : v) {
    a[i].AllocCp(Vec3<double>(q.x, q.y, q.z), 100 + i);
    a[i].ChangeWeight(q.w);
    ++i;
  }
  return a;
}

// A periodic cubic with 5 distinct control points (8 held), domain [2, 7), uneven spans.
inline void PeriodicCubic(BKnot<double>& U, ObjectArray<PntPw<double>>& P) {
  // Domain knots 2, 3, 3.5, 5, 6, 7: period 5, outer knots repeat the spans.
  U = Knots(3, {-1.5, 0, 1, 2, 3, 3.5, 5, 6, 7, 8, 8.5, 10});
  P = Weighted({Vec4<double>(0, 0, 0, 1), Vec4<double>(4, 0, 1, 2), Vec4<double>(5, 3, 0, 1), Vec4<double>(2, 5, -1, 0.5), Vec4<double>(-1, 2, 0, 1), Vec4<double>(0, 0, 0, 1),
                Vec4<double>(4, 0, 1, 2), Vec4<double>(5, 3, 0, 1)});
  for (int i = 0; i < 3; ++i) P[5 + i].pntId = P[i].pntId;
}

// Repeated control points equal the ones they repeat; the outer knots follow the domain.
inline void ExpectPeriodic(const BKnot<double>& U, const ObjectArray<PntPw<double>>& P) {
  const int p = U.degree, K = U.count, C = P.count;
  ASSERT_EQ(C, K - p - 1);
  for (int i = 0; i < p; ++i) {
    EXPECT_EQ(P[C - p + i].pw, P[i].pw) << "repeat " << i;
    EXPECT_EQ(P[C - p + i].pntId, P[i].pntId) << "repeat " << i;
  }
  const double period = U[K - 1 - p] - U[p];
  for (int t = 0; t < p; ++t) {
    EXPECT_NEAR(U[K - p + t], U[p + 1 + t] + period, 1e-12) << t;
    EXPECT_NEAR(U[t], U[p] - (U[K - 1 - p] - U[K - 1 - 2 * p + t]), 1e-12) << t;
  }
}

}  // namespace oracle
