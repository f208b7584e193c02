// The Rectangle UV build, which the host runs at every drag of the rectangle, on a layer of 10^5
// coplanar selected quads in plane mode, beside the planar mapping loop alone over the same
// polygons: the difference is the copy of the mesh, the removal and the rewriting.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/uv/RectangleUVTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace rectangle_uv_build_bench {

// Counts points, not quads, along a side: 317 points bound 316 quads.
constexpr int kSide = 317;  // 316 x 316 quads: 99856

struct RectUVSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  RectUVSession() {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    std::vector<st_GCoreVertex*> pts;
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) pts.push_back(host->AddPoint(0.01 * i, 0, 0.01 * j));
    for (int i = 0; i + 1 < kSide; ++i)
      for (int j = 0; j + 1 < kSide; ++j) {
        // Points were pushed with j running fastest, so (a, b) sits at a * 317 + b; (1, 2) is item
        // 319.
        auto at = [&](int a, int b) { return pts[size_t(a * kSide + b)]; };
        host->SelectPolygon(host->AddPolygon(LW_FACE, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}), true);
      }
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_RectangleUVTool", HS_TOOL_VERSION,
                                                  false);
    // The rectangle is 2 by 1, while the grid spans 3.16 both ways, so it covers only part of the
    // selected quads.
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 1};
    tool->Down(a);
    tool->Drag(b);
    tool->Up(b);
    tool->Panel()->SetInt(0x8010, 1);
    // Run here so that this first read stays out of the timed loops; BM_MapPlanarLoop, which never
    // builds, takes its mesh from the record afterwards.
    Build();  // the layer is read once
  }
  ~RectUVSession() {
    tool->End(0);
    tool.reset();
  }
  st_RectangleUVData& Rec() { return *static_cast<st_RectangleUVData*>(tool->record.instance); }
  // Calls the build through the tool record, as the host does. Reverting the edit makes each run
  // start from the same layer instead of from the last run's result.
  void Build() {
    memhost::Edit* e = host->BeginEdit(0, true);
    tool->record.build(tool->record.instance, &e->op);
    host->RevertEdit(e);
  }
};

// Made at the first call and shared by both benchmarks and all their repetitions, so the grid is
// laid out once. Both ask for it before their timed loop, which keeps that cost out of the
// figures.
RectUVSession& Session() {
  static RectUVSession s;
  return s;
}

void BM_BuildRectangleUVPlane(benchmark::State& state) {
  RectUVSession& s = Session();
  for (auto _ : state) s.Build();
  state.counters["mapped"] = double(m_draw_pol.count);
}
BENCHMARK(BM_BuildRectangleUVPlane)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_MapPlanarLoop(benchmark::State& state) {
  RectUVSession& s = Session();
  const Polys& read = s.Rec().snap->polys;
  PlanarUVCS<double> frame;
  // The frame depends on the rectangle and the options, not on the polygon, so one calculation
  // outside the loop serves every iteration.
  s.Rec().tool->CalcUvCSys(frame, options.object->uv832, nullptr);
  for (auto _ : state) {
    // A new map per iteration: its growth from empty is part of the time measured.
    UVMapD map("1");
    // Each polygon gets its entry first and in mesh order, before the second loop maps polygon k.
    for (int k = 0; k < read.pols.count; ++k) map.AddEmptyUVPol(read.pols.items[k]->points.count, read.pols.count);
    for (int k = 0; k < read.pols.count; ++k) {
      // MapPlanar takes no index argument; the frame carries the polygon number to it.
      frame.pol = k;
      map.MapPlanar(frame, read, options.object->uv832);
    }
    benchmark::DoNotOptimize(map.values.count);
  }
}
BENCHMARK(BM_MapPlanarLoop)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
