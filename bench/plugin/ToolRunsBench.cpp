// A long session in the stand-in host: the same mixed cycle of tool runs (activate, panel, two
// clicks, end without keeping) repeated, as a user works through an afternoon. What the host
// and the plug-in hold must not grow with the runs, nor the time a cycle takes: the counters give
// the CPU time of the first and the last cycles and the resident size before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/ProcessUse.h"
#include "hostsdk/ids.h"
#include "hostsdk/module.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "tests/support/PlantedSelection.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace tool_runs_bench {

// Tools that draw, edit and measure, on a scene with a selected quad and a selected curve.
const char* const kTools[] = {
    "MENU_KELBO2018_PointTool",        "MENU_KELBO2018_LineTool",         "MENU_KELBO2018_RectangleTool",
    "MENU_KELBO2018_ArcTool",          "MENU_KELBO2018_CircleTool",       "MENU_KELBO2018_PolygonTool",
    "MENU_KELBO2018_BoxTool",          "MENU_KELBO2018_ArcSectionTool",   "MENU_KELBO2018_CylinderTool",
    "MENU_KELBO2018_SphereTool",       "MENU_KELBO2018_PipeTool",         "MENU_KELBO2018_RectangleUVTool",
    "MENU_KELBO2018_WallTool",         "MENU_KELBO2018_LineStairTool",    "MENU_KELBO2018_SpiralStairTool",
    "MENU_KELBO2018_VectorClone",      "MENU_KELBO2018_RotTool",          "MENU_KELBO2018_JitterTool",
    "MENU_KELBO2018_KnifeTool",        "MENU_KELBO2018_MoveTool",         "MENU_KELBO2018_ScaleTool",
    "MENU_KELBO2018_DistanceTool",     "MENU_KELBO2018_QuadUVTool",       "MENU_KELBO2018_CurDivide",
};

void Plant(memhost::Host& host) {
  host.SetLayers(3, {3});
  hostfix::PlantSelectedQuadAndLine(host);
}

void RunCycle(memhost::Host& host, memhost::Module& module) {
  static const double a[3] = {0.2, 0, 0.3}, b[3] = {2.5, 0, -1.5};
  for (const char* tool : kTools) {
    if (!module.Find(tool)) continue;
    memhost::ToolSession t(host, module, tool);
    if (t.activateResult != 0) continue;
    t.view = memhost::View::Axis(1, 0.01);
    t.Panel();
    t.Down(a);
    t.Up(a);
    t.Down(b);
    t.Up(b);
    t.End(0);
  }
}

void BM_ToolRunsInOneSession(benchmark::State& state) {
  const int runs = int(state.range(0));
  double firstCycle = 0, lastCycle = 0, startMb = 0, endMb = 0;
  int cycles = 0;
  for (auto _ : state) {
    memhost::Module module;
    module.Linked(&_mod_descrip);
    memhost::Host host;
    Plant(host);
    RunCycle(host, module);  // warms the plug-in's caches and the options files
    const int perCycle = int(std::size(kTools));
    cycles = std::max(1, runs / perCycle);
    startMb = double(processuse::StatusKb("VmRSS")) / 1024.0;
    for (int c = 0; c < cycles; ++c) {
      const double t = processuse::CpuSeconds();
      RunCycle(host, module);
      const double spent = processuse::CpuSeconds() - t;
      // The mean of the first and of the last tenth of the cycles: one cycle alone is noisy.
      const int tenth = std::max(1, cycles / 10);
      if (c < tenth) firstCycle += spent / tenth;
      if (c >= cycles - tenth) lastCycle += spent / tenth;
    }
    endMb = double(processuse::StatusKb("VmRSS")) / 1024.0;
    state.counters["host_panels"] = double(host.xpanels.size());
    state.counters["host_edits"] = double(host.edits.size());
    // The host's logs, which a test reads: they grow with what the tools say and ask.
    state.counters["host_notes"] = double(host.notes.size());
    state.counters["host_messages"] = double(host.messages.size());
    state.counters["host_lookups"] = double(host.lookups.size());
    state.counters["host_commands"] = double(host.commandLog.size());
  }
  state.counters["runs"] = double(cycles) * double(std::size(kTools));
  state.counters["first_cycle_ms"] = firstCycle * 1e3;
  state.counters["last_cycle_ms"] = lastCycle * 1e3;
  state.counters["cycle_ratio"] = lastCycle / std::max(firstCycle, 1e-9);
  state.counters["start_MB"] = startMb;
  state.counters["end_MB"] = endMb;
  state.counters["KB_per_run"] = (endMb - startMb) * 1024.0 / std::max(1.0, double(cycles) * double(std::size(kTools)));
}
BENCHMARK(BM_ToolRunsInOneSession)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
