// The surface handler's test against its rebuild: the host asks the test of every surface polygon
// on every redraw, so it must cost a small part of tessellating the surfaces again.
// 2000 'WSUR' polygons: bicubic grids of 4 x 4 to 7 x 7 control points, every tenth rational;
// 16 divisions.
#include <benchmark/benchmark.h>

#include <random>

#include "host/LwPol.h"
#include "nurbs/host/NurbSurfaceType.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tests/support/FakePtypeAccess.h"

namespace nurb_surface_type_bench {

constexpr int kPolygons = 2000;

// Appends the degree and then n + p + 1 clamped knots, so two calls on one string put the U and V
// directions one after the other. For n = 6 and p = 3 the knots are 0 0 0 0 1 2 3 3 3 3.
void AddClampedKnots(LWChunkString& knot, int n, int p) {
  knot.AddUInt(unsigned(p));
  for (int j = 0; j < n + p + 1; ++j) knot.AddDouble(j <= p ? 0 : (j >= n ? n - p : j - p));
}

FakePtypeAccess& Surfaces() {
  static FakePtypeAccess* fake = [] {
    auto* f = new FakePtypeAccess();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> bump(-1, 1);
    for (int k = 0; k < kPolygons; ++k) {
      // nU changes with each polygon and nV after every four, so 16 polygons in a row cover all
      // size pairs. Polygon 7 gets nU = 7 and nV = 5.
      const int nU = 4 + k % 4, nV = 4 + (k / 4) % 4;
      FakePolygon& pol = f->pols.emplace_back();
      LWChunkString nurb, knot, wght, chck;
      nurb.AddUInt(0);
      nurb.AddUInt(unsigned(nU));
      nurb.AddUInt(unsigned(nV));
      AddClampedKnots(knot, nU, 3);
      AddClampedKnots(knot, nV, 3);
      // Points and weights are added in the same order, v fastest, so control point (u, v) and its
      // weight both have index u * nV + v.
      for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
          pol.pts.push_back({float(u), float(v), bump(rng)});
          // Polygons 0, 10, 20 and so on get 0.8 where u + v divides by three; all other weights
          // are 1.
          wght.AddDouble(k % 10 == 0 && (u + v) % 3 == 0 ? 0.8 : 1.0);
        }
      chck.AddUInt(unsigned(nU * nV));
      pol.SetTag(NURB, nurb.Text());
      pol.SetTag(NKNT, knot.Text());
      pol.SetTag(NWGT, wght.Text());
      pol.SetTag(CHCK, chck.Text());
    }
    return f;
  }();
  // 16 divisions, and no options files read in the timed loop.
  options.ResetObj();
  // Set at each call, since both benchmarks clear the flag when they finish.
  Opt::SetLoaded(true);
  return *fake;
}

void BM_NurbSurface_TstMesh(benchmark::State& state) {
  FakePtypeAccess& fake = Surfaces();
  void* inst = NurbSurface_Alloc(&fake.access);
  auto* surfaces = static_cast<st_NurbSurfaceInstance*>(inst);
  // Requests each mesh once before timing, so the loop does not pay for first builds.
  for (int k = 0; k < kPolygons; ++k) surfaces->GetMesh(&fake.access, FakePtypeAccess::Handle(k));
  for (auto _ : state)
    for (int k = 0; k < kPolygons; ++k)
      benchmark::DoNotOptimize(NurbSurface_TstMesh(inst, FakePtypeAccess::Handle(k), &fake.access));
  NurbSurface_Free(inst);
  Opt::SetLoaded(false);
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(BM_NurbSurface_TstMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NurbSurface_AllocMesh(benchmark::State& state) {
  FakePtypeAccess& fake = Surfaces();
  size_t quads = 0;
  for (auto _ : state)
    for (int k = 0; k < kPolygons; ++k) {
      // A new result and a zero checksum for each polygon: nothing carries over from the one
      // before, and setting up and releasing the result counts in the time.
      NurbsFreeze<float> freeze;
      uint32_t checksum = 0;
      st_NurbSurfaceInstance::AllocMesh(freeze, checksum, &fake.access, FakePtypeAccess::Handle(k));
      // Four entries of polPnts make one quad.
      quads += size_t(freeze.polPnts.count / 4);
    }
  Opt::SetLoaded(false);
  state.SetItemsProcessed(state.iterations() * kPolygons);
  state.counters["quads/polygon"] = double(quads) / double(state.iterations() * kPolygons);
}
BENCHMARK(BM_NurbSurface_AllocMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
