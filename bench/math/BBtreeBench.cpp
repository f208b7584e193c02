// BBtree build and box queries beside the brute-force scan a caller would otherwise write.

#include <benchmark/benchmark.h>

#include <random>

#include "math/BBtree.h"
#include "mesh/Pol.h"

namespace b_btree_bench {

// n small polygon boxes scattered in a 1000 x 1000 x 100 block.
void FillPols(Container<Pol>& pols, int n) {
  // The fixed seed gives the build and both query benchmarks the same boxes for a given n, so
  // their times can be set side by side.
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(0, 1);
  if (!pols.ReAllocMem(n)) return;
  for (int k = 0; k < n; ++k) {
    Pol& p = pols.AddEmptyM(n);
    // e is half the box size, so a box reaches up to 2 either side of c and is at most 4 wide on
    // each axis.
    Vec3<double> c(1000 * u(rng), 1000 * u(rng), 100 * u(rng)), e(2 * u(rng), 2 * u(rng), 2 * u(rng));
    p.box.Set2Pnt(c - e, c + e);
  }
}

// Each box is a 10 x 10 x 10 cube whose low corner lies in the block the polygons fill.
struct Queries {
  BBox<double> boxes[256];
  Queries() {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(0, 1);
    for (auto& b : boxes) {
      Vec3<double> c(1000 * u(rng), 1000 * u(rng), 100 * u(rng));
      b.Set2Pnt(c, c + Vec3<double>(10, 10, 10));
    }
  }
};

void BM_BBtreeBuild(benchmark::State& st) {
  Container<Pol> pols;
  FillPols(pols, int(st.range(0)));
  for (auto _ : st) {
    BBtree<Pol> t(pols);
    // Reading a result of the build keeps the compiler from dropping it as unused.
    benchmark::DoNotOptimize(t.children.count);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_BBtreeBoxQuery(benchmark::State& st) {
  Container<Pol> pols;
  FillPols(pols, int(st.range(0)));
  // Built once before the loop, so only the queries are timed.
  BBtree<Pol> t(pols);
  Queries q;
  DynamicArray<int> out;
  for (auto _ : st) {
    for (const auto& b : q.boxes) {
      // Without this, each query's hits would pile up behind those of the last one.
      out.count = 0;
      t.CalculateOverlapedBBox(out, b, 0.1);
      benchmark::DoNotOptimize(out.count);
    }
  }
  // 256 is the length of Queries::boxes; change both together, here and in the brute-force
  // benchmark.
  st.SetItemsProcessed(st.iterations() * 256);
}

void BM_BruteForceBoxQuery(benchmark::State& st) {
  Container<Pol> pols;
  FillPols(pols, int(st.range(0)));
  Queries q;
  DynamicArray<int> out;
  for (auto _ : st) {
    for (const auto& b : q.boxes) {
      out.count = 0;
      // At 200000 polygons one iteration makes 256 x 200000 = 51.2 million box tests, with the
      // same 0.1 tolerance as the tree query.
      for (int k = 0; k < pols.count; ++k)
        if (pols.items[k]->box.IsBoxOverlap(b, 0.1)) out.Add(k, 16);
      benchmark::DoNotOptimize(out.count);
    }
  }
  st.SetItemsProcessed(st.iterations() * 256);
}


BENCHMARK(BM_BBtreeBuild)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BBtreeBoxQuery)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceBoxQuery)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
