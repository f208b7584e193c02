// Whole-mesh join of a grid of quads that each hold their own four points (jittered within the
// tolerance, every tenth quad doubled): pairs from the polygon box tree, as Join runs, beside the
// same join comparing every pair of polygons. Items: polygons joined.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "mesh/Polys.h"
#include "tests/mesh/MeshFixtures.h"

namespace join_bench {

constexpr double kTol = 1e-3;

void BuildGrid(Polys& m, int nPols) {
  const int side = int(std::ceil(std::sqrt(double(nPols))));
  std::mt19937 g(1);
  std::uniform_real_distribution<double> jit(-kTol / 4, kTol / 4);
  int made = 0;
  for (int y = 0; y < side && made < nPols; ++y)
    for (int x = 0; x < side && made < nPols; ++x) {
      const int copies = (x + y * side) % 10 == 0 ? 2 : 1;
      for (int c = 0; c < copies && made < nPols; ++c, ++made) {
        int ids[4];
        const double px[4] = {0, 1, 1, 0}, py[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
          ids[k] = m.pnts.AddNewPoint(Vec3<double>(x + px[k] + jit(g), y + py[k] + jit(g), 0), 4 * nPols);
        m.AddPol(ids, 4, nPols);
      }
    }
}

void RunJoin(benchmark::State& state, bool boxTree) {
  const int n = int(state.range(0));
  int left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    meshfix::FaceStore store;
    auto* m = new Polys(store);
    BuildGrid(*m, n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m->Join(kTol, boxTree));
    state.PauseTiming();
    left = m->pols.count;
    delete m;
    state.ResumeTiming();
  }
  state.counters["polygons_left"] = left;
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_JoinBoxTree(benchmark::State& state) { RunJoin(state, true); }
void BM_JoinAllPairs(benchmark::State& state) { RunJoin(state, false); }


BENCHMARK(BM_JoinBoxTree)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinAllPairs)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
