// The array copy server's build, which the host runs again after every drag: a selection of
// 1,000 quads copied into a 10 x 10 and a 32 x 32 grid (counts 9 x 9 and 31 x 31 beyond the
// first), every copy written anew; beside writing the same number of quads through the host
// store's polygon writer, and through the stand-in's mesh-edit operation alone, in an edit taken
// back the same way (the floors).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CopyServers.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace array_clone_build_bench {

constexpr int kArrayQuads = 1000;

// n selected unit quads in a 40 x 25 block in the top view's plane.
void SeedArrayQuads(memhost::Host& host, int n) {
  host.SetLayers(1, {1});
  for (int i = 0; i < n; ++i) {
    const double x = 2.0 * (i % 40), z = 2.0 * (i / 40);
    std::vector<st_GCoreVertex*> p = {host.AddPoint(x, 0, z), host.AddPoint(x, 0, z + 1), host.AddPoint(x + 1, 0, z + 1),
                                      host.AddPoint(x + 1, 0, z)};
    host.SelectPolygon(host.AddPolygon(HS_FACE, p, "S1"), true);
  }
}

// The array server after its first click, the counts set, its stores read by a first build.
struct ArraySession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit ArraySession(int count) {
    module.Linked(&_mod_descrip);
    SeedArrayQuads(*host, kArrayQuads);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_ArrayClone", HS_TOOL_VERSION, false);
    for (const char* axis : {"ArrayCloneCountX", "ArrayCloneCountY"}) *CloneOptChild(axis)->IntM() = count;
    *CloneOptChild("ArrayCloneCountZ")->IntM() = 0;
    const double a[3] = {0, 0, 0};
    tool->Down(a);
    tool->Up(a);
    Adjust();
  }
  ~ArraySession() {
    tool->End(0);
    tool.reset();
  }
  void Adjust() {
    static_cast<LwToolData*>(tool->record.instance)->test = 1;
    tool->Pump();
  }
};

void BM_BuildArrayClone(benchmark::State& state) {
  const int count = int(state.range(0));
  ArraySession s(count);
  for (auto _ : state) s.Adjust();
  const int64_t copies = int64_t(count + 1) * (count + 1) - 1;
  state.counters["points"] = double(s.host->LivePoints(0).size());
  state.SetItemsProcessed(state.iterations() * copies * kArrayQuads);
}
BENCHMARK(BM_BuildArrayClone)->Arg(9)->Arg(31)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The host calls alone: as many copies of every quad, each on 4 new points, in a fresh edit.
void BM_BareArrayQuads(benchmark::State& state) {
  const int count = int(state.range(0));
  memhost::Host host;
  SeedArrayQuads(host, kArrayQuads);
  std::vector<std::array<double, 3>> pos;
  for (const memhost::Point* p : host.LivePoints(0)) pos.push_back({p->pos[0], p->pos[1], p->pos[2]});
  const int copies = (count + 1) * (count + 1) - 1;
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    st_MeshEditOp& op = e->op;
    for (int k = 1; k <= copies; ++k)
      for (size_t q = 0; q + 3 < pos.size(); q += 4) {
        st_GCoreVertex* ids[4];
        for (int i = 0; i < 4; ++i) {
          const double p[3] = {pos[q + i][0] + 80.0 * (k % (count + 1)), pos[q + i][1], pos[q + i][2] + 50.0 * (k / (count + 1))};
          ids[i] = op.addPoint(op.state, p);
        }
        benchmark::DoNotOptimize(op.addFace(op.state, "S1", 4, ids));
      }
    host.RevertEdit(e);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(copies) * kArrayQuads);
}
BENCHMARK(BM_BareArrayQuads)->Arg(9)->Arg(31)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The host store's polygon writer: one set of the quads, moved to each copy's place and its
// points made new again, written once per copy.
void BM_WritePolysArrayQuads(benchmark::State& state) {
  const int count = int(state.range(0));
  memhost::Host host;
  SeedArrayQuads(host, kArrayQuads);
  LwElements el;
  Polys quads(el);
  for (const memhost::Point* p : host.LivePoints(0)) quads.pnts.AddNewPoint(Vec3<double>(p->pos[0], p->pos[1], p->pos[2]), 4096);
  for (int q = 0; q + 3 < quads.pnts.Count(); q += 4) {
    const int ids[4] = {q, q + 1, q + 2, q + 3};
    quads.AddPol(ids, 4, 1024);
  }
  std::vector<Vec3<double>> base;
  for (int i = 0; i < quads.pnts.Count(); ++i) base.push_back(quads.pnts.Pos(i));
  const int copies = (count + 1) * (count + 1) - 1;
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    el.op = &e->op;
    el.ResetOut();
    for (int k = 1; k <= copies; ++k) {
      const Vec3<double> off(80.0 * (k % (count + 1)), 0, 50.0 * (k / (count + 1)));
      for (int i = 0; i < quads.pnts.Count(); ++i) {
        quads.pnts.pnts.items[i].pos = base[size_t(i)] + off;
        quads.pnts.pnts.items[i].state = kPntStateNew;
      }
      el.WritePolys(quads.pols, quads.uvMaps, nullptr);
    }
    host.RevertEdit(e);
  }
  el.op = nullptr;
  el.ResetOut();
  state.SetItemsProcessed(state.iterations() * int64_t(copies) * kArrayQuads);
}
BENCHMARK(BM_WritePolysArrayQuads)->Arg(9)->Arg(31)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
