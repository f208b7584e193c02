// The parallel loop beside a plain serial loop for light items: where starting threads pays.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "foundation/system/TrEvalClass.h"

namespace tr_eval_class_bench {
// LightWork supplies the callbacks for TrEvalClass, and BM_SerialLoop calls the same EvalTR
// directly over the whole range, so both benchmarks time one loop body and differ in how it is
// started.
struct LightWork {
  std::vector<double> out;
  int CountTR() const { return int(out.size()); }
  int SerialTR() const { return 0; }
  void PrepareTR(int) {}
  void EvalTR(Interval1D r) {
    // Each index writes only its own slot, so ranges that do not overlap need no lock.
    for (int i = r.start; i < r.start + r.count; ++i) out[i] = std::sqrt(double(i)) * 1.5 + 1.0;
  }
  void EndTR() {}
};

void BM_TrEvalClass(benchmark::State& state) {
  LightWork w;
  w.out.resize(size_t(state.range(0)));
  for (auto _ : state) {
    TrEvalClass(w, -1);
    benchmark::DoNotOptimize(w.out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["workers"] = g_tr_cnt;
}

void BM_SerialLoop(benchmark::State& state) {
  LightWork w;
  w.out.resize(size_t(state.range(0)));
  for (auto _ : state) {
    w.EvalTR(Interval1D(0, int(w.out.size())));
    benchmark::DoNotOptimize(w.out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The sizes are 16, 64, 256, 1024, 4096 and then the upper bound, 10000.
BENCHMARK(BM_TrEvalClass)->RangeMultiplier(4)->Range(16, 10000);
BENCHMARK(BM_SerialLoop)->RangeMultiplier(4)->Range(16, 10000);

}  // namespace
