// Curve set cutting and grouping. CutCurs on random planar polylines and cubics (crossings per
// second) beside intersecting every segment pair without the box tests: the same crossings, and
// what the boxes save. CGroups on one connected grid of shuffled lines beside a single Join of
// the same lines: the grouping restarts its connection scan after every curve it adds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "geometry/curves/CGroups.h"
#include "geometry/curves/CutSegment.h"

namespace curs_bench {

using V = Vec3<double>;

// n curves in a 100 x 100 square: polylines of three lines and single cubics, alternating.
void RandomCurves(Curs& s, int n) {
  std::mt19937 rng(28);
  std::uniform_real_distribution<double> at(0, 100), step(-15, 15);
  for (int i = 0; i < n; ++i) {
    VectorArray<Vec3<double>, double> p;
    V q(at(rng), at(rng), 0);
    for (int k = 0; k < 4; ++k) {
      p.Add(q, 4);
      q = q + V(step(rng), step(rng), 0);
    }
    if (i % 2 == 0)
      s.AddPolyLine(p, false, -1, n);
    else
      s.AddNCur2(p, nullptr, 3, false, -1, n);
  }
  for (int i = 0; i < s.curves.count; ++i) s.C(i).RefreshBox();
}

void BM_CutCurs(benchmark::State& st) {
  Curs s;
  RandomCurves(s, int(st.range(0)));
  int crossings = 0;
  for (auto _ : st) {
    Container<Index> cuts;  // one shared link per crossing
    s.CutCurs(cuts, 1e-9, 2);
    st.PauseTiming();
    crossings = cuts.count;
    s.ResetCuts();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * crossings);
  st.counters["crossings"] = crossings;
}
BENCHMARK(BM_CutCurs)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every segment pair of the set, no box test first; the crossing count is per pair found.
void BM_IntersectSegAllPairs(benchmark::State& st) {
  Curs s;
  RandomCurves(s, int(st.range(0)));
  std::vector<const BaseSegment<double>*> segs;
  std::vector<int> curOf;
  for (int i = 0; i < s.curves.count; ++i)
    for (int j = 0; j < s.C(i).segs.count; ++j) {
      segs.push_back(s.C(i).segs.items[j]);
      curOf.push_back(i);
    }
  int crossings = 0;
  for (auto _ : st) {
    crossings = 0;
    for (size_t a = 0; a < segs.size(); ++a) {
      CutSegment<double> ca(*segs[a]);
      for (size_t b = a + 1; b < segs.size(); ++b) {
        CutSegment<double> cb(*segs[b]);
        Container<Index> links;
        crossings += ca.IntersectSeg(links, cb, curOf[a] == curOf[b], 2, 1e-9);
        ca.cuts.Reset();
      }
    }
  }
  st.SetItemsProcessed(st.iterations() * crossings);
  st.counters["crossings"] = crossings;
}
BENCHMARK(BM_IntersectSegAllPairs)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A k x k grid of unit cells as 2k(k + 1) separate lines in shuffled order.
void GridLines(Curs& s, int n) {
  int k = 1;
  while (2 * (k + 1) * (k + 2) <= n) ++k;
  std::vector<std::pair<V, V>> lines;
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j < k; ++j) {
      lines.emplace_back(V(j, i, 0), V(j + 1, i, 0));
      lines.emplace_back(V(i, j, 0), V(i, j + 1, 0));
    }
  std::shuffle(lines.begin(), lines.end(), std::mt19937(28));
  for (auto& l : lines) s.AddLine(l.first, l.second, -1, int(lines.size()));
}

void BM_CGroupsGrid(benchmark::State& st) {
  Curs s;
  GridLines(s, int(st.range(0)));
  int inner = 0;
  for (auto _ : st) {
    CGroups g(s, 2, 1e-9);
    inner = g.groups.count > 0 ? g.groups.items[0]->inlines.curves.count : 0;
  }
  st.SetItemsProcessed(st.iterations() * s.curves.count);
  st.counters["lines"] = s.curves.count;
  st.counters["faces"] = inner;
}
BENCHMARK(BM_CGroupsGrid)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JoinGrid(benchmark::State& st) {
  Curs s;
  GridLines(s, int(st.range(0)));
  for (auto _ : st) {
    st.PauseTiming();
    Curs c(s);
    st.ResumeTiming();
    benchmark::DoNotOptimize(c.Join(1e-9));
  }
  st.SetItemsProcessed(st.iterations() * s.curves.count);
  st.counters["lines"] = s.curves.count;
}
BENCHMARK(BM_JoinGrid)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
