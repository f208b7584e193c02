// The cylinder tool's build, which the host runs at every drag: a cylinder of radius 1 and depth 2
// at 4 and 256 sides per quarter, built into a fresh edit of an empty layer, and with the boolean
// "sub" and off against a selected layer of 1,000 boxes of six faces; beside the host calls that
// write the same mesh (points and faces given beforehand), and the boolean kernel alone on the
// cylinder and the layer's volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/tools/primitives/ToolBuildBench.h"
#include "document/CylPrim.h"
#include "document/GObj.h"
#include "document/LwGObj.h"
#include "document/TCirMode.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/cut/CVolumes.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/CylObj.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace cylinder_build_bench {

constexpr double kCylBuildTol = 1e-4;
constexpr int kNoLayer = -1;

// n boxes of side 0.5 on a grid of step 1 around the origin, from y 0.5 to 1, all selected.
void SeedBoxes(memhost::Host& host, int n) {
  const int cols = int(std::ceil(std::sqrt(double(n))));
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int b = 0; b < n; ++b) {
    const double x = b % cols - cols / 2 + 0.25, z = b / cols - cols / 2 + 0.25;
    std::vector<st_GCoreVertex*> v;
    for (int k = 0; k < 8; ++k) v.push_back(host.AddPoint(x + (k & 1 ? 0.5 : 0), k & 2 ? 1 : 0.5, z + (k & 4 ? 0.5 : 0)));
    for (auto& f : faces) host.AddPolygon(HS_FACE, {v[size_t(f[0])], v[size_t(f[1])], v[size_t(f[2])], v[size_t(f[3])]});
  }
  for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
}

// The cylinder tool with a circle of radius 1 dragged out, "3D" with depth 2, the sides and the
// boolean mode set; every build gets a fresh edit's record, as the host's is.
struct CylSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  st_MeshEditOp op{};
  CylSession(int sides, int mode) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    if (mode != kNoLayer) SeedBoxes(*host, 1000);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_CylinderTool", HS_TOOL_VERSION,
                                                  false);
    SnapOpt::OptSet(SnapOpt::TAG_MODE, 1);
    memhost::XPanel& p = *tool->Panel();
    p.SetInt(0x8000, 0);
    p.SetInt(0x8001, sides);
    p.SetInt(0x8407, mode == kNoLayer ? 0 : mode);
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    tool->Down(a);
    tool->Drag(b);
    p.SetInt(0x8014, 1);
    p.SetFloat(0x8015, 2);
    Build();  // the first build reads the layer
  }
  void Build() { toolbench::BuildInFreshEdit(*host, *tool, op); }
  ~CylSession() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildCylinder(benchmark::State& state) {
  CylSession s(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) s.Build();
}
BENCHMARK(BM_BuildCylinder)
    ->ArgNames({"sides", "mode"})
    ->Args({4, kNoLayer})
    ->Args({256, kNoLayer})
    ->Args({4, 2})
    ->Args({4, 0})
    ->Args({256, 2})
    ->Args({256, 0})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The cylinder of the builds in world coordinates (rising along +Y), made once.
struct CylMesh {
  LwElements store;
  LwGObj obj{store};
  explicit CylMesh(int sides) {
    struct Int : ec_CylPrim {
      Int() { value = 0; }
    } kind;
    struct Mode : ec_TCirMode {
      Mode() { value = 0; }
    } mode;
    struct Type : ec_PolysType {
      Type() { value = 0; }
    } type;
    st_UV_OPTIONS uv{};
    CylObj::AllocCylinder(obj, type, kind, mode, 1, nullptr, 2, 0, sides, 12, nullptr, uv);
    obj.polys.TransfAuto(CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, -1, 0),
                                      Vec3<double>(0, 0, 0)});
  }
};

// The host calls alone: the cylinder's points and faces with their colour tag.
void BM_BareCylinderWrite(benchmark::State& state) {
  CylMesh m(int(state.range(0)));
  memhost::Host host;
  host.SetLayers(1, {1});
  const Polys& p = m.obj.polys;
  std::vector<st_GCoreVertex*> pts, ids;
  for (auto _ : state) toolbench::BareWrite(host, p, pts, ids);
}
BENCHMARK(BM_BareCylinderWrite)->Arg(4)->Arg(256)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// CVolumes::BooleanRT_UV "sub" of the cylinder from the 1,000 boxes' volumes, as the builds of one
// drag meet them.
void BM_CylinderBooleanKernel(benchmark::State& state) {
  memhost::Module module;
  module.Linked(&_mod_descrip);
  memhost::Host host;
  host.SetLayers(1, {1});
  SeedBoxes(host, 1000);
  memhost::Edit* e = host.BeginEdit(0, true);
  st_MeshEditOp op = e->op;
  LwElements store;
  store.AddLwMesh(1, 0, 0, &op);
  GObj layer(store);
  layer.AllocVolumesUV(true, false);
  host.RevertEdit(e);
  CylMesh m(int(state.range(0)));
  for (auto _ : state) {
    Polys out(store);
    DynamicArray<int> removed;
    layer.volumes.BooleanRT_UV(out, &removed, m.obj.polys, nullptr, e_RTBOOL_SUB, kCylBuildTol);
    benchmark::DoNotOptimize(out.pols.count);
  }
}
BENCHMARK(BM_CylinderBooleanKernel)->Arg(4)->Arg(256)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
