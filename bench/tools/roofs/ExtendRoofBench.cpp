// The extended roof's build, which every panel change reruns: a hipped roof laid as a grid of
// side x side quads (a pyramid of slope 1 over the grid, +Y up), its sloped quads ("taken": all but
// a few twisted ones along the hips) thickened and overhung, with and without the merge of
// coplanar neighbours at the end. Time per build (side 32: 1 024 quads, side 100: 10 000). Without
// the merge the growth is about linear; the merge grows each face's group one neighbour at a time
// and grows about quadratically.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "cells/GCell.h"
#include "document/GObj.h"
#include "plugin/RegisterAllCells.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/roofs/ExtendRoofObj.h"

namespace extend_roof_bench {

// The pyramid's faces as quads over shared points, each facing up.
void HippedGrid(Polys& m, int side) {
  const int n = side + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int rise = std::min(std::min(x, z), std::min(side - x, side - z));
      m.pnts.AddNewPoint(Vec3<double>(x, rise, z), n * n);
    }
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      const int a = x + z * n;
      const int ids[4] = {a, a + n, a + n + 1, a + 1};
      m.AddPol(ids, 4, side * side);
    }
}

void BM_ExtendRoof(benchmark::State& state) {
  StartupProgramTables();
  StartupGCellTable();
  {
    const int side = int(state.range(0));
    const bool reduce = state.range(1) != 0;
    meshfix::FaceStore store;
    GObj source(store);
    HippedGrid(source.polys, side);
    ExtendRoofObj roof(store);
    CSys<double> ground;
    ground.AllocPAxisLeft(1);
    int taken = 0, built = 0;
    for (auto _ : state) {
      roof.ResetGeom();
      DynamicArray<int> list;
      roof.AllocExtendRoof(list, source, 0.5, 0.1, reduce, ground);
      taken = list.count;
      built = roof.polys.pols.count;
      benchmark::DoNotOptimize(built);
    }
    state.counters["quads"] = double(side) * side;
    state.counters["taken"] = taken;
    state.counters["polygons"] = built;
  }
  ShutdownGCellTable();
  ShutdownCellTables();
}


BENCHMARK(BM_ExtendRoof)
    ->ArgNames({"side", "reduce"})
    ->Args({32, 0})
    ->Args({100, 0})
    ->Args({32, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
