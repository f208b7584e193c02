// Polygon topology: building the point lists of a 300 x 300 grid of quads and asking the polygon
// across every edge, beside an edge table (std::unordered_map keyed by the sorted point pair)
// built and asked the same in the same run. Items: edge queries. Then the table emptied and built
// again, as a mesh does after each change, beside per-point std::vectors that keep their capacity.
// Items: point uses.

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "mesh/Pol.h"
#include "mesh/PolTopo.h"

namespace pol_topo_bench {

// Quads per side: 300 x 300 = 90000 quads on 301 x 301 = 90601 points, which makes 360000 edge
// queries per iteration.
constexpr int kSide = 300;

// pts is declared before pols because the polygons are made on it; members are destroyed in
// reverse order, so the polygons go first.
struct Grid {
  Points<double> pts;
  Container<Pol> pols;

  Grid() {
    const int n = kSide + 1;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) pts.AddNewPoint(Vec3<double>(c, r, 0), n * n);
    if (!pols.ReAllocMem(kSide * kSide)) return;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        // For r = 1, c = 2 and n = 301, a is 303 and the quad is 303, 304, 605, 604.
        int a = r * n + c;
        const int ids[4] = {a, a + 1, a + n + 1, a + n};
        pols.AddOwned(new Pol(pts, ids, 4), kSide * kSide);
      }
  }
};

// Built on the first call and shared from then on. Each benchmark fetches it before its loop, so
// the building is not timed.
const Grid& TheGrid() {
  static Grid g;
  return g;
}

void BM_PolTopoEdges(benchmark::State& state) {
  // The static grid itself is not const, so the cast is well defined. A change made here would
  // show in the other benchmarks.
  Grid& g = const_cast<Grid&>(TheGrid());
  long long found = 0;
  for (auto _ : state) {
    // Made anew in each iteration, so building the point lists is timed along with the queries, as
    // the table is below.
    PolTopo<double, Pol> topo(g.pols, g.pts);
    topo.AllocPntPolI();
    for (int p = 0; p < g.pols.count; ++p)
      for (int e = 0; e < 4; ++e) found += topo.PolEdgIncidPol(PE{p, e}) >= 0;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * g.pols.count * 4);
}

void BM_EdgeTableEdges(benchmark::State& state) {
  const Grid& g = TheGrid();
  long long found = 0;
  // The smaller id goes into the high 32 bits, so both directions of an edge share a key: (5, 9)
  // and (9, 5) both give 5 << 32 | 9.
  auto key = [](int a, int b) {
    return a < b ? (uint64_t(uint32_t(a)) << 32) | uint32_t(b) : (uint64_t(uint32_t(b)) << 32) | uint32_t(a);
  };
  for (auto _ : state) {
    std::unordered_map<uint64_t, std::vector<int>> table;
    // The grid has 2 x 300 x 301 = 180600 distinct edges, about two per quad, so this leaves
    // little or no rehashing.
    table.reserve(size_t(g.pols.count) * 2);
    for (int p = 0; p < g.pols.count; ++p) {
      const DynamicArray<int>& l = g.pols.items[p]->points;
      for (int e = 0; e < l.count; ++e) table[key(l.items[e], l.items[(e + 1) % l.count])].push_back(p);
    }
    for (int p = 0; p < g.pols.count; ++p) {
      const DynamicArray<int>& l = g.pols.items[p]->points;
      for (int e = 0; e < l.count; ++e) {
        // The first pass entered every key, so this lookup inserts nothing.
        const std::vector<int>& at = table[key(l.items[e], l.items[(e + 1) % l.count])];
        // Two users mean a polygon across. The 1200 border edges have one, so 358800 of the 360000
        // queries count.
        found += at.size() == 2;
      }
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * g.pols.count * 4);
}

void BM_PolTopoRebuild(benchmark::State& state) {
  Grid& g = const_cast<Grid&>(TheGrid());
  PolTopo<double, Pol> topo(g.pols, g.pts);
  for (auto _ : state) {
    topo.pntPols.Reset();
    topo.AllocPntPolI();
    // Index 45300 is the centre point (150, 150), which four quads share.
    benchmark::DoNotOptimize(topo.pntPols.items[g.pts.Count() / 2]->count);
  }
  state.SetItemsProcessed(state.iterations() * g.pols.count * 4);
}

void BM_VectorListsRebuild(benchmark::State& state) {
  const Grid& g = TheGrid();
  // Kept outside the loop: clear() leaves each vector its capacity, so later rounds refill memory
  // they already hold.
  std::vector<std::vector<PPI>> lists;
  for (auto _ : state) {
    for (auto& l : lists) l.clear();
    // Does the work in the first round only; after that the size already fits.
    lists.resize(size_t(g.pts.Count()));
    for (int p = 0; p < g.pols.count; ++p) {
      const DynamicArray<int>& l = g.pols.items[p]->points;
      for (int k = 0; k < l.count; ++k) lists[size_t(l.items[k])].push_back(PPI{p, k});
    }
    benchmark::DoNotOptimize(lists[lists.size() / 2].size());
  }
  state.SetItemsProcessed(state.iterations() * g.pols.count * 4);
}


BENCHMARK(BM_PolTopoRebuild)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_VectorListsRebuild)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PolTopoEdges)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EdgeTableEdges)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
