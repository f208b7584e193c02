// The railing server rebuilds the whole railing at every drag: one build (the railing, its
// surfaces into polygons, the writing into the stand-in host) along a zigzag chain of 10 and 100
// points, with the defaults (a round top rail) and with posts, sub-posts and a filling. Beside it
// the floor: the same railing's polygons and surfaces written straight through LwElements into an
// edit of the stand-in. The ratio of the two is the share of building over writing.
#include <benchmark/benchmark.h>

#include <memory>

#include "geometry/curves/LineSegment.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/RailingServer.h"
#include "tools/stairs/StairsOpt.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace railing_server_bench {

// The server after n clicks in the top view, built once; full: posts, sub-posts and a filling.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  Session(int n, bool full) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_Railing");
    if (memhost::XPanel* p = tool->Panel()) {
      p->SetInt(0x8130, full ? 2 : 0);
      p->SetInt(0x8140, full ? 2 : 0);
      p->SetInt(0x8150, full ? 1 : 0);
    }
    for (int i = 0; i < n; ++i) {
      const double at[3] = {double(i), 0, (i % 2) * 0.5};
      tool->Down(at);
      tool->Up(at);
    }
  }
  ~Session() {
    if (memhost::XPanel* p = tool->Panel()) {
      p->SetInt(0x8130, 0);
      p->SetInt(0x8140, 0);
      p->SetInt(0x8150, 0);
    }
    tool->End(0);
    tool.reset();
  }
  void Rebuild() {
    static_cast<st_RailingData*>(tool->record.instance)->test = 1;
    tool->Pump();
  }
};

// Chains of 10 and 100 points, plain and full.
void RailingSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"points", "full"});
  for (int full : {0, 1})
    for (int n : {10, 100}) b->Args({n, full});
  b->Unit(benchmark::kMillisecond);
}

void BM_RailingServerRebuild(benchmark::State& state) {
  Session s(int(state.range(0)), state.range(1) != 0);
  for (auto _ : state) s.Rebuild();
  state.counters["polygons"] = double(s.host->LivePolygons(0).size());
}
BENCHMARK(BM_RailingServerRebuild)->Apply(RailingSizes);

// The floor: the railing the server would build, converted once, then only written.
void BM_RailingWriteFloor(benchmark::State& state) {
  const int n = int(state.range(0));
  Session s(n, state.range(1) != 0);
  memhost::Host& host = *s.host;
  Container<RailChain> chains;
  auto* chain = new RailChain();
  for (int i = 0; i + 1 < n; ++i)
    chain->AddOwned(new LineSegment<double>(Vec3<double>(i, 0, (i % 2) * 0.5),
                                            Vec3<double>(i + 1, 0, ((i + 1) % 2) * 0.5)),
                    n);
  chains.AddOwned(chain, 1);
  CSys<double> cs;
  cs.AllocPAxisLeft(1);
  LwElements store;
  RailingObj railing(store);
  railing.AllocRailing(chains, *StairOptCell<RailingOpt>("Railing"), cs, 1.5873015873015873e-06);
  railing.polys.FSurfToPolys();
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, false);
    store.op = &e->op;
    store.ResetOut();
    store.WritePolys(railing.polys.pols, railing.polys.uvMaps, nullptr);
    store.WriteSurfaces(railing.polys.surfs, railing.polys.pnts);
    host.RevertEdit(e);
  }
  state.counters["polygons"] = double(railing.polys.pols.count);
}
BENCHMARK(BM_RailingWriteFloor)->Apply(RailingSizes);

}  // namespace
