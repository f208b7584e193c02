// The boolean write of a drawing tool: a box subtracted (mode 2) from a layer volume of 10^4
// polygons through the whole road (boolean, topology, removal, write into the host's edit), beside
// the volume boolean called alone on the same inputs: the difference is what the road adds. The
// layer is read before timing in both; the host's edit is kept after it (layer_after: the polygons
// the layer then holds, which only the road changes).

#include <benchmark/benchmark.h>

#include <map>
#include <tuple>
#include <vector>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "bench/HostGridBox.h"
#include "memhost/Host.h"
#include "tests/mesh/BoxPolys.h"

namespace bool_road_bench {

using V3 = Vec3<double>;

// The cube [0, 10]^3 with each face split into side x side quads over shared points, facing out.
void AddGridBox(memhost::Host& host, int side) {
  benchgrid::AddHostGridBox(host, side, V3(0, 0, 0), V3(10, 10, 10), false);
}

constexpr int kSide = 41;  // 6 x 41^2 = 10 086 polygons
constexpr double kTol = 1e-6;

// Runs timed(target, writer) once per iteration on a fresh layer, with only that call timed.
template <class F>
void OnFreshLayer(benchmark::State& state, F timed) {
  const LwGlobalFunc old = globalm;
  globalm = &memhost::Host::Global;
  for (auto _ : state) {
    state.PauseTiming();
    {
      memhost::Host host;
      host.SetLayers(1, {1});
      AddGridBox(host, kSide);
      memhost::Edit* e = host.BeginEdit(0, false);
      {
        LwElements store;
        store.AddLwMesh(0, 0, 0, &e->op);
        GObj target(store);
        target.Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES);
        GObj writer(store);
        meshfix::AddCube(writer.polys, V3(4.3, 4.3, 9.5), V3(5.7, 5.7, 10.5));
        state.ResumeTiming();
        timed(target, writer);
        state.PauseTiming();
      }
      host.CommitEdit(e);
      state.counters["layer_after"] = double(host.LivePolygons(0).size());
    }
    state.ResumeTiming();
  }
  globalm = old;
  state.counters["polygons"] = 6.0 * kSide * kSide;
}

void BM_BoolRoadMode2(benchmark::State& state) {
  OnFreshLayer(state, [](GObj& target, GObj& writer) {
    writer.WriteLegacy(e_RTBOOL_SUB, false, 1.0, 0, &target, CSys<double>(), false, kTol, nullptr);
  });
}

void BM_BooleanRT_UVAlone(benchmark::State& state) {
  OnFreshLayer(state, [](GObj& target, GObj& writer) {
    Polys out(*target.store);
    DynamicArray<int> removed;
    target.volumes.BooleanRT_UV(out, &removed, writer.polys, nullptr, e_RTBOOL_SUB, kTol);
    benchmark::DoNotOptimize(out.pols.count);
  });
}


BENCHMARK(BM_BoolRoadMode2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BooleanRT_UVAlone)->Unit(benchmark::kMillisecond);

}  // namespace
