// The sphere tool's build, which the host runs at every drag: a sphere of radius 1 at 4, 16 and 64
// sides per quarter (128, 2,048 and 32,768 polygons) built into a fresh edit of an empty layer;
// beside the host calls that write the same mesh (points and faces given beforehand) and the
// generator alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "bench/tools/primitives/ToolBuildBench.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace sphere_build_bench {

// The sphere tool with a circle of radius 1 dragged out and the sides set; every build gets a
// fresh edit's record, as the host's is.
struct SphSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  st_MeshEditOp op{};
  explicit SphSession(int sides) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_SphereTool", HS_TOOL_VERSION, false);
    memhost::XPanel& p = *tool->Panel();
    p.SetInt(0x8001, sides);
    p.SetInt(0x8407, 0);
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    tool->Down(a);
    tool->Drag(b);
    Build();  // the first build reads the layer
  }
  void Build() { toolbench::BuildInFreshEdit(*host, *tool, op); }
  ~SphSession() {
    tool->End(0);
    tool.reset();
  }
};

struct SphMode : ec_TCirMode {
  SphMode() { value = 0; }
};
struct SphPolygons : ec_PolysType {
  SphPolygons() { value = 0; }
};

void BM_BuildSphere(benchmark::State& state) {
  SphSession s(int(state.range(0)));
  for (auto _ : state) s.Build();
}
BENCHMARK(BM_BuildSphere)->Arg(4)->Arg(16)->Arg(64)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The generator alone, into a fresh primitive object.
void BM_SphereGenerator(benchmark::State& state) {
  LwElements store;
  st_UV_OPTIONS uv{};
  for (auto _ : state) {
    _PrimObj prim(store);
    prim.AllocSphere(SphPolygons(), SphMode(), 1, nullptr, 0, int(state.range(0)), 12, nullptr, uv);
    benchmark::DoNotOptimize(prim.polys.pols.count);
  }
}
BENCHMARK(BM_SphereGenerator)->Arg(4)->Arg(16)->Arg(64)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The host calls alone: the sphere's points and faces with their colour tag.
void BM_BareSphereWrite(benchmark::State& state) {
  LwElements store;
  _PrimObj prim(store);
  st_UV_OPTIONS uv{};
  prim.AllocSphere(SphPolygons(), SphMode(), 1, nullptr, 0, int(state.range(0)), 12, nullptr, uv);
  memhost::Host host;
  host.SetLayers(1, {1});
  const Polys& p = prim.polys;
  std::vector<st_GCoreVertex*> pts, ids;
  for (auto _ : state) toolbench::BareWrite(host, p, pts, ids);
}
BENCHMARK(BM_BareSphereWrite)->Arg(4)->Arg(16)->Arg(64)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
