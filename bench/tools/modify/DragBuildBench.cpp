// The Drag & Weight build, which the host runs after every adjust: one picked cubic curve dragged
// by its first control point while the layer holds n other points (none, 10^4, 10^5, 10^6). Each
// build asks the host whether every element of the snap store still exists, remaps the picked
// curve into the drag store and writes it in place of its source.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/LwPol.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/modify/DragCurs.h"
#include "tools/modify/DragTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace drag_build_bench {

std::string ChunkInts(std::initializer_list<unsigned> v) {
  LWChunkString t;
  for (unsigned x : v) t.AddUInt(x);
  return t.Text();
}

std::string ChunkDbls(std::initializer_list<double> v) {
  LWChunkString t;
  for (double x : v) t.AddDouble(x);
  return t.Text();
}

struct DragSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit DragSession(int others) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1}, {});
    for (int i = 0; i < others; ++i) host->AddPoint(10.0 + (i % 1000), 0, 10.0 + (i / 1000));
    std::vector<st_GCoreVertex*> cps;
    for (double x : {0.0, 1.0, 2.0, 3.0}) cps.push_back(host->AddPoint(x, 0, x == 0 || x == 3 ? 0 : 1));
    st_GCorePolygon* c = host->AddPolygon(HS_CUR2, cps, "Nurbs Curve");
    host->SetTag(c, NURB, ChunkInts({1, 4}).c_str());
    host->SetTag(c, NKNT, (ChunkInts({3}) + ChunkDbls({0, 0, 0, 0, 1, 1, 1, 1})).c_str());
    host->SetTag(c, NWGT, ChunkDbls({1, 1, 1, 1}).c_str());
    host->SelectPolygon(c, true);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_Drag", HS_TOOL_VERSION, false);
    options.object->snapOptions.snap = 0;
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    // Without the automatic pump the press would pick from stores not yet read.
    tool->Pump();
    tool->Down(a);
    tool->Pump();
    tool->Drag(b);
    Adjust();
  }
  ~DragSession() {
    tool->End(0);
    tool.reset();
  }
  st_DragData& Data() { return *static_cast<st_DragData*>(tool->record.instance); }
  // What the host does after an adjust: the last build taken back, the drag built again.
  void Adjust() {
    Data().test = 1;
    tool->Pump();
  }
};

void BM_BuildDrag(benchmark::State& state) {
  DragSession s(int(state.range(0)));
  const int builds = s.tool->builds;
  for (auto _ : state) s.Adjust();
  state.counters["builds"] = double(s.tool->builds - builds);
  const DragCurs* dragged = DragCursHeld();
  if (!dragged || dragged->curves.count != 1 ||
      !(dragged->points->Pos(dragged->D(0).segs.items[0]->Pnt(0)) == Vec3<double>(1, 0, 0)))
    state.SkipWithError("the build dragged no curve to the handle");
}
BENCHMARK(BM_BuildDrag)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
