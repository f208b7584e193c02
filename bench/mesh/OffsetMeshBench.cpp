// The edge offset rebuilds on every handle drag: AllocFromEdges then Offset, timed together on a
// flat 100 x 100 grid of faces with a closed loop of 40 and of 400 picked edges, and on a strip
// of 1000 NURBS surfaces behind one face whose picked edge's cut runs across the whole strip.
// Compare each pair's median with the linear growth (x10 edges): the cut lists and the chunk
// lookups are searched linearly.

#include <benchmark/benchmark.h>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "mesh/Polys.h"
#include "mesh/offset/SMesh.h"
#include "bench/SMeshRun.h"
#include "tests/mesh/MeshFixtures.h"

namespace offset_mesh_bench {

using V3 = Vec3<double>;
constexpr int kGrid = 100;
constexpr double kTol = 1e-6;

void AddFace(Polys& m, std::initializer_list<int> ids) {
  auto* f = new FSurf(m.pnts);
  DynamicArray<int> l;
  for (int i : ids) l.Add(i, 4);
  f->AllocPolygon(l);
  f->elem = m.surfs.count;
  f->RefreshBoxRecur();
  m.surfs.AddOwned(f, 1024);
}

void BuildGrid(Polys& m) {
  for (int j = 0; j <= kGrid; ++j)
    for (int i = 0; i <= kGrid; ++i) m.pnts.AddNewPoint(V3(i, j, 0), 1 << 14);
  const int w = kGrid + 1;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) AddFace(m, {i + w * j, i + 1 + w * j, i + 1 + w * (j + 1), i + w * (j + 1)});
}

void Pick(Container<HndParam>& params, int surf, int edge, double v) {
  params.AddOwned(new HndParam(new ESurPick<double>(surf, 0, edge, -1, ESurPick<double>::UNSET), v), 64);
}

// The edges round a square block of side n faces starting at face (x0, y0).
void PickRing(Container<HndParam>& params, int x0, int y0, int n) {
  for (int i = 0; i < n; ++i) {
    Pick(params, x0 + i + kGrid * y0, 0, 0.25);                  // bottom
    Pick(params, x0 + n - 1 + kGrid * (y0 + i), 1, 0.25);        // right
    Pick(params, x0 + i + kGrid * (y0 + n - 1), 2, 0.25);        // top
    Pick(params, x0 + kGrid * (y0 + i), 3, 0.25);                // left
  }
}

template <class Build, class Picks>
void RunOffset(benchmark::State& state, Build build, Picks picks) {
  benchsmesh::RunSMeshEdit(state, build, [&](Container<HndParam>& params, const Polys&) { picks(params); },
                           [](SMesh& mesh, Polys& out) { mesh.Offset(out, 1, 1e-6, kTol); });
}

void BM_OffsetGridLoop(benchmark::State& state) {
  const int side = int(state.range(0)) / 4;
  // 40 edges: a 10 x 10 block inside; 400: the grid's own border.
  RunOffset(state, BuildGrid, [&](Container<HndParam>& p) { PickRing(p, side == kGrid ? 0 : 45, side == kGrid ? 0 : 45, side); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OffsetGridLoop)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A face, then n NURBS squares in a row facing the same way.
void BuildStrip(Polys& m, int n) {
  for (int i = 0; i <= n + 1; ++i) m.pnts.AddNewPoint(V3(i, 0, 0), 1 << 12);
  for (int i = 0; i <= n + 1; ++i) m.pnts.AddNewPoint(V3(i, 1, 0), 1 << 12);
  const int top = n + 2;
  AddFace(m, {0, 1, top + 1, top});
  for (int i = 1; i <= n; ++i) {
    DynamicGrid<int> g;
    if (!g.Alloc(2, 2)) return;
    g[0][0] = i, g[0][1] = i + 1, g[1][0] = top + i, g[1][1] = top + i + 1;
    auto* s = new NSurf(m.pnts);
    s->surf.object->AllocGrid(g, nullptr);
    s->surf.object->AllocEdg();
    s->elem = m.surfs.count;
    m.surfs.AddOwned(s, 1024);
  }
}

void BM_OffsetNurbsStrip(benchmark::State& state) {
  const int n = int(state.range(0));
  RunOffset(state, [&](Polys& m) { BuildStrip(m, n); }, [](Container<HndParam>& p) { Pick(p, 0, 0, 0.25); });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OffsetNurbsStrip)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
