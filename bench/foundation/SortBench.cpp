// SortArray (values) and SortCont (object pointers) beside std::sort, on random, sorted and
// reversed input of 16, 100, 10^4 and 10^6 items. Every run sorts a fresh copy of the input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/sorting/SortArray.h"

namespace sort_bench {

// Each benchmark builds its input once from a size and a Shape, then copies it into a work array
// and sorts that in every iteration; the copy is inside the timed part for both sides. The bool
// template argument picks the sort at compile time, so the two sides share all the other code. The
// random keys and the shuffle use fixed seeds, so both sides get the same data.
enum Shape { kRandom, kSorted, kReversed };

struct Obj {
  double key;
  int id;
  bool operator<(const Obj& o) const { return key < o.key; }
  bool operator>(const Obj& o) const { return key > o.key; }
};

std::vector<double> MakeKeys(int n, int shape) {
  std::vector<double> v(n);
  std::mt19937_64 rng(1234);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  // Sorted keys run from 0 to n - 1 and reversed ones from n down to 1, so n = 16 gives 16, 15 and
  // so on to 1.
  for (int k = 0; k < n; ++k) v[k] = shape == kRandom ? dist(rng) : shape == kSorted ? k : n - k;
  return v;
}

void Label(benchmark::State& state) {
  // Indexed by the Shape value, so the names must keep the order of the enum.
  static const char* names[] = {"random", "sorted", "reversed"};
  state.SetLabel(names[state.range(1)]);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <bool kOwn>
void BM_Values(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> in = MakeKeys(n, int(state.range(1)));
  std::vector<double> a(n);
  for (auto _ : state) {
    std::copy(in.begin(), in.end(), a.begin());
    // SortArray is given the index of the last item, n - 1, where std::sort takes one past the
    // end.
    if constexpr (kOwn)
      SortArray(a.data(), 0, n - 1);
    else
      std::sort(a.begin(), a.end());
    benchmark::DoNotOptimize(a.data());
  }
  Label(state);
}

template <bool kOwn>
void BM_Pointers(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> keys = MakeKeys(n, int(state.range(1)));
  // Objects live apart from the order of their keys, as a container's items do.
  std::vector<Obj> objs(n);
  std::vector<Obj*> in(n), p(n);
  std::vector<int> slot(n);
  for (int k = 0; k < n; ++k) slot[k] = k;
  std::shuffle(slot.begin(), slot.end(), std::mt19937(99));
  for (int k = 0; k < n; ++k) {
    objs[slot[k]] = {keys[k], k};
    // The pointers follow the key order of the shape while their addresses jump about in objs;
    // they stay valid because objs is never resized.
    in[k] = &objs[slot[k]];
  }
  for (auto _ : state) {
    std::copy(in.begin(), in.end(), p.begin());
    if constexpr (kOwn)
      SortCont(p.data(), 0, n - 1);
    else
      std::sort(p.begin(), p.end(), [](const Obj* x, const Obj* y) { return *x < *y; });
    benchmark::DoNotOptimize(p.data());
  }
  Label(state);
}

void SortArgs(benchmark::internal::Benchmark* b) {
  for (int n : {16, 100, 10000, 1000000})
    for (int shape : {kRandom, kSorted, kReversed}) b->Args({n, shape});
}

BENCHMARK_TEMPLATE(BM_Values, true)->Name("SortArray")->Apply(SortArgs);
BENCHMARK_TEMPLATE(BM_Values, false)->Name("StdSort_values")->Apply(SortArgs);
BENCHMARK_TEMPLATE(BM_Pointers, true)->Name("SortCont")->Apply(SortArgs);
BENCHMARK_TEMPLATE(BM_Pointers, false)->Name("StdSort_pointers")->Apply(SortArgs);

}  // namespace
