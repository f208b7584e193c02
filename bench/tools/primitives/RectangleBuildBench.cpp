// The rectangle tool's build, which the host runs at every drag: the plain rectangle and a library
// shape of 64 segments, each built into a fresh edit of an empty layer, beside the floor a
// build cannot go below: the host calls that write one 'CUR2' curve of 4 segments with tags
// computed beforehand, in an edit opened and taken back the same way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/primitives/PrimOpt.h"
#include "tools/primitives/RectangleTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// A 2D shape file of one closed n-gon inscribed in the unit square.
std::string PolygonShape(int n) {
  std::string s = "shape library 2D version 2\n0\n1 1 0\n1\n5\n" + std::to_string(n) + "\n";
  auto at = [n](int i) {
    const double a = 2 * M_PI * (i % n) / n;
    return std::to_string(0.5 + 0.5 * std::cos(a)) + " " + std::to_string(0.5 + 0.5 * std::sin(a)) + " 0 1\n";
  };
  for (int i = 0; i < n; ++i) s += "2\n" + at(i) + at(i + 1);
  return s;
}

// A host with the rectangle tool activated and a 2 x 1 rectangle dragged out in the top view.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit Session(int prim) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    if (prim != 0) {
      const std::string root = host->home + "/presets";
      std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
      std::ofstream(root + "/ShapeLib2D/Basic/ngon.s2d") << PolygonShape(64);
      GlobalOpt* g = g_opt.object->Global();
      *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
      static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
      *RectOptTag(RectObjOpt::TAG_PRIM)->IntM() = prim;
      SaveOptions(options, g_opt);
    }
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_RectangleTool", HS_TOOL_VERSION,
                                                  false);
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, -1};
    tool->Down(a);
    tool->Drag(b);
  }
  ~Session() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildRectangle(benchmark::State& state) {
  Session s(int(state.range(0)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
  memhost::Edit* e = s.host->BeginEdit(0, true);
  r.build(r.instance, &e->op);
  state.counters["points"] = double(s.host->LivePoints(0).size());
  s.host->RevertEdit(e);
}
BENCHMARK(BM_BuildRectangle)->Arg(0)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The host calls alone: four points, one 'CUR2' polygon of eight corners and its four tags.
void BM_BareCur2Write(benchmark::State& state) {
  memhost::Host host;
  host.SetLayers(1, {1});
  const double corners[4][3] = {{0, 0, -1}, {2, 0, -1}, {2, 0, 0}, {0, 0, 0}};
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    st_MeshEditOp& op = e->op;
    st_GCoreVertex* p[4];
    for (int i = 0; i < 4; ++i) p[i] = op.addPoint(op.state, corners[i]);
    st_GCoreVertex* ids[8] = {p[0], p[1], p[1], p[2], p[2], p[3], p[3], p[0]};
    st_GCorePolygon* c = op.addTypedPolygon(op.state, LW_CUR2, nullptr, "Nurbs Curve", 8, ids);
    op.setPolygonTag(op.state, c, 0x4E555242u, "DBBBB");                 // 'NURB'
    op.setPolygonTag(op.state, c, 0x4E4B4E54u, "A  !!A  !!A  !!A  !!");  // 'NKNT'
    op.setPolygonTag(op.state, c, 0x4E574754u, "!!!!!!!!");              // 'NWGT'
    op.setPolygonTag(op.state, c, LW_COLR, "White");
    benchmark::DoNotOptimize(c);
    host.RevertEdit(e);
  }
}
BENCHMARK(BM_BareCur2Write)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
