// The engraver's work per drag move on an n x n plate of unit quads: the relief of a 16-segment
// pattern repeated 4 times built over the plate (what every move rebuilds), beside the plate
// split alone and the same number of quads appended to a mesh directly.
// Items: plate quads.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "mesh/Polys.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/edit/EngraverPlates.h"

namespace engraver_build_bench {

constexpr int kPatternSegments = 16;
constexpr int kRepeats = 4;

// Quads (i, j) over points (i, 0, j), facing +Y.
void PlateMesh(Polys& m, int n) {
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.pnts.AddNewPoint(Vec3<double>(i, 0, j), (n + 1) * (n + 1));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int q[4] = {j * (n + 1) + i, (j + 1) * (n + 1) + i, (j + 1) * (n + 1) + i + 1, j * (n + 1) + i + 1};
      m.AddPol(q, 4, n * n);
    }
  m.topoPol.AllocPntPolI();
}

// A zigzag of 16 segments repeated 4 times along x in [0, 1], as the tool's frozen pattern is.
void Pattern(Polys& holder, Cur& cur) {
  const int n = kPatternSegments * kRepeats;
  int prev = -1;
  for (int k = 0; k <= n; ++k) {
    const double y = k == 0 || k == n ? 0 : (k % 2 ? 1.0 : 0.5);
    const int id = holder.pnts.AddNewPoint(Vec3<double>(double(k) / n, y, 0), n + 1);
    if (prev >= 0) cur.segs.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(holder.pnts, prev, id)), n);
    prev = id;
  }
}

void BM_EngraverRelief(benchmark::State& state) {
  const int n = int(state.range(0));
  meshfix::FaceStore store;
  Polys m(store);
  PlateMesh(m, n);
  int count = 0;
  st_PLATE* plates = allocPLATES(&count, m);
  Polys holder(store);
  Cur pattern(holder.pnts);
  Pattern(holder, pattern);
  int made = 0;
  for (auto _ : state) {
    Polys out(store);
    extrudePat1DwithPLATE(out, m, &plates[0], &pattern, 0.5, 1, 1);
    made = out.pols.count;
    benchmark::DoNotOptimize(made);
  }
  freePLATES(plates, &count);
  state.counters["polygons"] = double(made);
  state.SetItemsProcessed(state.iterations() * n * n);
}

void BM_EngraverPlates(benchmark::State& state) {
  const int n = int(state.range(0));
  meshfix::FaceStore store;
  Polys m(store);
  PlateMesh(m, n);
  for (auto _ : state) {
    int count = 0;
    st_PLATE* plates = allocPLATES(&count, m);
    benchmark::DoNotOptimize(plates);
    freePLATES(plates, &count);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}

// The relief's quad count appended straight to a mesh: the floor a build cannot go under.
void BM_EngraverDirectQuads(benchmark::State& state) {
  const int n = int(state.range(0));
  const int quads = (n + 1) * kPatternSegments * kRepeats;
  meshfix::FaceStore store;
  for (auto _ : state) {
    Polys out(store);
    for (int k = 0; k < 4; ++k) out.pnts.AddNewPoint(Vec3<double>(k & 1, 0, k >> 1), 4);
    const int q[4] = {0, 1, 3, 2};
    for (int k = 0; k < quads; ++k) out.AddPol(q, 4, 1024);
    benchmark::DoNotOptimize(out.pols.count);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}


BENCHMARK(BM_EngraverRelief)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngraverPlates)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngraverDirectQuads)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
