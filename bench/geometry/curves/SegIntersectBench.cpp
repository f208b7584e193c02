// Segment pairs intersected per second: two crossing lines, two cubics crossing twice, and two
// cubics whose boxes overlap without a crossing; beside the dense-polyline oracle of the tests
// (400 edges a segment, crossings refined by bisection) on the same pairs. The counter crossings
// is what each finds per pair.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geometry/curves/CutSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"
#include "tests/geometry/curves/CrossOracle.h"

namespace seg_intersect_bench {

using V = Vec3<double>;

std::unique_ptr<BaseSegment<double>> Cubic(std::vector<V> pts) {
  VectorArray<V, double> v;
  for (const V& p : pts) v.Add(p, 4);
  auto s = std::make_unique<NurbsSegment<double>>();
  s->AllocSeg(v, nullptr, 3, false);
  return s;
}

struct Pair {
  std::unique_ptr<BaseSegment<double>> a, b;
};

Pair MakePair(int kind) {
  switch (kind) {
    case 0:
      return {std::make_unique<LineSegment<double>>(V(0, 0, 0), V(10, 10, 0)),
              std::make_unique<LineSegment<double>>(V(0, 10, 0), V(10, 0, 0))};
    case 1:
      return {Cubic({V(0, 0, 0), V(3, 6, 0), V(7, 6, 0), V(10, 0, 0)}),
              Cubic({V(0, 2, 0), V(3, -4, 0), V(7, -4, 0), V(10, 2, 0)})};
    default:
      return {Cubic({V(0, 0, 0), V(3, 6, 0), V(7, 6, 0), V(10, 0, 0)}),
              Cubic({V(0, 0.5, 0), V(3, 6.5, 0), V(7, 6.5, 0), V(10, 0.5, 0)})};
  }
}

const char* const kNames[] = {"line x line", "cubic x cubic, 2 crossings", "cubic x cubic, boxes overlap, none"};

void BM_IntersectSeg(benchmark::State& st) {
  const Pair p = MakePair(int(st.range(0)));
  int found = 0;
  for (auto _ : st) {
    CutSegment<double> ca(*p.a), cb(*p.b);
    Container<Index> links;
    found = ca.IntersectSeg(links, cb, false, 2, 1e-9);
    benchmark::DoNotOptimize(found);
  }
  st.SetItemsProcessed(st.iterations());
  st.counters["crossings"] = found;
  st.SetLabel(kNames[st.range(0)]);
}
BENCHMARK(BM_IntersectSeg)->DenseRange(0, 2);

void BM_DensePolylineOracle(benchmark::State& st) {
  const Pair p = MakePair(int(st.range(0)));
  size_t found = 0;
  auto proj = [](const V& q) { return crossoracle::P2{q.x, q.y}; };
  for (auto _ : st) {
    found = crossoracle::Cross(*p.a, *p.b, proj).size();
    benchmark::DoNotOptimize(found);
  }
  st.SetItemsProcessed(st.iterations());
  st.counters["crossings"] = double(found);
  st.SetLabel(kNames[st.range(0)]);
}
BENCHMARK(BM_DensePolylineOracle)->DenseRange(0, 2);

}  // namespace
