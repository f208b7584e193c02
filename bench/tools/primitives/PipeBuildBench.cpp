// The pipe tool's build, which the host runs at every drag: a round pipe of width 0.2 along a
// zigzag chain of 10 and 1,000 points, at 4 and 16 sides per quarter, as polygons and as NURBS
// surfaces, built into a fresh edit of an empty layer; beside it the host calls that write the
// same polygon mesh (points and faces given beforehand).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/tools/primitives/ToolBuildBench.h"
#include "document/LwGObj.h"
#include "document/PipePrim.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/primitives/PipeObj.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace pipe_build_bench {

Vec3<double> ZigZag(int i) { return Vec3<double>(i, 0, (i % 2) * 1.0); }

// The pipe tool with the chain pressed out and the section, sides and geometry type set; every
// build gets a fresh edit's record, as the host's is.
struct PipeSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  st_MeshEditOp op{};
  PipeSession(int points, int sides, int geometry) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_PipeTool", HS_TOOL_VERSION, false);
    memhost::XPanel& p = *tool->Panel();
    p.SetInt(0x8404, geometry);
    p.SetInt(0x8001, 1);
    p.SetFloat(0x8002, 0.2);
    p.SetInt(0x8003, sides);
    for (int i = 0; i < points; ++i) {
      const Vec3<double> v = ZigZag(i);
      const double q[3] = {v.x, v.y, v.z};
      tool->Down(q);
      tool->Up(q);
    }
    Build();  // the first build reads the layer
  }
  void Build() { toolbench::BuildInFreshEdit(*host, *tool, op); }
  ~PipeSession() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildPipe(benchmark::State& state) {
  PipeSession s(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  for (auto _ : state) s.Build();
}
BENCHMARK(BM_BuildPipe)
    ->ArgNames({"points", "sides", "nurbs"})
    ->ArgsProduct({{10, 1000}, {4, 16}, {0, 1}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The polygon pipe of the builds, made once.
struct PipeMesh {
  LwElements store;
  LwGObj obj{store};
  PipeMesh(int points, int sides) {
    struct Type : ec_PolysType {
      Type() { value = 0; }
    } type;
    struct Shape : ec_PipeShape {
      Shape() { value = 1; }
    } shape;
    struct Kind : ec_PipePrim {
      Kind() { value = 0; }
    } kind;
    VectorArray<Vec3<double>, double> rail;
    DynamicArray<double> values;
    for (int i = 0; i < points; ++i) {
      rail.Add(ZigZag(i), points);
      values.Add(1.0, points);
    }
    st_UV_OPTIONS uv{};
    PipeObj::AllocPipe(obj, type, shape, 0.2, sides, kind, 4, rail, values, false, 12, nullptr, uv, 1e-9);
  }
};

// The host calls alone: the pipe's points and faces with their colour tag.
void BM_BarePipeWrite(benchmark::State& state) {
  PipeMesh m(int(state.range(0)), int(state.range(1)));
  memhost::Host host;
  host.SetLayers(1, {1});
  const Polys& p = m.obj.polys;
  std::vector<st_GCoreVertex*> pts, ids;
  for (auto _ : state) toolbench::BareWrite(host, p, pts, ids);
  state.counters["points"] = p.pnts.Count();
  state.counters["faces"] = p.pols.count;
}
BENCHMARK(BM_BarePipeWrite)
    ->ArgNames({"points", "sides"})
    ->ArgsProduct({{10, 1000}, {4, 16}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
