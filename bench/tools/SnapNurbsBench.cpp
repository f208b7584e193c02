// Snapping an edit tool's mouse event onto a NURBS object built like a read layer (quads, curves,
// polygon islands, patches): both passes of SnapNurbs per event on one worker and on every core,
// beside the serial brute force that asks every element; and the small job, 16 candidates of the
// event pass alone, which stays on the calling thread. Items: events. Args: elements, view (1 top,
// 6 perspective), workers: 1, 2, 4 and 8 threads (0 = every core), each pass keeping to the
// calling thread below its serial size. The passes alone on a forced worker count show where
// threads start to pay, which sets those sizes.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <thread>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "foundation/system/Thread.h"
#include "foundation/system/TrEvalClass.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "tests/support/RecordingViewport.h"
#include "tests/tools/framework/NurbsLayer.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/SnapNurbs.h"

namespace snap_nurbs_bench {

constexpr f_SnapMask kMask = kSnapCur | kSnapSurf | kSnapGSurf | kSnapSurfEdg | kSnapPol | kSnapQuad | kSnapEdg;
constexpr int kPix = 6;

class BenchEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return snapOut; }
};

const Nurbs<double>& Layer(int n) {
  static std::map<int, std::unique_ptr<Nurbs<double>>> layers;
  std::unique_ptr<Nurbs<double>>& l = layers[n];
  if (!l) {
    l = std::make_unique<Nurbs<double>>();
    nurbslayer::Build(*l, n);
  }
  return *l;
}

int g_workers = 1;
int Workers() { return g_workers; }

// The mouse at (x, z) of the grid plane, from the top or from a camera above.
struct View {
  RecordingViewport vp;
  BenchEvent e;
  View(e_PAxis axis, double x, double z) : vp(axis, 0.5) {
    if (axis == 6) {
      vp.viewCs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, -1), Vec3<double>(0, 1, 0), Vec3<double>()};
      vp.camRay = BRay<double>(Vec3<double>(x + 7, 40, z - 5), Vec3<double>(0, -1, 0));
    }
    e.view = &vp;
    const Vec3<double> o(x, 0, z);
    e.eventRay = BRay<double>(o, axis == 6 ? o - vp.camRay.origin : Vec3<double>(0, -1, 0));
    e.CalcPntVpt(e.eventVpt, o);
  }
};

struct Session {
  int (*saved)() = Thread::s_platfCount;
  Session(int workers) {
    StartupProgramTables();
    StartupGCellTable();
    StartupOptions();
    g_workers = workers > 0 ? workers : int(std::thread::hardware_concurrency());
    Thread::s_platfCount = Workers;
  }
  ~Session() {
    Thread::s_platfCount = saved;
    ShutdownOptions();
    ShutdownGCellTable();
    ShutdownCellTables();
  }
};

void BM_SnapNurbs(benchmark::State& state) {
  const Nurbs<double>& layer = Layer(int(state.range(0)));
  Session s(int(state.range(2)));
  View v(e_PAxis(state.range(1)), 100.4, 100.6);
  long long picks = 0;
  for (auto _ : state) {
    SnapNurbs<double> snap(layer, v.e, kMask, kPix);
    picks += snap.picks.count;
  }
  benchmark::DoNotOptimize(picks);
  state.counters["workers"] = g_workers;
  state.SetItemsProcessed(state.iterations());
}

void BM_SnapNurbsBruteForce(benchmark::State& state) {
  const Nurbs<double>& layer = Layer(int(state.range(0)));
  Session s(1);
  View v(e_PAxis(state.range(1)), 100.4, 100.6);
  const double tol = v.e.PixSize() * kPix;
  long long picks = 0;
  for (auto _ : state) {
    Container<EventPick<double>> out;
    for (int i = 0; i < layer.elems.count; ++i) layer.elems.items[i]->CalcSnap(out, v.e, kMask, i, tol);
    picks += out.count;
  }
  benchmark::DoNotOptimize(picks);
  state.SetItemsProcessed(state.iterations());
}

// The event pass alone over 16 candidates around the mouse, islands among them.
void BM_SnapNurbsSmallJob(benchmark::State& state) {
  const Nurbs<double>& layer = Layer(100000);
  Session s(int(state.range(0)));
  View v(6, 100.4, 100.6);
  SnapNurbs<double> all(layer, v.e, kMask, kPix);
  long long picks = 0;
  for (auto _ : state) {
    EventSnapNurbs<double> ev(layer, v.e, kMask, kPix);
    for (int k = 0; k < 16; ++k) ev.candidates.Add(all.candidates.items[k * all.candidates.count / 16], 16);
    TrEvalClass(ev, -1);
    picks += ev.picks.count;
  }
  benchmark::DoNotOptimize(picks);
  state.counters["workers"] = g_workers;
  state.SetItemsProcessed(state.iterations());
}

// Where threads start to pay: the bounding pass alone over the first elements of the layer, and
// the event pass alone over candidates around the mouse, each on the given worker count whatever
// its serial size. Args: elements or candidates, workers.
void BM_SnapNurbsBoundingPass(benchmark::State& state) {
  const Nurbs<double>& layer = Layer(1000000);
  Session s(int(state.range(1)));
  View v(1, 100.4, 100.6);
  Nurbs<double>& part = const_cast<Nurbs<double>&>(layer);
  const int saved = part.elems.count;
  part.elems.count = int(state.range(0));
  long long kept = 0;
  for (auto _ : state) {
    BBSnapNurbs<double> bb(part, v.e, kMask, kPix);
    TrEvalClass(bb, g_workers);
    kept += bb.candidates.count;
  }
  part.elems.count = saved;
  benchmark::DoNotOptimize(kept);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SnapNurbsEventPass(benchmark::State& state) {
  const Nurbs<double>& layer = Layer(1000000);
  Session s(int(state.range(1)));
  View v(6, 100.4, 100.6);
  // Candidates within a wide reach of the mouse, taken evenly.
  BBSnapNurbs<double> all(layer, v.e, kMask, 400);
  TrEvalClass(all, 1);
  const int n = int(state.range(0));
  long long picks = 0;
  for (auto _ : state) {
    EventSnapNurbs<double> ev(layer, v.e, kMask, kPix);
    for (int k = 0; k < n; ++k) ev.candidates.Add(all.candidates.items[k * all.candidates.count / n], n);
    TrEvalClass(ev, g_workers);
    picks += ev.picks.count;
  }
  benchmark::DoNotOptimize(picks);
  state.counters["candidates_near"] = all.candidates.count;
  state.SetItemsProcessed(state.iterations() * n);
}


BENCHMARK(BM_SnapNurbsBoundingPass)
    ->ArgsProduct({{10000, 30000, 100000, 300000, 1000000}, {1, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_SnapNurbsEventPass)
    ->ArgsProduct({{16, 64, 256, 1024, 4096}, {1, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_SnapNurbs)
    ->ArgsProduct({{100000}, {1, 6}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_SnapNurbs)
    ->ArgsProduct({{1000000}, {1, 6}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK(BM_SnapNurbsBruteForce)->ArgsProduct({{100000}, {1, 6}})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SnapNurbsBruteForce)
    ->ArgsProduct({{1000000}, {1, 6}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_SnapNurbsSmallJob)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
