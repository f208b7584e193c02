// The curve handler's test against its rebuild: the host asks the test of every curve polygon on
// every redraw, so it must cost a small part of what rebuilding the polylines costs.
// 10^4 'CUR2' polygons of 4 to 64 control points, cubic, rational; 16 divisions.
#include <benchmark/benchmark.h>

#include <random>

#include "host/LwPol.h"
#include "nurbs/host/NurbCurveType2.h"
#include "options/Options.h"
#include "tests/support/FakePtypeAccess.h"

namespace nurb_curve_type_bench {

constexpr int kPolygons = 10000;

FakePtypeAccess& Curves() {
  // Built on the first call and kept for the whole run, so both benchmarks work on the same
  // polygons. The fixed seed makes the points repeat from run to run.
  static FakePtypeAccess* fake = [] {
    auto* f = new FakePtypeAccess();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-100, 100);
    for (int k = 0; k < kPolygons; ++k) {
      // The count cycles through 4 to 64, so it never falls below p + 1, the fewest control points
      // a cubic can have.
      const int m = 4 + k % 61, p = 3;
      FakePolygon& pol = f->pols.emplace_back();
      LWChunkString nurb, knot, wght;
      nurb.AddUInt(1);
      nurb.AddUInt(unsigned(m));
      knot.AddUInt(p);
      // Clamped knots: p + 1 zeros, then steps of one, then m - p repeated p + 1 times. For m = 5
      // and p = 3 the nine values are 0 0 0 0 1 2 2 2 2.
      for (int j = 0; j < m + p + 1; ++j) knot.AddDouble(j <= p ? 0 : (j >= m ? m - p : j - p));
      for (int j = 0; j < m; ++j) {
        pol.pts.push_back({pos(rng), pos(rng), pos(rng)});
        // Points 1, 4, 7 and so on weigh 0.75, which makes every curve rational, even one of four
        // points.
        wght.AddDouble(j % 3 == 1 ? 0.75 : 1.0);
      }
      pol.SetTag(NURB, nurb.Text());
      pol.SetTag(NKNT, knot.Text());
      pol.SetTag(NWGT, wght.Text());
    }
    return f;
  }();
  // Outside the static initializer, so the options are reset at each call and not only when the
  // polygons are built.
  options.ResetObj();  // 16 divisions
  return *fake;
}

void BM_NurbCurve_TstMesh(benchmark::State& state) {
  FakePtypeAccess& fake = Curves();
  void* inst = NurbCurve_Alloc(&fake.access);
  auto* curves = static_cast<st_NurbCurveInstance2*>(inst);
  // Every mesh is requested once before the timed loop, on the same instance the test is given, so
  // the first builds stay out of the measured time.
  for (int k = 0; k < kPolygons; ++k) curves->GetMesh(&fake.access, FakePtypeAccess::Handle(k));
  for (auto _ : state)
    for (int k = 0; k < kPolygons; ++k)
      benchmark::DoNotOptimize(NurbCurve_TstMesh(inst, FakePtypeAccess::Handle(k), &fake.access));
  NurbCurve_Free(inst);
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(BM_NurbCurve_TstMesh)->Unit(benchmark::kMillisecond);

void BM_NurbCurve_DrawMesh(benchmark::State& state) {
  FakePtypeAccess& fake = Curves();
  st_NurbCurveInstance2 inst;
  NurbsCurvePolygonDesc desc;
  size_t points = 0;
  for (auto _ : state)
    for (int k = 0; k < kPolygons; ++k) {
      inst.DrawMesh(desc.mesh, desc.checksum, &fake.access, FakePtypeAccess::Handle(k));
      points += size_t(desc.mesh.count);
    }
  state.SetItemsProcessed(state.iterations() * kPolygons);
  // The points were summed over all passes, so the divisor counts the passes too.
  state.counters["points/polygon"] = double(points) / double(state.iterations() * kPolygons);
}
BENCHMARK(BM_NurbCurve_DrawMesh)->Unit(benchmark::kMillisecond);

}  // namespace
