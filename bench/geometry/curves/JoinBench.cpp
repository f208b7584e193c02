// Joining a curve set of separate lines (closed rectangles and open chains, in shuffled order)
// beside sorting their 2n end points, the least any join must do to find which ends meet. The
// ratio shows how the pairwise point merging scales with n. Beside them, one star outline of n
// corners as n separate lines in outline order, each on points of its own, as the floor outline
// hands a face's edges over: the join chains them all into one closed curve.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "geometry/curves/Curs.h"

namespace join_bench {

using V = Vec3<double>;

// n lines: rectangles of 4 and open chains of 6 alternating, each shape placed apart.
std::vector<std::pair<V, V>> Lines(int n) {
  std::vector<std::pair<V, V>> out;
  int shape = 0;
  while (int(out.size()) < n) {
    const double x = 10.0 * (shape % 100), y = 10.0 * (shape / 100);
    if (shape % 2 == 0) {
      const V c[4] = {V(x, y, 0), V(x + 4, y, 0), V(x + 4, y + 3, 0), V(x, y + 3, 0)};
      for (int k = 0; k < 4 && int(out.size()) < n; ++k) out.emplace_back(c[k], c[(k + 1) % 4]);
    } else {
      for (int k = 0; k < 6 && int(out.size()) < n; ++k)
        out.emplace_back(V(x + k, y + (k % 2), 0), V(x + k + 1, y + ((k + 1) % 2), 0));
    }
    ++shape;
  }
  std::mt19937 rng(11);
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

void BM_Join(benchmark::State& state) {
  const auto lines = Lines(int(state.range(0)));
  int curves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Curs s;
    for (const auto& l : lines) s.AddLine(l.first, l.second, -1, int(lines.size()));
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.Join(1e-9));
    curves = s.curves.count;
  }
  state.counters["curves"] = curves;
  state.SetItemsProcessed(state.iterations() * int64_t(lines.size()));
}

void BM_JoinOutline(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<V> corners;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, r = k % 2 ? 45 : 50;
    corners.emplace_back(std::round(r * std::cos(a) * 1e9) / 1e9, 0, std::round(r * std::sin(a) * 1e9) / 1e9);
  }
  int curves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Curs s;
    for (int k = 0; k < n; ++k) s.AddLine(corners[k], corners[(k + 1) % n], -1, n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.Join(1e-10));
    curves = s.curves.count;
  }
  state.counters["curves"] = curves;
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_SortEnds(benchmark::State& state) {
  const auto lines = Lines(int(state.range(0)));
  std::vector<std::tuple<double, double, double>> ends;
  for (auto _ : state) {
    state.PauseTiming();
    ends.clear();
    for (const auto& l : lines) {
      ends.emplace_back(l.first.x, l.first.y, l.first.z);
      ends.emplace_back(l.second.x, l.second.y, l.second.z);
    }
    state.ResumeTiming();
    std::sort(ends.begin(), ends.end());
    benchmark::DoNotOptimize(ends.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(lines.size()));
}


BENCHMARK(BM_Join)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinOutline)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEnds)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
