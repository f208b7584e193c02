// Stairs rebuild at every drag, and a "Box" stair's side walls grow with the square of its step
// count. The rectangle stair server's build (stair, conversion, writing into the stand-in host)
// of straight "Box" stairs of 16, 64 and 256 steps and of a 256-step "Steps" stair, each into a
// fresh edit; a 64-step "Box" spiral through the kernel and the conversion. Beside them the floor
// of any build: the same number of quads written by the host calls alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StepsOpt.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace stair_build_bench {

StepsOpt& OptSteps() {
  int s = 0;
  return *static_cast<StepsOpt*>(Opt::OptTag(Opt::StatTagFind910("Steps", s))->value.object);
}

// The server activated with the steps' type and a rectangle of n steps of 0.3 dragged out.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  Session(int steps, int type) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    *OptSteps().TagAt(StepsOpt::TAG_TYPE)->IntM() = type;
    SaveOptions(options, g_opt);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_RectangleStairTool",
                                                  HS_TOOL_VERSION, false);
    const double a[3] = {0, 0, 0}, b[3] = {0.3 * steps, 0, 1};
    tool->Down(a);
    tool->Drag(b);
  }
  ~Session() {
    tool->End(0);
    tool.reset();
    *OptSteps().TagAt(StepsOpt::TAG_TYPE)->IntM() = 0;
    SaveOptions(options, g_opt);
  }
};

void BM_BuildRectStair(benchmark::State& state) {
  Session s(int(state.range(0)), int(state.range(1)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
  memhost::Edit* e = s.host->BeginEdit(0, true);
  r.build(r.instance, &e->op);
  state.counters["quads"] = double(s.host->LivePolygons(0).size());
  s.host->RevertEdit(e);
}
BENCHMARK(BM_BuildRectStair)
    ->Args({16, 0})
    ->Args({64, 0})
    ->Args({256, 0})
    ->Args({256, 2})
    ->Unit(benchmark::kMillisecond);

// The floor: as many quads (four new points each) written by the host calls in one edit.
void BM_BareQuadWrite(benchmark::State& state) {
  memhost::Host host;
  host.SetLayers(1, {1});
  const int n = int(state.range(0));
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    st_MeshEditOp& op = e->op;
    for (int i = 0; i < n; ++i) {
      st_GCoreVertex* p[4];
      for (int k = 0; k < 4; ++k) {
        const double at[3] = {double(i), double(k & 1), double(k >> 1)};
        p[k] = op.addPoint(op.state, at);
      }
      benchmark::DoNotOptimize(op.addFace(op.state, nullptr, 4, p));
    }
    host.RevertEdit(e);
  }
}
// The quad counts of the four stairs above: 16, 64 and 256 "Box" steps, 256 open steps.
BENCHMARK(BM_BareQuadWrite)->Arg(336)->Arg(4416)->Arg(66816)->Arg(1536)->Unit(benchmark::kMillisecond);

// A 64-step "Box" spiral: the kernel and the conversion into polygons.
void BM_SpiralStairKernel(benchmark::State& state) {
  memhost::Module module;
  module.Linked(&_mod_descrip);
  HCell holder;
  Tag* stepsTag = holder.AddTag("Steps", new StepsOpt());
  Tag* heightTag = holder.AddTag("Height", new DistCell());
  RailingOpt railing;
  LwElements elements;
  int quads = 0;
  for (auto _ : state) {
    Stair s(elements, *stepsTag);
    // 64 steps of 0.3 along the middle radius 1.25 of a spiral from 0.5 to 2.
    s.AllocSpiral(2, 0.5, 64 * 0.3 / 1.25, 9.6, nullptr, 1e-6);
    s.BuildStair(false, *heightTag, 1, railing, 1e-6);
    s.polys.NSurfToFSurf(1e-6);
    quads = s.polys.FSurfToPolys();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = quads;
}
BENCHMARK(BM_SpiralStairKernel)->Unit(benchmark::kMillisecond);

}  // namespace
