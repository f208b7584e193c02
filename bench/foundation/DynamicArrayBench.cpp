// DynamicArray::Add with step 1 (a realloc per append, the program's most common step) beside
// std::vector::push_back (doubling), appending n ints to a fresh array; items per second.

#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/containers/DynamicArray.h"

namespace dynamic_array_bench {

void BM_DynamicArrayAddStep1(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    DynamicArray<int> a;
    for (int i = 0; i < n; ++i) a.Add(i, 1);
    benchmark::DoNotOptimize(a.items);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_VectorPushBack(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_DynamicArrayAddStep1)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(BM_VectorPushBack)->Arg(16)->Arg(1000)->Arg(100000);

}  // namespace
