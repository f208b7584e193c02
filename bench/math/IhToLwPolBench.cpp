// Hole bridging of an outline with 10, 100, 1000 and 5000 square holes on a grid, of a row of
// 100, 333 and 1000 window holes in a thin triangle whose frame runs along its long edge (a wall
// face that openings were cut into), and of the triangulation fixture's islands with holes (the
// bridging share of their triangulation).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/TriangulationCases.h"

#include "geometry/IhToLwPolFnc.h"
#include "geometry/Points.h"

namespace ih_to_lw_pol_bench {

using Pol2 = Polygon2D<Points<double>, double>;

// Bridges the island once per iteration; the loop's ids folded into loop_hash, so that runs
// before and after a change can be compared.
void TimeBridging(benchmark::State& st, Pol2DIHWrap<double, Points<double>>& wrap, double tol = 1e-10) {
  DynamicArray<HConnect<double>> con;
  DynamicArray<int> out;
  bool ok = true;
  for (auto _ : st) {
    out.count = 0;
    ok &= IhToLwPolFnc(out, con, wrap, tol);
    benchmark::DoNotOptimize(out.items);
  }
  if (!ok) st.SkipWithError("a hole found no bridge");
  uint32_t hash = 2166136261u;
  for (int k = 0; k < out.count; ++k) hash = (hash ^ uint32_t(out.items[k])) * 16777619u;
  st.counters["loop_hash"] = double(hash);
}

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
  TimeBridging(st, wrap);
  st.SetItemsProcessed(st.iterations() * holes);
}

void BM_IhToLwPolRow(benchmark::State& st) {
  const int holes = int(st.range(0));
  const double w = 6.0 * holes;
  Points<double> pts;
  DynamicArray<int> outlineIds;
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(w, 3, 0), Vec3<double>(0, 3, 0)})
    outlineIds.Add(pts.AddNewPoint(p, 4096), 4);
  Pol2 outline(pts, outlineIds, true, true, false, nullptr, false);
  std::vector<std::unique_ptr<DynamicArray<int>>> ids;
  Container<Pol2> hs;
  for (int h = 0; h < holes; ++h) {
    const double x = 2.0 * h + 0.5;
    auto l = std::make_unique<DynamicArray<int>>();
    for (Vec3<double> p : {Vec3<double>(x, 1, 0), Vec3<double>(x, 2, 0), Vec3<double>(x + 1, 2, 0), Vec3<double>(x + 1, 1, 0)})
      l->Add(pts.AddNewPoint(p, 4096), 4);
    hs.AddOwned(new Pol2(pts, *l, false, true, true, &outline.cs, outline.isAcw), 64);
    ids.push_back(std::move(l));
  }
  Pol2DIHWrap<double, Points<double>> wrap{&pts, &outline, &hs, Vec3<double>(0, 0, 1)};
  // The tolerance of the openings' booleans.
  TimeBridging(st, wrap, 1e-7);
  st.SetItemsProcessed(st.iterations() * holes);
}

void BM_IhToLwPolCase(benchmark::State& st, const std::string& name) {
  const auto found = tricases::All().find(name);
  if (found == tricases::All().end() || found->second.size() < 2) {
    st.SkipWithError("fixture case not found");
    return;
  }
  Points<double> pts;
  std::vector<std::unique_ptr<DynamicArray<int>>> ids;
  for (const auto& l : found->second) {
    ids.push_back(std::make_unique<DynamicArray<int>>());
    for (const Vec2<double>& p : l) ids.back()->Add(pts.AddNewPoint(Vec3<double>(p.x, p.y, 0), 4096), 4096);
  }
  // Planar forms as a mesh polygon makes them: holes in the outline's frame.
  Pol2 outline(pts, *ids[0], true, true, false, nullptr, false);
  Container<Pol2> hs;
  for (size_t k = 1; k < ids.size(); ++k)
    hs.AddOwned(new Pol2(pts, *ids[k], false, true, false, &outline.cs, outline.isAcw), 64);
  Pol2DIHWrap<double, Points<double>> wrap{&pts, &outline, &hs, outline.cs.K};
  TimeBridging(st, wrap);
}

const bool kCasesRegistered = [] {
  for (const char* c : {"gon1000_hole200", "gon10000_hole2000", "gon1000_holes97", "gon1000_holes384",
                        "gon4000_holes1649"})
    benchmark::RegisterBenchmark((std::string("BM_IhToLwPolCase/") + c).c_str(), BM_IhToLwPolCase, std::string(c))
        ->Unit(benchmark::kMicrosecond);
  return true;
}();


BENCHMARK(BM_IhToLwPolFnc)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IhToLwPolRow)->Arg(100)->Arg(333)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
