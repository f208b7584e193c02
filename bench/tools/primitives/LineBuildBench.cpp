// The chain tools' builds, which the host runs at every drag. The polygon tool over a selected
// layer of unit quads, with its triangle over about ten of them, welded ("Join") and not, beside
// the read of the same layer into an element store (what every host change costs). The line tool
// in Spline mode through chains of 10 and 1,000 points, beside the interpolation alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/framework/PrimOpt.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace line_build_bench {

// n unit quads on a square grid in the plane y = 0, sharing their corners, all selected.
void SeedQuads(memhost::Host& host, int n) {
  const int cols = int(std::ceil(std::sqrt(double(n))));
  std::vector<st_GCoreVertex*> v;
  for (int z = 0; z <= cols; ++z)
    for (int x = 0; x <= cols; ++x) v.push_back(host.AddPoint(x, 0, -z));
  auto at = [&](int x, int z) { return v[size_t(z * (cols + 1) + x)]; };
  for (int i = 0; i < n; ++i) {
    const int x = i % cols, z = i / cols;
    host.SelectPolygon(host.AddPolygon(HS_FACE, {at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1)}), true);
  }
}

// A tool session whose builds all get the state of a fresh edit, taken back after each.
struct ChainSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  ChainSession(const char* server, int faces) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    if (faces > 0) SeedQuads(*host, faces);
    tool = std::make_unique<memhost::ToolSession>(*host, module, server, HS_TOOL_VERSION, false);
  }
  void Press(double x, double z) {
    const double p[3] = {x, 0, z};
    tool->Down(p);
    tool->Up(p);
  }
  void Build() {
    memhost::Edit* e = host->BeginEdit(0, true);
    st_MeshEditOp op = e->op;
    tool->record.build(tool->record.instance, &op);
    host->RevertEdit(e);
  }
  ~ChainSession() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildPolygon(benchmark::State& state) {
  ChainSession s("MENU_KELBO2018_PolygonTool", int(state.range(0)));
  s.tool->Panel()->SetInt(0x8001, int(state.range(1)));
  // Over the quads of x in [0.5, 3.5], z in [-0.5, -3.5]: about ten of them.
  s.Press(0.5, -0.5);
  s.Press(3.5, -0.5);
  s.Press(0.5, -3.5);
  s.Build();  // the first build reads the layer
  for (auto _ : state) s.Build();
}
BENCHMARK(BM_BuildPolygon)
    ->ArgNames({"faces", "join"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The selected layer read into an element store, as after every host change.
void BM_PolygonLayerRead(benchmark::State& state) {
  memhost::Module module;
  module.Linked(&_mod_descrip);
  memhost::Host host;
  host.SetLayers(1, {1});
  SeedQuads(host, int(state.range(0)));
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    LwElements store;
    store.AddLwMesh(1, 0, 0, &e->op);
    benchmark::DoNotOptimize(store.polIds.count);
    host.RevertEdit(e);
  }
}
BENCHMARK(BM_PolygonLayerRead)->Arg(1000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A zigzag chain of n points a unit apart along X.
std::vector<Vec3<double>> Zigzag(int n) {
  std::vector<Vec3<double>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(i, 0, -(i % 2));
  return out;
}

void BM_BuildLineSpline(benchmark::State& state) {
  ChainSession s("MENU_KELBO2018_LineTool", 0);
  s.tool->Panel()->SetInt(0x8001, 2);
  for (const Vec3<double>& p : Zigzag(int(state.range(0)))) s.Press(p.x, p.z);
  for (auto _ : state) s.Build();
}
BENCHMARK(BM_BuildLineSpline)->Arg(10)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_AllocInterp(benchmark::State& state) {
  VectorArray<Vec3<double>, double> pts;
  for (const Vec3<double>& p : Zigzag(int(state.range(0)))) pts.Add(p, int(state.range(0)));
  for (auto _ : state) {
    NurbsSegment<double> seg;
    seg.AllocInterp(pts, nullptr, 3, false);
    benchmark::DoNotOptimize(seg.Count());
  }
}
BENCHMARK(BM_AllocInterp)->Arg(10)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
