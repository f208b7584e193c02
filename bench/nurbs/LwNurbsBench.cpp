// Reading a host layer into a NURBS object on one thread beside one thread per core: the element
// build is the part split over the threads; the host calls before it stay on the caller's thread.
// A stand-in layer of 10^5 polygons: cubic curves, bicubic 4 x 4 grids and quads in turn.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "foundation/system/Thread.h"
#include "host/LwPol.h"
#include "memhost/Host.h"
#include "nurbs/host/LwNurbs.h"

namespace lw_nurbs_bench {

constexpr int kPolygons = 100000;

int g_threads = 1;
int Threads() { return g_threads; }

memhost::Host& Layer() {
  static memhost::Host* host = [] {
    auto* h = new memhost::Host();
    h->SetLayers(1, {1});
    const char* knots = "C    !!!!C    !!!!";
    for (int i = 0; i < kPolygons; ++i) {
      const double x = 10.0 * (i % 1000), y = 10.0 * (i / 1000);
      std::vector<st_GCoreVertex*> ids;
      switch (i % 3) {
        case 0: {
          for (int k = 0; k < 4; ++k) ids.push_back(h->AddPoint(x + k, y, k % 2));
          st_GCorePolygon* p = h->AddPolygon(HS_CUR2, ids);
          h->SetTag(p, NURB, "AD");
          h->SetTag(p, NKNT, "C    !!!!");
          h->SetTag(p, NWGT, "!\"!!");
          break;
        }
        case 1: {
          for (int u = 0; u < 4; ++u)
            for (int v = 0; v < 4; ++v) ids.push_back(h->AddPoint(x + u, y + v, (u * v) % 3));
          st_GCorePolygon* p = h->AddPolygon(HS_WSUR, ids);
          h->SetTag(p, NURB, "@DD");
          h->SetTag(p, NKNT, knots);
          h->SetTag(p, NWGT, "!!!!!\"!!!!!!!!!!");
          h->SetTag(p, CHCK, "P");
          break;
        }
        default:
          for (int k = 0; k < 4; ++k) ids.push_back(h->AddPoint(x + (k == 1 || k == 2), y + (k >= 2), 0));
          h->AddPolygon(HS_FACE, ids);
      }
    }
    return h;
  }();
  return *host;
}

void BM_LwNurbs_Read(benchmark::State& state) {
  memhost::Host& host = Layer();
  int (*saved)() = Thread::s_platfCount;
  g_threads = state.range(0) == 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
  Thread::s_platfCount = Threads;
  int elems = 0;
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, false);
    auto n = std::make_unique<LwNurbs>(&e->op, memhost::Host::Global, HS_LAYER_PRIMARY);
    elems = n->elems.count;
    host.RevertEdit(e);
  }
  Thread::s_platfCount = saved;
  state.SetItemsProcessed(state.iterations() * kPolygons);
  state.counters["threads"] = g_threads;
  state.counters["elements"] = elems;
}
// 1: one thread; 0: one per core.
BENCHMARK(BM_LwNurbs_Read)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
