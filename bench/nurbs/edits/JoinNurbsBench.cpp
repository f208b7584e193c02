// The join tool rebuilds the whole layer's join at every build: each stage timed on its own over
// 10^3 and 10^4 line curves touching end to end (a zigzag with points of their own) and over
// 10^3 quads sharing edges, with the explode of the same layers beside them. Medians of five
// runs; the complexity fit against n tells how far each stage is from linear.
#include <benchmark/benchmark.h>

#include <memory>

#include "cells/Cell.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/Triangle.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "nurbs/edits/JoinNurbs.h"
#include "plugin/RegisterAllCells.h"

namespace join_nurbs_bench {

using V3 = Vec3<double>;

void AddElem(Nurbs<double>& n, Element<double>* e) {
  e->elemId = n.elems.count;
  e->RefreshBox();
  n.elems.AddOwned(e, 1024);
}

// n lines, line k from (k, k % 2) to (k + 1, (k + 1) % 2), each with two points of its own.
std::unique_ptr<Nurbs<double>> MakeLines(int n) {
  auto out = std::make_unique<Nurbs<double>>();
  for (int k = 0; k < n; ++k) {
    DynamicArray<int> ids;
    ids.Add(out->pnts.AddNewPoint(V3(k, k % 2, 0), 2 * n), 2);
    ids.Add(out->pnts.AddNewPoint(V3(k + 1, (k + 1) % 2, 0), 2 * n), 2);
    AddElem(*out, new NurbsCurve<double>(out->pnts, ids, false));
  }
  out->AllocPntTopo();
  return out;
}

// About n quads on a grid, neighbours sharing their edges by point index.
std::unique_ptr<Nurbs<double>> MakeQuads(int n) {
  auto out = std::make_unique<Nurbs<double>>();
  int w = 1;
  while (w * w < n) ++w;
  for (int y = 0; y <= w; ++y)
    for (int x = 0; x <= w; ++x) out->pnts.AddNewPoint(V3(x, y, 0), (w + 1) * (w + 1));
  auto id = [&](int x, int y) { return y * (w + 1) + x; };
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x)
      AddElem(*out, new Quad<double>(out->pnts, nullptr,
                                     Vec4<int>(id(x, y), id(x + 1, y), id(x + 1, y + 1), id(x, y + 1))));
  out->AllocPntTopo();
  return out;
}

using Maker = std::unique_ptr<Nurbs<double>> (*)(int);

// Option values of tags are set and read through the class table, as in the plug-in.
struct CellTables {
  CellTables() { StartupProgramTables(); }
  ~CellTables() { ShutdownCellTables(); }
};

// run gives the number of result elements, reported beside the time.
template <class Run>
void Time(benchmark::State& state, Maker make, Run run) {
  std::unique_ptr<Nurbs<double>> layer = make(int(state.range(0)));
  DynamicArray<EdgTopo> all;
  EtpNurbs<double>::EtpNurbs_CalcAllEtpFnc(all, *layer, 0xff);
  int out = 0;
  for (auto _ : state) out = run(*layer, all);
  state.counters["out"] = out;
  state.SetItemsProcessed(state.iterations() * layer->elems.count);
  state.SetComplexityN(state.range(0));
}

const double kTol = JoinOpt::DEFAULT_THRESH;

void BM_Join_Whole(benchmark::State& s, Maker m) {
  CellTables tables;
  JoinOpt opt;
  Time(s, m, [&](const Nurbs<double>& l, const DynamicArray<EdgTopo>&) {
    JoinNurbs<double> j(l, opt);
    return j.OutNurbs()->elems.count;
  });
}

void BM_Join_Intersect(benchmark::State& s, Maker m) {
  Time(s, m, [&](const Nurbs<double>& l, const DynamicArray<EdgTopo>& e) {
    IntersectNurbs<double> i(l, e, kTol);
    return i.elems.count;
  });
}

void BM_Join_Merge(benchmark::State& s, Maker m) {
  Time(s, m, [&](const Nurbs<double>& l, const DynamicArray<EdgTopo>& e) {
    MergeNurbs<double> g(l, e, kMergePnt | kMergeEdg | kMergeSur, kTol);
    return g.elems.count;
  });
}

// The chaining on the merged layer, as the join runs it.
void BM_Join_Chain(benchmark::State& s, Maker m) {
  std::unique_ptr<Nurbs<double>> layer = m(int(s.range(0)));
  DynamicArray<EdgTopo> all;
  EtpNurbs<double>::EtpNurbs_CalcAllEtpFnc(all, *layer, 0xff);
  MergeNurbs<double> merged(*layer, all, kMergePnt | kMergeEdg | kMergeSur, kTol);
  merged.AllocPntTopo();
  int out = 0;
  for (auto _ : s) {
    JoinEtpNurbs<double> j(merged, merged.outEtps, kTol);
    out = j.elems.count;
  }
  s.counters["out"] = out;
  s.SetItemsProcessed(s.iterations() * layer->elems.count);
  s.SetComplexityN(s.range(0));
}

void BM_Explode(benchmark::State& s, Maker m) {
  CellTables tables;
  ExplodeOpt opt;
  Time(s, m, [&](const Nurbs<double>& l, const DynamicArray<EdgTopo>&) {
    ExplodeNurbs<double> x(l, opt, 1e-5);
    return x.elems.count;
  });
}

#define KELBO_JOIN_BENCH(fn)                                                                                    \
  BENCHMARK_CAPTURE(fn, lines, &MakeLines)                                                                     \
      ->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Complexity(benchmark::oN)           \
      ->Unit(benchmark::kMillisecond);                                                                          \
  BENCHMARK_CAPTURE(fn, quads, &MakeQuads)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(       \
      benchmark::kMillisecond);

KELBO_JOIN_BENCH(BM_Join_Whole)
KELBO_JOIN_BENCH(BM_Join_Intersect)
KELBO_JOIN_BENCH(BM_Join_Merge)
KELBO_JOIN_BENCH(BM_Join_Chain)
KELBO_JOIN_BENCH(BM_Explode)

}  // namespace
