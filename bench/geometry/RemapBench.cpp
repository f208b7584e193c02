// Point remapping: the counted fast path over an edit's clones beside the legacy index copy of
// the same references, and the bare walk over the clones that the fast path cannot go below. Objects of n curves (three lines over four points each), neighbours
// sharing two of their points, so half of every curve's points are shared. Items: references.

#include <benchmark/benchmark.h>

#include "geometry/Remap.h"
#include "geometry/curves/NurbsCurve.h"

namespace remap_bench {

struct Source {
  Points<double> pts;
  Container<Element<double>> elems;
  int refs = 0;

  explicit Source(int n) {
    for (int i = 0; i < 2 * n + 2; ++i) pts.AddNewPoint(Vec3<double>(i, i % 7, 0), 2 * n + 2);
    for (int k = 0; k < n; ++k) {
      DynamicArray<int> ids;
      for (int j = 0; j < 4; ++j) ids.Add(2 * k + j, 4);
      Element<double>* c = new NurbsCurve<double>(pts, ids, false);
      c->elemId = k;
      elems.AddOwned(c, n);
      refs += 6;
    }
  }
  void Clones(Container<Element<double>>& out) const {
    out.Reset();
    if (!out.ReAllocMem(elems.count)) return;
    for (int k = 0; k < elems.count; ++k) out.AddOwned(elems.items[k]->CloneDirtyPnt(pts), elems.count);
  }
  void Indices(DynamicArray<int>& out) const {
    out.count = 0;
    if (!out.ReAllocMem(refs)) return;
    for (int k = 0; k < elems.count; ++k) {
      PntTopo t;
      do out.Add(elems.items[k]->Pnt(t), refs);
      while (elems.items[k]->IterElemP(t));
    }
  }
};

void BM_AllocRemapFast(benchmark::State& state) {
  Source src(int(state.range(0)));
  Container<Element<double>> clones;
  for (auto _ : state) {
    state.PauseTiming();
    src.Clones(clones);
    Points<double> dst;
    state.ResumeTiming();
    Remap<double> r(dst, src.pts);
    r.AllocRemapFast(clones, src.elems, 1);
    benchmark::DoNotOptimize(dst.pnts.items);
  }
  state.SetItemsProcessed(state.iterations() * src.refs);
}

// The floor under the fast path: one walk over every reference of the clones, nothing written.
void BM_WalkClones(benchmark::State& state) {
  Source src(int(state.range(0)));
  Container<Element<double>> clones;
  src.Clones(clones);
  long long sum = 0;
  for (auto _ : state)
    for (int k = 0; k < clones.count; ++k) {
      PntTopo t;
      do sum += clones.items[k]->PC(t).pntId;
      while (clones.items[k]->IterElemP(t));
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * src.refs);
}

void BM_RemapPntLegacy(benchmark::State& state) {
  Source src(int(state.range(0)));
  DynamicArray<int> ids;
  for (auto _ : state) {
    state.PauseTiming();
    src.Indices(ids);
    Points<double> dst;
    state.ResumeTiming();
    Remap<double> r(dst, src.pts, 0);
    r.RemapPntLegacy(ids);
    benchmark::DoNotOptimize(dst.pnts.items);
  }
  state.SetItemsProcessed(state.iterations() * src.refs);
}


BENCHMARK(BM_AllocRemapFast)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_WalkClones)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_RemapPntLegacy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
