// The Round server's rebuild, which the host runs after every radius drag: every edge of one
// 2 x 2 x 2 box (12 edges) or of a 10 x 10 array of them (1,200 edges) rounded by 0.25 and
// written as polygons at 32 divisions (the host takes the last build back first). Compare with
// BM_RoundBoxAllEdges and BM_RoundBoxArray10x10 at 32 divisions (bench/mesh/RoundMeshBench.cpp),
// the rounding and tessellation alone: the difference is what the tool adds (the write into the
// host, the zones' parameters). Arguments: the round mode (0 fillet, 1 chamfer) and the boxes.
#include <benchmark/benchmark.h>

#include <memory>

#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tests/support/Solids.h"
#include "tools/edit/RoundServer.h"
#include "tools/edit/RoundTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace round_server_bench {

// side x side selected boxes 3 apart and one unselected quad away from them, so that the
// selected faces' edges become the zones.
void SeedBoxes(memhost::Host& host, int side) {
  host.SetLayers(1, {1});
  solids::Solid boxes;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) boxes.Box({3.0 * i, 3.0 * j, 0}, {2, 2, 2});
  solids::Seed(host, boxes);
  const double x0 = 3.0 * side + 2;
  host.AddPolygon(HS_FACE, {host.AddPoint(x0, 0, 0), host.AddPoint(x0, 0, 1), host.AddPoint(x0 + 1, 0, 1),
                            host.AddPoint(x0 + 1, 0, 0)});
}

// The server with its zones read by a first build, the mode, polygons at 32 divisions and the
// radius 0.25 set.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  Session(int side, int mode) {
    module.Linked(&_mod_descrip);
    SeedBoxes(*host, side);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_RoundTool", HS_TOOL_VERSION, false);
    tool->Pump();
    if (memhost::XPanel* p = tool->Panel()) {
      p->SetInt(0x8000, mode);
      p->SetInt(0x8404, 0);
      p->SetInt(0x8405, 32);
      p->SetFloat(0x8001, 0.25);
    }
    Drag();
  }
  ~Session() {
    tool->End(0);
    tool.reset();
  }
  st_FilletData& Data() { return *static_cast<st_FilletData*>(tool->record.instance); }
  // What the host does after a radius drag: the last build taken back, the rounding built again.
  void Drag() {
    Data().test = 1;
    tool->Pump();
  }
};

void BM_RoundServerRebuild(benchmark::State& state) {
  Session s(int(state.range(1)), int(state.range(0)));
  for (auto _ : state) s.Drag();
  state.counters["zones"] = s.Data().tool->zones.count;
  state.counters["polygons"] = double(s.host->LivePolygons(0).size());
}

BENCHMARK(BM_RoundServerRebuild)
    ->ArgsProduct({{0, 1}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace round_server_bench
