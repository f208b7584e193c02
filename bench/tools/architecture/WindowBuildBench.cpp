// The window tool's build, as every drag of the rectangle runs it (the window made and written,
// the wall measured and drilled), on a wall x [0, 60], y [0, 3], z [-0.3, 0] that already has 0,
// 10 or 50 openings drilled by earlier windows, so its face count grows with them; "Polygons" and
// "Nurbs". Beside it the volume boolean alone on the same drill body and wall volume.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HostGridBox.h"
#include "cells/TagValue.h"
#include "document/GObj.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/cut/CVolumes.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/architecture/WindowObj.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/architecture/WindowTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace window_build_bench {

using V3 = Vec3<double>;

constexpr unsigned long kGeom = 0x8011;

// The opening i: 0.6 wide, 1.2 high, one every 1.1 from x = 0.5.
void DrawOpening(memhost::ToolSession& t, int i) {
  const double x = 0.5 + 1.1 * i;
  const double a[3] = {x, 1, 0}, b[3] = {x + 0.6, 2.2, 0};
  t.Down(a);
  t.Drag(b);
  t.Up(b);
}

// The wall with its earlier openings, then a session of the geometry type whose rectangle is
// drawn beyond them and left open.
struct WindowSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  WindowSession(int openings, int geom) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    benchgrid::AddHostGridBox(*host, 1, V3(0, 0, -0.3), V3(60, 3, 0), true);
    for (int i = 0; i < openings; ++i) {
      memhost::ToolSession t(*host, module, "MENU_KELBO2018_WindowTool");
      t.view = memhost::View::Axis(2, 0.01);
      t.Panel()->SetInt(kGeom, 1);
      DrawOpening(t, i);
      t.End(1);
      // The next session drills the wall as written: its faces selected again.
      for (const memhost::Polygon* p : host->LivePolygons(0)) host->SelectPolygon(p->id, true);
    }
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_WindowTool", HS_TOOL_VERSION,
                                                  false);
    tool->view = memhost::View::Axis(2, 0.01);
    tool->Panel()->SetInt(kGeom, geom);
    DrawOpening(*tool, 52);
  }
  ~WindowSession() {
    tool->End(0);
    tool.reset();
  }
};

// range(0): earlier openings; range(1): 1 "Polygons", 2 "Nurbs".
void BM_BuildWindow(benchmark::State& state) {
  WindowSession s(int(state.range(0)), int(state.range(1)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
  state.counters["faces"] = double(s.host->LivePolygons(0).size());
}
BENCHMARK(BM_BuildWindow)
    ->ArgsProduct({{0, 10, 50}, {1, 2}})
    ->ArgNames({"openings", "geom"})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The volume boolean alone: the tool's last build leaves its drill body to take again.
void BM_WindowBooleanRT_UVAlone(benchmark::State& state) {
  WindowSession s(int(state.range(0)), 1);
  st_LWMeshEditTool& r = s.tool->record;
  st_WindowData& d = *static_cast<st_WindowData*>(r.instance);
  memhost::Edit* e = s.host->BeginEdit(0, true);
  r.build(r.instance, &e->op);
  {
    WindowObj window(*d.out);
    CSys<double> T, H;
    d.tool->CalcToolCSys(T);
    d.tool->CalcToolCSysPlatf(H);
    const WallDepthEdge edge(d.layer->volumes, T, *WindowToolOpt(), *d.tool->SizeRec(), 1.5873015873015873e-06);
    window.AllocWindow(*TagValueAs<WindowOpt>(*WindowToolOpt(), WindowObjOpt::TAG_PRESET), *d.tool->SizeRec(), 0,
                       edge, 1.5873015873015873e-06);
    if (window.AllocDrillPolys(edge, *d.tool, 8, H) && edge.frontObj >= 0)
      for (auto _ : state) {
        CVolumes target(*d.out, false, false);
        target.AddObject(*d.layer->volumes.objects.items[edge.frontObj], false, 1, nullptr);
        Polys out(*d.out);
        DynamicArray<int> removed;
        target.BooleanRT_UV(out, &removed, *window.drill.object, nullptr, e_RTBOOL_SUB, 1.5873015873015873e-06);
        benchmark::DoNotOptimize(out.pols.count);
      }
  }
  s.host->RevertEdit(e);
}
BENCHMARK(BM_WindowBooleanRT_UVAlone)
    ->Arg(0)
    ->Arg(10)
    ->Arg(50)
    ->ArgName("openings")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
