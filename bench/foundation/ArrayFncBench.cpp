// ShiftArrayFnc (cycle leaders: each item written once through one temporary) beside std::rotate,
// turning an array of n doubles by about a third of its length, and a grid column in place
// through its line view; items per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/DynamicGrid.h"

namespace array_fnc_bench {

void BM_ShiftArrayFnc(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<double> v(n);
  std::iota(v.begin(), v.end(), 0.0);
  double* p = v.data();
  for (auto _ : state) {
    ShiftArrayFnc(p, n, n / 3 + 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdRotate(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<double> v(n);
  std::iota(v.begin(), v.end(), 0.0);
  for (auto _ : state) {
    std::rotate(v.begin(), v.begin() + (n - (n / 3 + 1) % n) % n, v.end());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ShiftGridColumn(benchmark::State& state) {
  const int n = int(state.range(0));
  DynamicGrid<double> g;
  if (!g.Alloc(n, 4)) {
    state.SkipWithError("no memory");
    return;
  }
  for (auto _ : state) {
    ShiftArrayFnc(GridMArrayU<double>(g, 2), n, n / 3 + 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ShiftArrayFnc)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdRotate)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ShiftGridColumn)->Arg(16)->Arg(1000)->Arg(100000);

}  // namespace
