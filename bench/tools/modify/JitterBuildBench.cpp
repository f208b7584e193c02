// The Jitter tool's build, which the host runs after every handle drag (the last build taken back
// first): 10^5 selected points moved at random, and 10^4 selected quads turned and scaled at random
// as pieces; beside GObj::Jitter called directly on the tool's own object in an edit taken back the
// same way, so the difference is the tool frame's share.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "math/CSys.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/ArrayTool.h"
#include "tools/modify/JitterTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace jitter_build_bench {

constexpr int kPointQuads = 25000;  // 10^5 points
constexpr int kPieceQuads = 10000;

// Selected unit quads apart from each other in the top view's plane, their points selected too.
void SeedQuads(memhost::Host& host, int n) {
  host.SetLayers(1, {1});
  for (int i = 0; i < n; ++i) {
    const double x = 2.0 * (i % 100), z = 2.0 * (i / 100);
    std::vector<st_GCoreVertex*> p = {host.AddPoint(x, 0, z), host.AddPoint(x, 0, z + 1), host.AddPoint(x + 1, 0, z + 1),
                                      host.AddPoint(x + 1, 0, z)};
    for (st_GCoreVertex* v : p) host.SelectPoint(v, true);
    host.SelectPolygon(host.AddPolygon(HS_FACE, p), true);
  }
}

// The jitter tool placed at the origin in random mode; range 0 points, 1 pieces.
struct JitterSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit JitterSession(int pieces) {
    module.Linked(&_mod_descrip);
    SeedQuads(*host, pieces ? kPieceQuads : kPointQuads);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_JitterTool", HS_TOOL_VERSION, false);
    memhost::XPanel* p = tool->Panel();
    p->SetInt(JITTER_GEOMETRY, pieces);
    p->SetInt(JITTER_RANDOM, 0);
    p->Set3(JITTER_MOVE_MAX, 0.2, 0.2, 0.2);
    if (pieces) {
      p->Set3(JITTER_ROT_MAX, 0.5, 0.5, 0.5);
      p->SetFloat(JITTER_SCALE_MAX, 1.5);
      p->SetFloat(JITTER_SCALE_MIN, 0.5);
    }
    const double o[3] = {0, 0, 0};
    tool->Down(o);
    tool->Up(o);
    Drag();
  }
  ~JitterSession() {
    tool->End(0);
    tool.reset();
  }
  st_JitterData& Rec() { return *static_cast<st_JitterData*>(tool->record.instance); }
  // What the host does after a handle drag: the last build taken back, the jitter built again.
  void Drag() {
    Rec().test = 1;
    tool->Pump();
  }
};

void BM_BuildJitter(benchmark::State& state) {
  JitterSession s(int(state.range(0)));
  const int builds = s.tool->builds;
  for (auto _ : state) s.Drag();
  state.counters["points"] = double(s.Rec().selection->inPnts.count);
  state.counters["pieces"] = double(s.Rec().obj->volumes.objects.count);
  state.counters["builds"] = double(s.tool->builds - builds);
}
BENCHMARK(BM_BuildJitter)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_GObjJitter(benchmark::State& state) {
  JitterSession s(int(state.range(0)));
  st_JitterData& d = s.Rec();
  const OPTIONS* o = options.object;
  CSys<double> cs;
  d.tool->CalcToolCSys(cs);
  Vec3<double> moveMax(o->d1712, o->d1720, o->d1728), moveMin(o->d1736, o->d1744, o->d1752);
  Vec3<double> rotMax(o->d1760, o->d1768, o->d1776), rotMin(o->d1784, o->d1792, o->d1800);
  VectorArray<Vec3<double>, double> pivots;
  st_MeshEditOp* was = d.selection->op;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    d.selection->op = &e->op;
    d.obj->Jitter(o->i1704, o->i1708, moveMax, moveMin, rotMax, rotMin, o->d1808, o->d1816, o->i1824, o->i1828,
                  o->i1832, o->i1556, cs, pivots);
    s.host->RevertEdit(e);
  }
  d.selection->op = was;
  state.counters["points"] = double(d.selection->inPnts.count);
  state.counters["pieces"] = double(d.obj->volumes.objects.count);
}
BENCHMARK(BM_GObjJitter)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
