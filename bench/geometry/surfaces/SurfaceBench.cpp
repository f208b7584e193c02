// NURBS surface evaluation and closest points. Points with normals from EvalIsoPntsNorms beside
// CalcPnt alone at the same parameters (the difference is the normal's cost, its per-call
// derivative buffers included); IteratePnt beside a plain Newton point inversion (The NURBS
// Book, 6.1) started from the best of a 10 x 10 sample grid, with the worst distance error of
// each against a brute-force foot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfBasis.h"
#include "math/VectorArray.h"

namespace surface_bench {

// An n x n clamped bicubic net over [0, n - 1]^2 with a wavy height and varied weights.
template <class T>
struct Wavy {
  Points<T> pts;
  NurbsSurface<T> s{pts};
  explicit Wavy(int n, bool weights = true) {
    DynamicGrid<int> ids;
    DynamicGrid<T> w;
    if (!ids.Alloc(n, n) || !w.Alloc(n, n)) return;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        ids[i][j] = pts.AddNewPoint(Vec3<T>(T(i), T(j), T(std::sin(0.9 * i) * std::cos(0.7 * j))), n * n);
        w[i][j] = weights ? T(1 + 0.3 * ((i + j) % 3)) : T(1);
      }
    s.AllocGrid(ids, &w);
    s.AllocIso(1);
  }
};

void BM_EvalIsoPntsNorms(benchmark::State& state) {
  Wavy<float> net(10);
  VectorArray<Vec3<float>, float> p, n;
  Vec2<int> c;
  for (auto _ : state) {
    c = net.s.EvalIsoPntsNorms(p, &n, 5, false);
    benchmark::DoNotOptimize(p.items);
  }
  state.SetItemsProcessed(state.iterations() * c.x * c.y);
  state.counters["grid"] = c.x;
}
BENCHMARK(BM_EvalIsoPntsNorms);

void BM_CalcPntSameParameters(benchmark::State& state) {
  Wavy<float> net(10);
  DynamicArray<float> us, vs;
  net.s.knotU.IterateIsoT(us, 5, false, false);
  net.s.knotV.IterateIsoT(vs, 5, false, false);
  Vec3<float> p;
  for (auto _ : state)
    for (int j = 0; j < vs.count; ++j)
      for (int i = 0; i < us.count; ++i) {
        net.s.CalcPnt(p, us.items[i], vs.items[j]);
        benchmark::DoNotOptimize(p);
      }
  state.SetItemsProcessed(state.iterations() * us.count * vs.count);
}
BENCHMARK(BM_CalcPntSameParameters);

// Targets near the surface, and their brute-force feet (a dense grid refined round its best).
struct Targets {
  std::vector<Vec3<double>> p;
  std::vector<double> dist;
  Targets(const NurbsSurface<double>& s, int n, int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, n - 1), h(-0.6, 0.6);
    for (int k = 0; k < count; ++k) {
      p.emplace_back(x(rng), x(rng), h(rng) * 2);
      dist.push_back(Brute(s, p.back()));
    }
  }
  static double Brute(const NurbsSurface<double>& s, const Vec3<double>& q) {
    double u0 = s.UMin(), u1 = s.UMax(), v0 = s.VMin(), v1 = s.VMax(), best = 1e300;
    for (int round = 0; round < 30; ++round) {
      const int n = round == 0 ? 300 : 10;
      double bu = u0, bv = v0;
      best = 1e300;
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / n;
          Vec3<double> r;
          s.CalcPnt(r, u, v);
          const double d = (r - q).Length();
          if (d < best) best = d, bu = u, bv = v;
        }
      const double hu = (u1 - u0) / n * 2, hv = (v1 - v0) / n * 2;
      u0 = std::max(s.UMin(), bu - hu), u1 = std::min(s.UMax(), bu + hu);
      v0 = std::max(s.VMin(), bv - hv), v1 = std::min(s.VMax(), bv + hv);
    }
    return best;
  }
};

// Newton on f = Su.(S - P), g = Sv.(S - P) from the best of a 10 x 10 grid, clamped to the range.
double NewtonFoot(const NurbsSurface<double>& s, const Vec3<double>& q) {
  double u = 0, v = 0, best = 1e300;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const double a = s.UMin() + (s.UMax() - s.UMin()) * i / 9, b = s.VMin() + (s.VMax() - s.VMin()) * j / 9;
      Vec3<double> r;
      s.CalcPnt(r, a, b);
      const double d = (r - q).Length();
      if (d < best) best = d, u = a, v = b;
    }
  for (int it = 0; it < 20; ++it) {
    SurfBasisDer<double, 3> d(s.knotU, s.knotV, u, v);
    StaticGrid<Vec3<double>, 3, 3> S;
    d.CalcDerivPw(S, s.grid);
    const Vec3<double> r = S[0][0] - q, Su = S[1][0], Sv = S[0][1];
    auto dot = [](const Vec3<double>& a, const Vec3<double>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const double f = dot(Su, r), g = dot(Sv, r);
    const double a11 = dot(Su, Su) + dot(r, S[2][0]), a12 = dot(Su, Sv) + dot(r, S[1][1]);
    const double a22 = dot(Sv, Sv) + dot(r, S[0][2]);
    const double det = a11 * a22 - a12 * a12;
    if (det == 0) break;
    const double du = -(f * a22 - g * a12) / det, dv = -(a11 * g - a12 * f) / det;
    u = std::clamp(u + du, s.UMin(), s.UMax());
    v = std::clamp(v + dv, s.VMin(), s.VMax());
    if (std::fabs(du) + std::fabs(dv) < 1e-14) break;
  }
  Vec3<double> r;
  s.CalcPnt(r, u, v);
  return (r - q).Length();
}

void BM_IteratePnt(benchmark::State& state) {
  const int n = int(state.range(0));
  Wavy<double> net(n);
  Targets t(net.s, n, 32);
  Range<double> all;
  all.min = 0;
  all.max = 1e300;
  double worst = 0;
  size_t k = 0;
  for (auto _ : state) {
    SurFoot<double, Vec3<double>> f;
    net.s.IteratePnt(f, t.p[k], all);
    worst = std::max(worst, f.dist - t.dist[k]);
    k = (k + 1) % t.p.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["worst_err"] = worst;
}
BENCHMARK(BM_IteratePnt)->Arg(4)->Arg(10)->Arg(30);

void BM_NewtonFromGrid(benchmark::State& state) {
  const int n = int(state.range(0));
  Wavy<double> net(n);
  Targets t(net.s, n, 32);
  double worst = 0;
  size_t k = 0;
  for (auto _ : state) {
    const double d = NewtonFoot(net.s, t.p[k]);
    worst = std::max(worst, d - t.dist[k]);
    k = (k + 1) % t.p.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["worst_err"] = worst;
}
BENCHMARK(BM_NewtonFromGrid)->Arg(4)->Arg(10)->Arg(30);

}  // namespace
