// The window-and-door tool's build, as every drag of the rectangle runs it (the shape fitted and
// written, the wall measured and drilled), with a library window of about 1 000 and 10 000
// polygons (a box of 13 x 13 or 41 x 41 quads a face), written as one shape instance (the
// baseline) and as polygons. Beside it the drill boolean alone on the same wall.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/HostGridBox.h"
#include "bench/LibraryGridBox.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "foundation/text/LibDesc.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "mesh/cut/CVolumes.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ElementTool.h"
#include "tools/architecture/WinDoor.h"
#include "tools/architecture/WinDoorTool.h"
#include "tools/construction/RectTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace win_door_tool_bench {

using V3 = Vec3<double>;
constexpr double kTol = 1.5873015873015873e-06;

// The selected box wall x 0..4, y 0..3, z -0.3..0, a window of the given grid in the preset root,
// and a session with the rectangle (1.5, 1.0)-(2.5, 2.2) drawn on the front face and left open.
struct WinDoorSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  WinDoorSession(int side, int instances) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    benchgrid::AddHostGridBox(*host, 1, V3(0, 0, -0.3), V3(4, 3, 0), true);
    const std::string root = host->home + "/presets";
    LwElements el;
    std::filesystem::create_directories(root + libDesc[3].folder + "/F");
    Shape3D s(el, e_LibType(3));
    benchgrid::AddGridBox(s.polys, side);
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) s.outline.Add(p, 8);
    s.partKind = 0;
    s.polys.CalcBox(s.box);
    s.dimension = V3(1, 1, 0.1);
    s.SaveFile((root + libDesc[3].folder + "/F/grid.s3d").c_str());
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    options.object->i2040 = instances;
    options.object->i2316 = 1;
    SaveOptions(options, g_opt);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_WinDoorTool", HS_TOOL_VERSION,
                                                  false);
    tool->view = memhost::View::Axis(2, 0.01);
    const double a[3] = {1.5, 1.0, 0}, b[3] = {2.5, 2.2, 0};
    tool->Down(a);
    tool->Drag(b);
    tool->Up(b);
  }
  ~WinDoorSession() {
    tool->End(0);
    tool.reset();
    options.object->i2040 = 0;
  }
};

// range(0): quads a side of the window's faces; range(1): 1 one instance, 0 polygons.
void BM_BuildWinDoor(benchmark::State& state) {
  WinDoorSession s(int(state.range(0)), int(state.range(1)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
}
BENCHMARK(BM_BuildWinDoor)
    ->ArgsProduct({{13, 41}, {1, 0}})
    ->ArgNames({"side", "instances"})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The drill boolean alone: the drill body of one placement subtracted from the wall volume.
void BM_WinDoorDrillAlone(benchmark::State& state) {
  WinDoorSession s(13, 1);
  st_LWMeshEditTool& r = s.tool->record;
  st_WinDoorData& d = *static_cast<st_WinDoorData*>(r.instance);
  memhost::Edit* e = s.host->BeginEdit(0, true);
  r.build(r.instance, &e->op);
  {
    DynamicArray<Shape3D*> slots;
    slots.Add(LibShape3D(*d.Lib(0)), 3);
    slots.Add(nullptr, 3);
    slots.Add(nullptr, 3);
    double offsets[3] = {0, 0, 0};
    int turns[3] = {0, 0, 0};
    WinDoor wd(*d.out, d.layer, *d.tool->Corn(), slots, offsets, turns);
    wd.drillMode = 1;
    CSys<double> frame;
    SObject<Polys> drill;
    if (d.tool->CalcTransfCS(frame, false) && wd.CreateWinDoor(drill, frame, kTol) && drill.object &&
        wd.frontVol >= 0)
      for (auto _ : state) {
        CVolumes target(*d.out, false, false);
        target.AddObject(*d.layer->volumes.objects.items[wd.frontVol], false, 1, nullptr);
        Polys out(*d.out);
        DynamicArray<int> removed;
        target.BooleanRT_UV(out, &removed, *drill.object, nullptr, e_RTBOOL_SUB, kTol);
        benchmark::DoNotOptimize(out.pols.count);
      }
  }
  s.host->RevertEdit(e);
}
BENCHMARK(BM_WinDoorDrillAlone)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
