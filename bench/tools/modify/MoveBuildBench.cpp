// The move tool's build, which the host runs after every adjust: a selection of 10^5 quads moved
// from its stored positions (the host takes the last build back first), and the same selection
// copied 10 times along the vector; beside the stand-in's own loops moving the same points, and
// writing the same copies, through its mesh-edit operation in an edit taken back the same way.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/MoveTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace move_build_bench {

constexpr int kQuads = 100000;

// n selected unit quads in a row along X, in the top view's plane.
void SeedQuads(memhost::Host& host, int n) {
  host.SetLayers(1, {1});
  for (int i = 0; i < n; ++i) {
    const double x = 2.0 * (i % 1000), z = 2.0 * (i / 1000);
    std::vector<st_GCoreVertex*> p = {host.AddPoint(x, 0, z), host.AddPoint(x, 0, z + 1), host.AddPoint(x + 1, 0, z + 1),
                                      host.AddPoint(x + 1, 0, z)};
    host.SelectPolygon(host.AddPolygon(HS_FACE, p, "S1"), true);
  }
}

// The move tool with a vector of 3 along X placed, its stores read by a first build.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit Session(int copies) {
    module.Linked(&_mod_descrip);
    SeedQuads(*host, kQuads);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_MoveTool", HS_TOOL_VERSION, false);
    const double a[3] = {-1, 0, -1}, b[3] = {2, 0, -1};
    for (const double* p : {a, b}) {
      tool->Down(p);
      tool->Up(p);
    }
    if (copies > 0) {
      st_MoveData& d = Data();
      Tag* clone = d.tool->TagAt(CsTool::TAG_CLONE);
      auto* c = static_cast<CsCloned*>(clone->value.object);
      *c->TagAt(CsCloned::TAG_CLONED)->IntM() = 1;
      *c->TagAt(CsCloned::TAG_COUNT)->IntM() = copies;
    }
    Adjust();
  }
  ~Session() {
    tool->End(0);
    tool.reset();
  }
  st_MoveData& Data() { return *static_cast<st_MoveData*>(tool->record.instance); }
  // What the host does after an adjust: the last build taken back, the move built again.
  void Adjust() {
    Data().test = 1;
    tool->Pump();
  }
};

void BM_BuildMove(benchmark::State& state) {
  Session s(int(state.range(0)));
  const int builds = s.tool->builds;
  for (auto _ : state) s.Adjust();
  state.counters["points"] = double(s.host->LivePoints(0).size());
  state.counters["builds"] = double(s.tool->builds - builds);
  state.SetItemsProcessed(state.iterations() * int64_t(4) * kQuads * (state.range(0) > 0 ? state.range(0) : 1));
}
BENCHMARK(BM_BuildMove)->Arg(0)->Arg(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The host calls alone: every point of the same quads moved by the vector in a fresh edit.
void BM_BareMovePoints(benchmark::State& state) {
  memhost::Host host;
  SeedQuads(host, kQuads);
  std::vector<std::pair<st_GCoreVertex*, std::array<double, 3>>> pts;
  for (const memhost::Point* p : host.LivePoints(0)) pts.push_back({p->id, {p->pos[0] + 3, p->pos[1], p->pos[2]}});
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    st_MeshEditOp& op = e->op;
    for (auto& [id, pos] : pts) op.movePoint(op.state, id, pos.data());
    host.RevertEdit(e);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_BareMovePoints)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The host calls alone: 10 copies of every quad, each on 4 new points, in a fresh edit.
void BM_BareCopyQuads(benchmark::State& state) {
  memhost::Host host;
  SeedQuads(host, kQuads);
  std::vector<std::array<double, 3>> pos;
  for (const memhost::Point* p : host.LivePoints(0)) pos.push_back({p->pos[0], p->pos[1], p->pos[2]});
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    st_MeshEditOp& op = e->op;
    for (int k = 1; k <= 10; ++k)
      for (size_t q = 0; q + 3 < pos.size(); q += 4) {
        st_GCoreVertex* ids[4];
        for (int i = 0; i < 4; ++i) {
          const double p[3] = {pos[q + i][0] + 3.0 * k, pos[q + i][1], pos[q + i][2]};
          ids[i] = op.addPoint(op.state, p);
        }
        benchmark::DoNotOptimize(op.addFace(op.state, "S1", 4, ids));
      }
    host.RevertEdit(e);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pos.size()) * 10);
}
BENCHMARK(BM_BareCopyQuads)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
