// Extrusion of a grid of quads with real-world UVs on its walls (document objects extrude at every
// rebuild), beside the offset copy alone that every extrusion starts with; and surface reduction of
// a grid of coplanar, selected face surfaces into one face. Items: quads or surfaces.

#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/surfaces/FSurf.h"
#include "mesh/Polys.h"
#include "bench/QuadGrid.h"
#include "options/Options.h"
#include "tests/mesh/MeshFixtures.h"

namespace extrude_bench {

// About n quads in a square grid, with one UV map.
void BuildQuads(Polys& m, int n) {
  // The side is the rounded root of n: 1000 gives 31.6, so 32 and 1024 quads; 100000 gives 316 and
  // 99856 quads.
  benchgrid::AddQuadGrid(m, int(std::lround(std::sqrt(double(n)))));
  // Added after the grid, because the size passed is the final polygon count.
  m.uvMaps.AddEmptyMap("uv", m.pols.count);
}

// Every iteration extrudes a freshly built mesh, since the last one has already been changed;
// building and deleting it happen with the timer paused.
void BM_ExtrudePolysUV(benchmark::State& state) {
  const int n = int(state.range(0));
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    meshfix::FaceStore store;
    auto* m = new Polys(store);
    BuildQuads(*m, n);
    st_UV_OPTIONS uv{};
    uv.Active = uv.RealWorld = 1;
    uv.SizeU = uv.SizeV = 1;
    VectorArray<Vec3<double>, double> up;
    // One unit vector along z for each point, in point order.
    for (int i = 0; i < m->pnts.Count(); ++i) up.Add(Vec3<double>(0, 0, 1), m->pnts.Count());
    state.ResumeTiming();
    m->ExtrudePolysUV(nullptr, nullptr, 1, nullptr, &up, false, &uv, 0);
    state.PauseTiming();
    // Read before the mesh is deleted; the counter is set from it after the loop.
    made = m->pols.count;
    delete m;
    // The timer has to be running again when the loop takes its next step, so each pause is
    // matched by a resume.
    state.ResumeTiming();
  }
  state.counters["polygons"] = made;
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_OffsetPolysUV(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    meshfix::FaceStore store;
    auto* m = new Polys(store);
    BuildQuads(*m, n);
    // Called while the timer is paused, so the cost of the point lists stays out of the offset
    // time.
    m->topoPol.AllocPntPolI();
    VectorArray<Vec3<double>, double> up;
    for (int i = 0; i < m->pnts.Count(); ++i) up.Add(Vec3<double>(0, 0, 1), m->pnts.Count());
    DynamicArray<int> caps;
    state.ResumeTiming();
    m->OffsetPolysUV(caps, nullptr, 1, up);
    state.PauseTiming();
    // The mesh was built on store, so it goes first, while store is still in scope.
    delete m;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReduceNurbs(benchmark::State& state) {
  const int n = int(state.range(0));
  const int side = int(std::lround(std::sqrt(double(n))));
  // Points per row, one more than the quads per row.
  const int w = side + 1;
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    meshfix::FaceStore store;
    // One flag per face, matching the elem numbers 0 to side * side - 1 handed out below.
    store.selected.assign(side * side, true);
    auto* m = new Polys(store);
    auto* out = new Polys(store);
    for (int y = 0; y <= side; ++y)
      for (int x = 0; x <= side; ++x) m->pnts.AddNewPoint(Vec3<double>(x, y, 0), w * w);
    DynamicArray<int> list;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // Lower left point of the face. With side 32, w is 33, so x = 1, y = 1 gives a = 34 and
        // the loop 34, 35, 68, 67, counterclockwise seen from +z.
        const int a = x + y * w;
        DynamicArray<int> ids;
        for (int id : {a, a + 1, a + 1 + w, a + w}) ids.Add(id, 4);
        FSurf* f = new FSurf(m->pnts);
        f->AllocPolygon(ids);
        // The count before adding is the index the surface is about to get, so elem, the entry in
        // list and the position in surfs agree.
        f->elem = m->surfs.count;
        f->RefreshBoxRecur();
        list.Add(m->surfs.count, side * side);
        m->surfs.AddOwned(static_cast<Surf*>(f), side * side);
      }
    // Both calls come after the last surface is in and before the timer resumes, so only the
    // reduction is timed.
    m->topoSurf.AllocPntSurfI();
    m->topoSurf.AllocEdges();
    DynamicArray<int> replaced;
    state.ResumeTiming();
    m->ReduceNurbs(*out, replaced, list, DynamicArray<bool>(), true, true, 0.01, 1e-6);
    state.PauseTiming();
    // An empty result reports 0 instead of reading a first surface that is not there.
    made = out->surfs.count > 0 ? out->surfs.items[0]->EdgCount(0) : 0;
    delete out;
    delete m;
    state.ResumeTiming();
  }
  state.counters["outline_edges"] = made;
  state.SetItemsProcessed(state.iterations() * n);
}


BENCHMARK(BM_ExtrudePolysUV)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetPolysUV)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceNurbs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
