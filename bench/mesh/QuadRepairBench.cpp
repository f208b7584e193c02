// The quad store and the repair kernel at the sizes their callers meet: the merged-point test of
// the cap-hole build over a layer's points (a sort) beside the pairwise scan it replaces; the quad
// store's write, build end and output-to-input of a document object's rebuild; the quad grids
// of a 300 x 300 patch. Items: points, quads or polygons per second.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/QuadGrid.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "mesh/Polys.h"
#include "mesh/quad/QuadElem.h"
#include "mesh/repair/LegacyElements.h"
#include "mesh/repair/RepairPasses.h"

namespace quad_repair_bench {

std::vector<Vec3<double>> DistinctPoints(int n) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1000, 1000);
  std::vector<Vec3<double>> p(static_cast<size_t>(n));
  for (auto& v : p) v = Vec3<double>(u(rng), u(rng), u(rng));
  return p;
}

void BM_CheckMergePnt(benchmark::State& state) {
  std::vector<Vec3<double>> p = DistinctPoints(int(state.range(0)));
  elements.allocated = 1;
  elements.pntCount = int(p.size());
  elements.pntPos = p.data();
  bool any = false;
  for (auto _ : state) any |= checkMergePnt();
  benchmark::DoNotOptimize(any);
  elements = st_LEGACYELEMENTS{};
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckMergePnt)->Arg(1000)->Arg(10000)->Arg(200000);

// Every pair compared: what the merged-point test would cost without the sort.
void BM_PairwiseScan(benchmark::State& state) {
  std::vector<Vec3<double>> p = DistinctPoints(int(state.range(0)));
  bool any = false;
  for (auto _ : state) {
    bool found = false;
    for (size_t i = 0; i < p.size() && !found; ++i)
      for (size_t j = i + 1; j < p.size() && !found; ++j)
        found = p[i].x == p[j].x && p[i].y == p[j].y && p[i].z == p[j].z;
    any |= found;
  }
  benchmark::DoNotOptimize(any);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PairwiseScan)->Arg(1000)->Arg(10000);

// A side x side patch of quads over shared points, in the quad store's own mesh.
struct Patch {
  QuadElem store;
  Polys mesh{store};
  explicit Patch(int side) { benchgrid::AddQuadGrid(mesh, side); }
  void Unwritten() {
    for (int i = 0; i < mesh.pnts.Count(); ++i) {
      mesh.pnts.pnts.items[i].elemPntI = -1;
      mesh.pnts.pnts.items[i].state = kPntStateNew;
    }
  }
  void Write() {
    LwScene scene;
    LwWrap w(scene);
    Unwritten();
    store.BuildBegin(w);
    store.WritePolys(mesh.pols, mesh.uvMaps, nullptr);
  }
};

int Side(benchmark::State& state) { return int(state.range(0)); }

void BM_QuadElemWritePolys(benchmark::State& state) {
  Patch p(Side(state));
  LwScene scene;
  LwWrap w(scene);
  for (auto _ : state) {
    state.PauseTiming();
    p.Unwritten();
    state.ResumeTiming();
    p.store.BuildBegin(w);
    p.store.WritePolys(p.mesh.pols, p.mesh.uvMaps, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * p.mesh.pols.count);
}

void BM_QuadElemBuildEnd(benchmark::State& state) {
  Patch p(Side(state));
  for (auto _ : state) {
    state.PauseTiming();
    p.Write();
    state.ResumeTiming();
    p.store.BuildEnd();
  }
  state.SetItemsProcessed(state.iterations() * p.mesh.pols.count);
}

void BM_QuadElemOutToIn(benchmark::State& state) {
  Patch p(Side(state));
  for (auto _ : state) {
    state.PauseTiming();
    p.store.ResetIn();
    p.Write();
    p.store.BuildEnd();
    state.ResumeTiming();
    p.store.QuadElemOutToIn();
  }
  state.SetItemsProcessed(state.iterations() * p.mesh.pols.count);
}

// 100 x 100 = 10^4 quads and 317 x 317 (about 10^5).
BENCHMARK(BM_QuadElemWritePolys)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadElemBuildEnd)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadElemOutToIn)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

void BM_CalculateQuadGrids(benchmark::State& state) {
  Patch p(Side(state));
  p.mesh.topoPol.AllocPntPolI();
  size_t cells = 0;
  for (auto _ : state) {
    DynamicArray<int> quads;
    Container<DynamicGrid<int>> polygonGrids, pointGrids;
    p.mesh.CalculateQuadGrids(quads, polygonGrids, pointGrids);
    cells += size_t(polygonGrids.count);
  }
  benchmark::DoNotOptimize(cells);
  state.SetItemsProcessed(state.iterations() * p.mesh.pols.count);
}
BENCHMARK(BM_CalculateQuadGrids)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
