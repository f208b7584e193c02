#pragma once
// Test helpers for grid surfaces: a net built straight from counts, knots, positions and
// weights over a store of its own, and the textbook tensor-product point as an oracle.

#include <vector>

#include "../curves/CurveOracle.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace surftest {

// Row-major positions (x, y, z per item) and optional weights; every item gets a point of its
// own, wrapped rows and columns included, unless ids says otherwise.
template <class T>
void MakeNet(NurbsSurface<T>& s, Points<T>& pts, int nU, int nV, int pU, int pV, const std::vector<double>& ku,
             const std::vector<double>& kv, const std::vector<double>& P, const std::vector<double>& W = {}) {
  s.knotU.Reset();
  s.knotV.Reset();
  s.knotU.degree = pU;
  s.knotV.degree = pV;
  for (double k : ku) s.knotU.Add(T(k), 1);
  for (double k : kv) s.knotV.Add(T(k), 1);
  EXPECT_TRUE(s.grid.Alloc(nU, nV));
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      const int k = i * nV + j;
      const T w = W.empty() ? T(1) : T(W[k]);
      const Vec3<T> p{T(P[3 * k]), T(P[3 * k + 1]), T(P[3 * k + 2])};
      PntPw<T>& r = s.grid[i][j];
      r.pntId = pts.AddNewPoint(p, 16);
      r.state = -1;
      r.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
    }
  s.RefreshClosed();
  s.RefreshBox();
  s.AllocEdg();
  s.AllocIso(1);
}

// A flat regular net over [0, sx] x [0, sy] at height z, degrees by count, clamped uniform knots.
template <class T>
void MakePlane(NurbsSurface<T>& s, Points<T>& pts, int nU, int nV, double sx = 1, double sy = 1, double z = 0) {
  std::vector<double> P;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) P.insert(P.end(), {sx * i / (nU - 1), sy * j / (nV - 1), z});
  auto deg = [](int n) { return n == 2 ? 1 : (n == 3 ? 2 : 3); };
  BKnot<double> a, b;
  a.AllocDefKnot(deg(nU), e_KnotClamped, nU);
  b.AllocDefKnot(deg(nV), e_KnotClamped, nV);
  std::vector<double> ku(a.items, a.items + a.count), kv(b.items, b.items + b.count);
  for (double& k : ku) k /= ku.back();
  for (double& k : kv) k /= kv.back();
  MakeNet(s, pts, nU, nV, deg(nU), deg(nV), ku, kv, P);
}

// The rational tensor-product point from the Cox-de Boor recursion.
inline Vec3<double> Point(const NurbsSurface<double>& s, double u, double v) {
  u = oracle::ClampEnd(s.knotU, u);
  v = oracle::ClampEnd(s.knotV, v);
  double x = 0, y = 0, z = 0, w = 0;
  for (int i = 0; i < s.CountU(); ++i) {
    const double a = oracle::N(s.knotU, i, s.knotU.degree, u);
    if (a == 0) continue;
    for (int j = 0; j < s.CountV(); ++j) {
      const double b = oracle::N(s.knotV, j, s.knotV.degree, v) * a;
      const Vec4<double>& q = s.grid[i][j].pw;
      x += b * q.x, y += b * q.y, z += b * q.z, w += b * q.w;
    }
  }
  return Vec3<double>(x / w, y / w, z / w);
}

// Largest distance between two surfaces over an n x n grid of the first one's valid range.
template <class A, class B>
double MaxDeviation(const A& a, const B& b, int n) {
  double worst = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = a.UMin() + (a.UMax() - a.UMin()) * i / (n - 1);
      const double v = a.VMin() + (a.VMax() - a.VMin()) * j / (n - 1);
      Vec3<double> p, q;
      a.CalcPnt(p, u, v);
      b.CalcPnt(q, u, v);
      worst = std::max(worst, (p - q).Length());
    }
  return worst;
}

}  // namespace surftest
