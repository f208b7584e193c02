// Hole bridging of an outline with 10, 100, 1000 and 5000 square holes on a grid.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/IhToLwPolFnc.h"
#include "geometry/Points.h"

namespace {

using Pol2 = Polygon2D<Points<double>, double>;

void BM_IhToLwPolFnc(benchmark::State& st) {
  int holes = int(st.range(0));
  int side = int(std::ceil(std::sqrt(double(holes))));
  Points<double> pts;
  DynamicArray<int> outlineIds;
  double size = 10.0 * side + 10;
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(size, 0, 0), Vec3<double>(size, size, 0),
                         Vec3<double>(0, size, 0)})
    outlineIds.Add(pts.AddNewPoint(p, 4096), 4);
  Pol2 outline(pts, outlineIds, true, true, false, nullptr, false);
  std::vector<std::unique_ptr<DynamicArray<int>>> ids;
  Container<Pol2> hs;
  for (int h = 0; h < holes; ++h) {
    double x = 10 + 10.0 * (h % side), y = 10 + 10.0 * (h / side);
    auto l = std::make_unique<DynamicArray<int>>();
    for (Vec3<double> p : {Vec3<double>(x, y, 0), Vec3<double>(x, y + 4, 0), Vec3<double>(x + 4, y + 4, 0),
                           Vec3<double>(x + 4, y, 0)})
      l->Add(pts.AddNewPoint(p, 4096), 4);
    hs.AddOwned(new Pol2(pts, *l, false, true, true, &outline.cs, outline.isAcw), 64);
    ids.push_back(std::move(l));
  }
  Pol2DIHWrap<double, Points<double>> wrap{&pts, &outline, &hs, Vec3<double>(0, 0, 1)};
  DynamicArray<HConnect<double>> con;
  DynamicArray<int> out;
  bool ok = true;
  for (auto _ : st) {
    out.count = 0;
    ok &= IhToLwPolFnc(out, con, wrap, 1e-10);
    benchmark::DoNotOptimize(out.items);
  }
  if (!ok) st.SkipWithError("a hole found no bridge");
  // The loop's ids folded, so that runs before and after a change can be compared.
  uint32_t hash = 2166136261u;
  for (int k = 0; k < out.count; ++k) hash = (hash ^ uint32_t(out.items[k])) * 16777619u;
  st.counters["loop_hash"] = double(hash);
  st.SetItemsProcessed(st.iterations() * holes);
}

}  // namespace

BENCHMARK(BM_IhToLwPolFnc)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
