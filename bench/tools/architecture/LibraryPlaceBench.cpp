// The element tool's two-point placement and the furniture tool's fit into a rectangle, which the
// host runs at every drag, of a library shape of about 10 000 polygons (a box of 41 x 41 quads a
// face), written as polygons and as one shape instance; the instance is the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/LibraryGridBox.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/text/LibDesc.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Shape3D.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace library_place_bench {

using V3 = Vec3<double>;

// A host whose options name a preset root in its home holding the grid box as an element shape of
// two pivots (its end centres along X) and as a furniture shape.
struct LibrarySession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  LibrarySession(const char* server, int instances) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    const std::string root = host->home + "/presets";
    LwElements el;
    for (int type : {8, 9}) {
      std::filesystem::create_directories(root + libDesc[type].folder + "/F");
      Shape3D s(el, e_LibType(type));
      benchgrid::AddGridBox(s.polys, 41);
      if (type == 8) {
        s.pivots.Add(V3(0, 0.5, 0.5), 2);
        s.pivots.Add(V3(1, 0.5, 0.5), 2);
      }
      s.polys.CalcBox(s.box);
      s.dimension = V3(1, 0.3, 0.3);
      s.SaveFile((root + libDesc[type].folder + "/F/grid.s3d").c_str());
    }
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    options.object->lib1140.fileIndex = 0;
    options.object->lib1172.fileIndex = 0;
    SaveOptions(options, g_opt);
    tool = std::make_unique<memhost::ToolSession>(*host, module, server, HS_TOOL_VERSION, false);
    options.object->i2040 = instances;
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 2};
    tool->Down(a);
    if (std::string(server).find("Element") != std::string::npos) {
      tool->Up(a);
      tool->Down(b);
      tool->Up(b);
    } else {
      tool->Drag(b);
      tool->Up(b);
    }
  }
  ~LibrarySession() {
    tool->End(0);
    tool.reset();
    options.object->i2040 = 0;
  }
};

void RunBuilds(benchmark::State& state, const char* server) {
  LibrarySession s(server, int(state.range(0)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
}

// Argument: 1 one instance, 0 polygons.
void BM_ElementTwoPoint(benchmark::State& state) { RunBuilds(state, "MENU_KELBO2018_ElementTool"); }
void BM_FurnitureFit(benchmark::State& state) { RunBuilds(state, "MENU_KELBO2018_FurnitureTool"); }
BENCHMARK(BM_ElementTwoPoint)->Arg(1)->Arg(0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FurnitureFit)->Arg(1)->Arg(0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
