// Freezing a model of NURBS faces into polygons: 100 x 100 bicubic faces on one shared store,
// neighbours sharing their edge points through one surface topology, frozen face by face with a
// shared edge-point table (polygons per second). Beside it the same faces' iso grids evaluated
// alone at the same division (EvalIsoPntsNorms, positions only as Freeze takes them), counted
// as the quads those grids hold: the ratio is what the edge sharing and the polygons cost.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/VectorArray.h"
#include "mesh/Pol.h"
#include "mesh/SurfTopo.h"

namespace freeze_bench {

constexpr int kFaces = 100;  // per side
constexpr int kDiv = 2;

// Face (a, b) spans control points [3a, 3a + 3] x [3b, 3b + 3] of one wavy lattice, so faces
// meeting at an edge run over the same point ids there.
struct Model {
  Points<double> pts;
  Container<Surf> surfs;
  SurfTopoD topo{surfs, pts};
  int stored = 0;

  Model() {
    const int n = 3 * kFaces + 1;
    DynamicGrid<int> lattice;
    if (!lattice.Alloc(n, n)) return;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        lattice[i][j] = pts.AddNewPoint(Vec3<double>(i, j, std::sin(0.3 * i) * std::cos(0.2 * j)), n * n);
    DynamicGrid<int> ids;
    if (!ids.Alloc(4, 4)) return;
    for (int a = 0; a < kFaces; ++a)
      for (int b = 0; b < kFaces; ++b) {
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) ids[i][j] = lattice[3 * a + i][3 * b + j];
        auto* f = new NSurf(pts);
        f->surf.object->AllocGrid(ids, nullptr);
        f->surf.object->AllocEdg();
        surfs.AddOwned(static_cast<Surf*>(f), kFaces * kFaces);
      }
    topo.AllocPntSurfI();
    topo.AllocEdges();
    stored = pts.Count();
  }
};

Model& SharedModel() {
  static Model m;
  return m;
}

void BM_FreezeSharedEdges(benchmark::State& state) {
  Model& m = SharedModel();
  int64_t pols = 0, made = 0;
  for (auto _ : state) {
    Container<Pol> out;
    Container<DynamicArray<int>> edgePnts;
    for (int k = 0; k < m.surfs.count; ++k) m.surfs.items[k]->Freeze(out, m.pts, edgePnts, m.topo, kDiv);
    pols += out.count;
    state.PauseTiming();
    made = m.pts.Count() - m.stored;
    out.Reset();
    m.pts.pnts.count = m.stored;  // the next pass makes its points again
    state.ResumeTiming();
  }
  state.SetItemsProcessed(pols);
  state.counters["newPoints"] = double(made);
}
BENCHMARK(BM_FreezeSharedEdges)->Unit(benchmark::kMillisecond);

void BM_EvalIsoPntsAlone(benchmark::State& state) {
  Model& m = SharedModel();
  VectorArray<Vec3<double>, double> p;
  int64_t quads = 0;
  for (auto _ : state)
    for (int k = 0; k < m.surfs.count; ++k) {
      const Vec2<int> c =
          static_cast<NSurf const&>(*m.surfs.items[k]).surf.object->EvalIsoPntsNorms(p, nullptr, kDiv, false);
      benchmark::DoNotOptimize(p.items);
      quads += int64_t(c.x - 1) * (c.y - 1);
    }
  state.SetItemsProcessed(quads);
}
BENCHMARK(BM_EvalIsoPntsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
