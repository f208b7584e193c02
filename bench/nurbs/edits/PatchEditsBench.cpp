// The flat patch and refine tools rebuild their edit at every click. The flat patch over a grid of
// k x k unit squares drawn as line curves (k = 10, 32, 100), holes on and off: its hole ordering
// and assignment compare loops pairwise, so the fit against the square count shows how far it is
// from linear. Refine on a ring of 1000 bicubic surfaces, one zone inserting three knots along
// every shared side. Medians of five runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "cells/Cell.h"
#include "cells/Tag.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "nurbs/edits/FlatPatchNurbs.h"
#include "nurbs/edits/RefineNurbs.h"
#include "plugin/RegisterAllCells.h"

namespace patch_edits_bench {

using V3 = Vec3<double>;

void AddElem(Nurbs<double>& n, Element<double>* e) {
  e->elemId = n.elems.count;
  e->RefreshBox();
  n.elems.AddOwned(e, 4096);
}

struct CellTables {
  CellTables() { StartupProgramTables(); }
  ~CellTables() { ShutdownCellTables(); }
};

// The lines of a k x k grid of unit squares, every line with points of its own.
std::unique_ptr<Nurbs<double>> MakeGrid(int k) {
  auto out = std::make_unique<Nurbs<double>>();
  auto line = [&](V3 a, V3 b) {
    DynamicArray<int> ids;
    ids.Add(out->pnts.AddNewPoint(a, 4 * k * (k + 1)), 2);
    ids.Add(out->pnts.AddNewPoint(b, 4 * k * (k + 1)), 2);
    AddElem(*out, new NurbsCurve<double>(out->pnts, ids, false));
  };
  for (int j = 0; j <= k; ++j)
    for (int i = 0; i < k; ++i) {
      line(V3(i, j, 0), V3(i + 1, j, 0));
      line(V3(j, i, 0), V3(j, i + 1, 0));
    }
  out->AllocPntTopo();
  return out;
}

void BM_FlatPatch(benchmark::State& state, bool holes) {
  CellTables tables;
  const int k = int(state.range(0));
  std::unique_ptr<Nurbs<double>> layer = MakeGrid(k);
  DynamicArray<EdgTopo> picks;
  for (int i = 0; i < layer->elems.count; ++i) picks.Add(EdgTopo{i, 0, 0, -1}, layer->elems.count);
  FlatPatchOpt opt;
  *opt.TagAt(FlatPatchOpt::TAG_AXIS)->IntM() = 2;
  *opt.TagAt(FlatPatchOpt::TAG_HOLES)->IntM() = holes ? 1 : 0;
  int out = 0;
  for (auto _ : state) {
    FlatPatchNurbs<double> f(*layer, picks, opt, 1e-6);
    out = f.elems.count;
  }
  state.counters["surfaces"] = out;
  state.SetItemsProcessed(state.iterations() * k * k);
  state.SetComplexityN(k * k);
}
BENCHMARK_CAPTURE(BM_FlatPatch, holes, true)
    ->Arg(10)->Arg(32)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlatPatch, no_holes, false)
    ->Arg(10)->Arg(32)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// n bicubic surfaces round a ring, each sharing its last column with the next one's first.
std::unique_ptr<Nurbs<double>> MakeRing(int n) {
  auto out = std::make_unique<Nurbs<double>>();
  const int cols = 3 * n;  // columns round the ring, every third one shared
  for (int c = 0; c < cols; ++c)
    for (int v = 0; v < 4; ++v) {
      const double a = 2 * M_PI * c / cols;
      out->pnts.AddNewPoint(V3(100 * std::cos(a), 100 * std::sin(a), v), 4 * cols);
    }
  for (int i = 0; i < n; ++i) {
    DynamicGrid<int> ids;
    if (!ids.Alloc(4, 4)) return nullptr;
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v) ids[u][v] = ((3 * i + u) % cols) * 4 + v;
    auto* s = new NurbsSurface<double>(out->pnts);
    s->AllocGrid(ids, nullptr);
    s->AllocEdg();
    s->AllocIso(1);
    AddElem(*out, s);
  }
  out->AllocPntTopo();
  return out;
}

void BM_Refine(benchmark::State& state) {
  CellTables tables;
  const int n = int(state.range(0));
  std::unique_ptr<Nurbs<double>> ring = MakeRing(n);
  RefDataCell<double> data;
  // Each shared side from both of its surfaces, so the new points weld across it.
  for (int i = 0; i < n; ++i) {
    data.edgs.Add(EdgTopo{i, 0, 1, 1}, 2 * n);
    data.edgs.Add(EdgTopo{(i + 1) % n, 0, 3, 0}, 2 * n);
  }
  for (double t : {0.25, 0.5, 0.75}) data.knots.Add(t, 3);
  data.zones.Add(RefEdg{Interval1D(0, data.edgs.count), Interval1D(0, 3), Interval1D(0, 0)}, 1);
  RefineOpt opt;
  int out = 0;
  for (auto _ : state) {
    RefineNurbs<double> r(*ring, data, opt);
    out = r.pnts.Count();
  }
  state.counters["points"] = out;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Refine)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
