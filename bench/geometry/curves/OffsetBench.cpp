// Offsets of closed regular polygons of 100 and 1000 line segments by 0.5: inwards every corner
// breaks the chain and the chunks are trimmed back at their crossings and joined; outwards the
// corners are bridged and folded, with no trimming cut. Polygons per second; the counters give
// the chunks and pieces that result.

#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/OffsetSegCS.h"

namespace offset_bench {

using V = Vec3<double>;

void BM_OffsetPolygon(benchmark::State& st) {
  const int n = int(st.range(0));
  const e_Orient orient = e_Orient(st.range(1));  // 1: inwards (left of an anticlockwise loop)
  Container<BaseSegment<double>> segs;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, b = 2 * M_PI * (i + 1) / n;
    segs.AddOwned(new LineSegment<double>(V(10 * std::cos(a), 10 * std::sin(a), 0),
                                          V(10 * std::cos(b), 10 * std::sin(b), 0)),
                  n);
  }
  Container<NOffsetParam<double>> params;
  for (int i = 0; i < n; ++i) params.AddOwned(new NOffsetParam<double>(0.5, 0, orient, 0), n);
  int chunks = 0, pieces = 0;
  for (auto _ : st) {
    Container<Container<OffsetSegCS<double>>> out;
    OffsetSegCS<double>::OffsetNSegToOSegCS(out, segs, params, true, nullptr, 1e-9);
    chunks = out.count;
    pieces = chunks > 0 ? out.items[0]->count : 0;
    benchmark::DoNotOptimize(out.items);
  }
  st.SetItemsProcessed(st.iterations());
  st.counters["chunks"] = chunks;
  st.counters["pieces"] = pieces;
  st.SetLabel(orient == 1 ? "inwards, trimmed" : "outwards, no trimming");
}
BENCHMARK(BM_OffsetPolygon)->Args({100, 1})->Args({100, 0})->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
