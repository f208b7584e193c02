// The primitive generators with UVs: a polygon sphere of 64 sides per quarter turn and a round
// pipe of 8 sides along a 1000-point rail with rounded corners, each beside writing the same
// polygons into the stand-in host, the cost every build adds anyway.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cells/EnumCells.h"
#include "document/PipePrim.h"
#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "options/Options.h"

namespace prim_obj_bench {

template <class E>
struct En : E {
  explicit En(int v) { this->value = v; }
};

st_UV_OPTIONS UvOn() {
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  return uv;
}

void MakeSphere(_PrimObj& o) {
  st_UV_OPTIONS uv = UvOn();
  o.AllocSphere(En<ec_PolysType>(0), En<ec_TCirMode>(0), 1, nullptr, 0, 64, 0, "uv", uv);
}

// A zigzag of 1000 points whose 998 corners are rounded by 0.2.
void MakePipe(_PrimObj& o) {
  VectorArray<Vec3<double>, double> rail;
  DynamicArray<double> radii;
  for (int i = 0; i < 1000; ++i) {
    rail.Add(Vec3<double>(i, (i % 2) * 1.5, 0), 1000);
    radii.Add(0.2, 1000);
  }
  st_UV_OPTIONS uv = UvOn();
  o.AllocPipe(En<ec_PolysType>(0), En<ec_PipeShape>(1), 0.3, 8, En<ec_PipePrim>(2), 4, rail, radii,
              Vec3<double>(0, 0, 0), false, 0, "uv", uv, 1e-6);
}

// A fresh object filled by the generator at every build, as the tools do.
void Generate(benchmark::State& state, void (*make)(_PrimObj&)) {
  LwElements store;
  int pols = 0;
  for (auto _ : state) {
    _PrimObj o(store);
    make(o);
    pols = o.polys.pols.count;
    benchmark::DoNotOptimize(o.polys.uvMaps.items);
  }
  state.SetItemsProcessed(state.iterations() * pols);
}

void BM_PrimSpherePolysUV(benchmark::State& state) { Generate(state, &MakeSphere); }
void BM_PrimPipeRoundUV(benchmark::State& state) { Generate(state, &MakePipe); }

// The generated polygons written as new elements into a fresh edit of the stand-in host.
void WriteIntoHost(benchmark::State& state, void (*make)(_PrimObj&)) {
  const LwGlobalFunc old = globalm;
  memhost::Host host;
  globalm = &memhost::Host::Global;
  host.SetLayers(1, {1});
  LwElements source;
  _PrimObj o(source);
  make(o);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < o.polys.pnts.Count(); ++i) {
      o.polys.pnts.pnts.items[i].elemPntI = -1;
      o.polys.pnts.pnts.items[i].state = kPntStateNew;
    }
    memhost::Edit* edit = host.BeginEdit(0, false);
    auto store = std::make_unique<LwElements>();
    store->AddLwMesh(0, 0, 0, &edit->op);
    state.ResumeTiming();
    store->WritePolys(o.polys.pols, o.polys.uvMaps, nullptr);
    state.PauseTiming();
    store.reset();
    host.RevertEdit(edit);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * o.polys.pols.count);
  globalm = old;
}

void BM_WriteSpherePolysUV(benchmark::State& state) { WriteIntoHost(state, &MakeSphere); }
void BM_WritePipePolysUV(benchmark::State& state) { WriteIntoHost(state, &MakePipe); }


BENCHMARK(BM_PrimSpherePolysUV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSpherePolysUV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimPipeRoundUV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePipePolysUV)->Unit(benchmark::kMillisecond);

}  // namespace
