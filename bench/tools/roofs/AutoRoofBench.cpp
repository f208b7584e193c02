// "Auto Roof" over a closed curve with thousands of irregular corners: the floor outline, its
// reduction and grouping, the slope solver and the mesh it writes, CPU time per roof.

#include <benchmark/benchmark.h>

#include <cmath>

#include "document/GObj.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/roofs/RoofCorpus.h"
#include "tools/roofs/AutoRoofObj.h"

namespace auto_roof_bench {

void BM_AutoRoofIrregular(benchmark::State& state) {
  const int n = int(state.range(0));
  // A seeded star with random radii and angles, about 120 m across, in the ground plane.
  const RoofFootprint fp = RoofStar(uint64_t(n), n);
  meshfix::FaceStore store;
  GObj source(store);
  VectorArray<Vec3<double>, double> pts;
  for (auto const& p : fp.pts) pts.Add(Vec3<double>(30 * p.x, 0, -30 * p.y), n);
  source.curs.AddPolyLine(pts, true, -1, n);
  CSys<double> ground;
  ground.AllocPAxisLeft(1);
  bool ok = true;
  int faces = 0;
  for (auto _ : state) {
    AutoRoofObj roof(store);
    ok = roof.AllocAutoRoof(source, M_PI / 4, 1 << 24, 0.05, 1e-6, ground) && ok;
    faces = roof.polys.pols.count;
    benchmark::DoNotOptimize(faces);
  }
  state.SetLabel(ok ? "" : "FAILED");
  state.counters["corners"] = n;
  state.counters["faces"] = faces;
}


BENCHMARK(BM_AutoRoofIrregular)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
