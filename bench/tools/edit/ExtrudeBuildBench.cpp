// The Extrude server's rebuild, which the host runs after every handle drag: one selected zone of
// a grid of n quads thickened by 1 (the host takes the last build back first); beside the surface
// extrusion alone on the same faces, the kernel's share. Compare with BM_ExtrudePolysUV
// (bench/mesh/ExtrudeBench.cpp) at the same sizes. Items: quads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/Remap.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "bench/QuadGrid.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/edit/ExtrudeServer.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace extrude_build_bench {

// A side x side grid of selected unit quads in the X-Z plane facing +Y, and one unselected quad
// apart from it.
void SeedGrid(memhost::Host& host, int side) {
  host.SetLayers(1, {1});
  const int n = side + 1;
  std::vector<st_GCoreVertex*> p;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) p.push_back(host.AddPoint(x, 0, z));
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      const size_t a = size_t(x + z * n);
      host.SelectPolygon(host.AddPolygon(HS_FACE, {p[a], p[a + size_t(n)], p[a + size_t(n) + 1], p[a + 1]}), true);
    }
  const double x0 = side + 2;
  host.AddPolygon(HS_FACE, {host.AddPoint(x0, 0, 0), host.AddPoint(x0, 0, 1), host.AddPoint(x0 + 1, 0, 1),
                            host.AddPoint(x0 + 1, 0, 0)});
}

// The server with its zone read by a first build and its distance set to 1.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit Session(int side) {
    module.Linked(&_mod_descrip);
    SeedGrid(*host, side);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_Extrude", HS_TOOL_VERSION, false);
    tool->Pump();
    if (memhost::XPanel* p = tool->Panel()) p->SetFloat(0x8001, 1);
    Drag();
  }
  ~Session() {
    tool->End(0);
    tool.reset();
  }
  // What the host does after a handle drag: the last build taken back, the extrusion built again.
  void Drag() {
    static_cast<st_ExtrudeData*>(tool->record.instance)->test = 1;
    tool->Pump();
  }
};

int Side(int n) { return int(std::lround(std::sqrt(double(n)))); }

void BM_ExtrudeServerRebuild(benchmark::State& state) {
  const int side = Side(int(state.range(0)));
  Session s(side);
  for (auto _ : state) s.Drag();
  state.counters["polygons"] = double(s.host->LivePolygons(0).size());
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_ExtrudeNurbsFaces(benchmark::State& state) {
  const int side = Side(int(state.range(0)));
  meshfix::FaceStore store;
  Polys m(store);
  benchgrid::AddQuadGrid(m, side);
  m.PolysToFSurf(nullptr);
  m.pols.Reset();
  DynamicArray<int> all;
  for (int i = 0; i < m.surfs.count; ++i) all.Add(i, m.surfs.count);
  int made = 0;
  for (auto _ : state) {
    Polys out(store);
    Remap<double> remap(out.pnts, m.pnts, 0);
    DynamicArray<int> surfs(all);
    m.ExtrudeNurbs(out, remap, surfs, 1, 1);
    made = out.surfs.count;
  }
  state.counters["surfaces"] = made;
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}


BENCHMARK(BM_ExtrudeServerRebuild)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeNurbsFaces)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
