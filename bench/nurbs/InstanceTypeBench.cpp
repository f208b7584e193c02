// One redraw's lookups of the shape-instance handler: every cached instance polygon looked up
// once among 10^4 entries, by the handler's linear search of its entry arrays, beside the same
// lookups through a hash index kept beside the same arrays (std::unordered_map from polygon to
// entry). items_per_second counts lookups.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "nurbs/host/InstanceType.h"

namespace instance_type_bench {

struct Entries {
  InstancesContainer c;
  std::vector<st_GCorePolygon*> order;  // the redraw's order: not the cache's
  explicit Entries(int n) {
    for (int k = 0; k < n; ++k) {
      auto* pol = reinterpret_cast<st_GCorePolygon*>(uintptr_t(0x1000 + 16 * k));
      c.used.Add(false, InstancesContainer::STEP);
      c.polygons.Add(pol, InstancesContainer::STEP);
      c.meshes.AddOwned(static_cast<LWMesh*>(nullptr), InstancesContainer::STEP);
      order.push_back(pol);
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
  }
};

void BM_InstanceLookupLinear(benchmark::State& state) {
  Entries e(int(state.range(0)));
  for (auto _ : state) {
    long sum = 0;
    for (st_GCorePolygon* p : e.order) sum += e.c.Find(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InstanceLookupIndexed(benchmark::State& state) {
  Entries e(int(state.range(0)));
  std::unordered_map<st_GCorePolygon*, int> index;
  for (int k = 0; k < e.c.polygons.count; ++k) index[e.c.polygons.items[k]] = k;
  for (auto _ : state) {
    long sum = 0;
    for (st_GCorePolygon* p : e.order) sum += index.find(p)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_InstanceLookupLinear)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_InstanceLookupIndexed)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
