#pragma once
// Brute-force crossings of two segments, written apart from the kernel: both are sampled into
// dense polylines in a plane (given by a projection), every crossing pair of polyline edges is
// refined by bisection of both parameter intervals. Shared by the tests and the benchmarks.

#include <array>
#include <cmath>
#include <vector>

#include "geometry/curves/BaseSegment.h"

namespace crossoracle {

struct P2 {
  double x, y;
};

// Parameters along each edge where the closed chords a0 a1 and b0 b1 meet.
inline bool ChordCross(const P2& a0, const P2& a1, const P2& b0, const P2& b1, double& fa, double& fb) {
  const double ex = a1.x - a0.x, ey = a1.y - a0.y, gx = b1.x - b0.x, gy = b1.y - b0.y;
  const double den = ex * gy - ey * gx;
  if (den == 0) return false;
  const double wx = b0.x - a0.x, wy = b0.y - a0.y;
  fa = (wx * gy - wy * gx) / den;
  fb = (wx * ey - wy * ex) / den;
  return fa >= 0 && fa <= 1 && fb >= 0 && fb <= 1;
}

struct Crossing {
  double ta, tb;
  Vec3<double> pa, pb;
};

// proj maps a space point to the plane in which the crossings are sought.
template <class Proj>
std::vector<Crossing> Cross(const BaseSegment<double>& a, const BaseSegment<double>& b, Proj proj, int n = 400) {
  auto at = [&](const BaseSegment<double>& s, double t) {
    Vec3<double> p;
    s.CalcPnt(p, t);
    return p;
  };
  auto sample = [&](const BaseSegment<double>& s, std::vector<double>& ts, std::vector<P2>& ps) {
    for (int i = 0; i <= n; ++i) {
      const double t = s.StartT() + (s.EndT() - s.StartT()) * i / n;
      const Vec3<double> p = at(s, t);
      ts.push_back(t);
      ps.push_back(proj(p));
    }
  };
  std::vector<double> ta, tb;
  std::vector<P2> pa, pb;
  sample(a, ta, pa);
  sample(b, tb, pb);
  std::vector<Crossing> out;
  double fa, fb;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (!ChordCross(pa[i], pa[i + 1], pb[j], pb[j + 1], fa, fb)) continue;
      // A crossing through a sample point is met by two edges: keep the first.
      if ((fa == 0 && i > 0) || (fb == 0 && j > 0)) continue;
      double a0 = ta[i], a1 = ta[i + 1], b0 = tb[j], b1 = tb[j + 1];
      for (int it = 0; it < 60; ++it) {
        const double am = 0.5 * (a0 + a1), bm = 0.5 * (b0 + b1);
        const std::array<std::array<double, 4>, 4> halves = {{{a0, am, b0, bm}, {a0, am, bm, b1}, {am, a1, b0, bm},
                                                              {am, a1, bm, b1}}};
        bool moved = false;
        for (const auto& h : halves) {
          if (ChordCross(proj(at(a, h[0])), proj(at(a, h[1])), proj(at(b, h[2])), proj(at(b, h[3])), fa, fb)) {
            a0 = h[0];
            a1 = h[1];
            b0 = h[2];
            b1 = h[3];
            moved = true;
            break;
          }
        }
        if (!moved) break;
      }
      const double sa = 0.5 * (a0 + a1), sb = 0.5 * (b0 + b1);
      out.push_back({sa, sb, at(a, sa), at(b, sb)});
    }
  }
  return out;
}

}  // namespace crossoracle
