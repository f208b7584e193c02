// Nearest-point queries on random rational cubic segments (4 and 16 control points) by the
// branch-and-bound search, beside dense sampling refined by golden sections, in queries per
// second; the search's counter hit_share is the share of queries that reach the true minimum
// (the refined dense answer) within 1e-9.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/NurbsSegment.h"

namespace seg_search_bench {

constexpr int kQueries = 512;

struct Fixture {
  NurbsSegment<double> seg;
  std::vector<Vec3<double>> queries;
  explicit Fixture(int n) {
    std::mt19937 g(31 + n);
    std::uniform_real_distribution<double> d(-1, 1), w(0.5, 2);
    ObjectArray<PntPw<double>> P;
    P.Alloc(n);
    for (int i = 0; i < n; ++i) {
      P[i].AllocCp(Vec3<double>(d(g), d(g), d(g)), -1);
      P[i].ChangeWeight(w(g));
    }
    BKnot<double> U;
    U.AllocDefKnot(3, e_KnotClamped, n);
    seg.cp.AddArray(P);
    seg.knot = U;
    for (int k = 0; k < kQueries; ++k) queries.push_back(Vec3<double>(2 * d(g), 2 * d(g), 2 * d(g)));
  }
};

// Dense samples, then golden sections round the best one.
double Dense(const NurbsSegment<double>& s, const Vec3<double>& q, double* at) {
  const int N = 1000;
  const double a0 = s.StartT(), a1 = s.EndT();
  auto dist = [&](double t) {
    Vec3<double> p;
    s.CalcPnt(p, t);
    return (p - q).Length();
  };
  int best = 0;
  double bd = dist(a0);
  for (int k = 1; k <= N; ++k) {
    const double d = dist(a0 + (a1 - a0) * k / N);
    if (d < bd) bd = d, best = k;
  }
  double a = a0 + (a1 - a0) * std::max(0, best - 1) / N, b = a0 + (a1 - a0) * std::min(N, best + 1) / N;
  const double r = (std::sqrt(5.0) - 1) / 2;
  for (int it = 0; it < 80; ++it) {
    const double c = b - r * (b - a), e = a + r * (b - a);
    if (dist(c) < dist(e))
      b = e;
    else
      a = c;
  }
  *at = (a + b) / 2;
  return std::min(bd, dist(*at));
}

void BM_NearestBranchAndBound(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  int hits = 0;
  for (const Vec3<double>& q : f.queries) {
    SegCut<double> c;
    double at;
    f.seg.IteratePnt(c, q, 1e30, 1e-12);
    if (c.dist <= Dense(f.seg, q, &at) + 1e-9) ++hits;
  }
  int k = 0;
  for (auto _ : state) {
    SegCut<double> c;
    benchmark::DoNotOptimize(f.seg.IteratePnt(c, f.queries[k], 1e30, 1e-12));
    k = (k + 1) % kQueries;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = double(hits) / kQueries;
}

void BM_NearestDenseSampling(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  int k = 0;
  for (auto _ : state) {
    double at;
    benchmark::DoNotOptimize(Dense(f.seg, f.queries[k], &at));
    k = (k + 1) % kQueries;
  }
  state.SetItemsProcessed(state.iterations());
}


BENCHMARK(BM_NearestBranchAndBound)->Arg(4)->Arg(16);
BENCHMARK(BM_NearestDenseSampling)->Arg(4)->Arg(16);

}  // namespace
