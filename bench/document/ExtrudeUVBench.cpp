// A document object's extrusion of 10^4 quads sharing edges, with and without wall UVs (which map per base
// polygon), beside a plain copy of the same points and quads into new arrays: the floor any extrusion pays.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/QuadGrid.h"
#include "document/GObj.h"
#include "options/Options.h"
#include "tests/mesh/MeshFixtures.h"

namespace extrude_uv_bench {

void BuildQuadGrid(Polys& m, int n) {
  benchgrid::AddQuadGrid(m, int(std::lround(std::sqrt(double(n)))));
  m.uvMaps.AddEmptyMap("uv", m.pols.count);
}

void BM_GObjExtrudeUV(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool uv = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    meshfix::FaceStore store;
    auto* obj = new GObj(store);
    BuildQuadGrid(obj->polys, n);
    st_UV_OPTIONS opt{};
    opt.Active = uv ? 1 : 0;
    opt.RealWorld = 1;
    opt.SizeU = opt.SizeV = 1;
    state.ResumeTiming();
    obj->ExtrudeUV(nullptr, Vec3<double>(0, 0, 1), 0, 1e-6, &opt);
    state.PauseTiming();
    delete obj;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_CopyQuadsFloor(benchmark::State& state) {
  const int n = int(state.range(0));
  meshfix::FaceStore store;
  Polys src(store);
  BuildQuadGrid(src, n);
  for (auto _ : state) {
    state.PauseTiming();
    auto* out = new Polys(store);
    state.ResumeTiming();
    for (int i = 0; i < src.pnts.Count(); ++i) out->pnts.AddNewPoint(src.pnts.Pos(i), src.pnts.Count());
    for (int i = 0; i < src.pols.count; ++i) out->AddPol(src.pols.items[i]->points, src.pols.count);
    state.PauseTiming();
    delete out;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}


BENCHMARK(BM_GObjExtrudeUV)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyQuadsFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
