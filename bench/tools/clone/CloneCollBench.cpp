// Self collisions of cloned instances: each new box instance (collision box, ratio 1) tested
// against every kept one, first to last, beside the grid filter that tests only the kept ones in
// neighbouring cells. Grids of N copies, with gaps (nothing collides) or with every second copy
// overlapping the one before (half are dropped). The filter must keep the same copies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tools/clone/CollGrid.h"

namespace clone_coll_bench {

std::vector<ShpInst> Copies(int n, bool overlap) {
  std::vector<ShpInst> out;
  out.reserve(size_t(n));
  const int side = int(std::ceil(std::sqrt(double(n))));
  for (int i = 0; i < n; ++i) {
    const int cellI = overlap ? i / 2 : i;
    double x = 1.5 * (cellI % side), y = 1.5 * (cellI / side);
    if (overlap && i % 2 == 1) x += 0.3;
    CSys<double> f{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                   Vec3<double>(x, y, 0)};
    ShpInst s(f, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibType(2), "F", "box.s3d");
    s.collType = 2;
    out.push_back(s);
  }
  return out;
}

int Place(const std::vector<ShpInst>& all, bool grid) {
  Container<ShpInst> kept;
  CollGrid g;
  for (const ShpInst& s : all) {
    bool hit = false;
    if (grid)
      hit = g.Collides(s, kept);
    else
      for (int k = 0; k < kept.count && !hit; ++k) hit = s.CalcCollision(*kept.items[k]);
    if (!hit) kept.AddOwned(new ShpInst(s), int(all.size()));
  }
  return kept.count;
}

void BM_SelfCollisions(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool overlap = state.range(1) != 0, grid = state.range(2) != 0;
  const std::vector<ShpInst> all = Copies(n, overlap);
  const int want = overlap ? (n + 1) / 2 : n;
  for (auto _ : state) {
    const int kept = Place(all, grid);
    if (kept != want) {
      state.SkipWithError("a different set was kept");
      break;
    }
    benchmark::DoNotOptimize(kept);
  }
}


// Arguments: copies, overlapping (1) or with gaps (0), grid filter (1) or every kept one (0).
BENCHMARK(BM_SelfCollisions)
    ->Args({1000, 0, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 0})
    ->Args({1000, 1, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 0})
    ->Args({10000, 1, 1})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
