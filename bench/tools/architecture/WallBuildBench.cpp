// The wall tool's build, which the host runs at every drag, for zig-zag chains of 2, 20 and 200
// points crossing a selected slab of about 1 000 or 10 000 polygons, with the boolean off and
// "sub"; beside it the volume boolean alone on the same meshes (the wall the build makes and the
// slab's volume): the rest of the build is the wall's own geometry, the reads and the write.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/HostGridBox.h"
#include "document/GObj.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/architecture/Wall.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace wall_build_bench {

using V3 = Vec3<double>;

// The slab x [0, 20], y [-1, 1], z [-0.05, 0.05], each face split into side x side quads,
// selected: the wall crosses its top and, at every segment, its two long faces.
void AddWallGridBox(memhost::Host& host, int side) {
  benchgrid::AddHostGridBox(host, side, V3(0, -1, -0.05), V3(20, 1, 0.05), true);
}

// The zig-zag chain of n points across the slab in the top view: x from 0.5 to 19.5, z to either
// side by half the spacing (at most 0.3), so that the corners stay near 30 degrees.
std::vector<V3> WallZigZag(int n) {
  std::vector<V3> out;
  const double a = std::min(0.3, 0.5 * 19.0 / (n - 1));
  for (int i = 0; i < n; ++i) out.emplace_back(0.5 + 19.0 * i / (n - 1), 0, i % 2 ? a : -a);
  return out;
}

// A wall session: the chain pressed, 3D, height 2, width 0.2, centred, the boolean item.
struct WallSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  WallSession(int points, int side, int boolItem) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    AddWallGridBox(*host, side);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_WallTool", HS_TOOL_VERSION,
                                                  false);
    memhost::XPanel* p = tool->Panel();
    p->SetInt(0x8007, 1);
    p->SetFloat(0x8008, 2);
    p->SetFloat(0x8004, 0.2);
    p->SetInt(0x8006, 2);
    p->SetInt(0x8000, 0);
    p->SetInt(0x8407, boolItem);
    for (const V3& q : WallZigZag(points)) {
      const double w[3] = {q.x, q.y, q.z};
      tool->Down(w);
      tool->Up(w);
    }
  }
  ~WallSession() {
    tool->End(0);
    tool.reset();
  }
};

// side 13: 1 014 polygons; side 41: 10 086.
int WallGridSide(int64_t polygons) { return polygons > 5000 ? 41 : 13; }

void BM_BuildWall(benchmark::State& state) {
  WallSession s(int(state.range(0)), WallGridSide(state.range(1)), int(state.range(2)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
}
BENCHMARK(BM_BuildWall)
    ->ArgsProduct({{2, 20, 200}, {1000, 10000}, {0, 2}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The volume boolean alone: the same layer read and the same wall built before timing.
void BM_WallBooleanRT_UVAlone(benchmark::State& state) {
  const LwGlobalFunc old = globalm;
  globalm = &memhost::Host::Global;
  memhost::Host host;
  host.SetLayers(1, {1});
  AddWallGridBox(host, WallGridSide(state.range(1)));
  memhost::Edit* e = host.BeginEdit(0, false);
  {
    LwElements store;
    store.AddLwMesh(1, 0, 0, &e->op);
    GObj layer(store);
    layer.AllocVolumesUV(true, false);
    Wall wall(store);
    VectorArray<V3, double> chain, tangents;
    for (const V3& q : WallZigZag(int(state.range(0)))) chain.Add(q, 8);
    CSys<double> work;
    work.I = V3(1, 0, 0);
    work.J = V3(0, 0, 1);
    work.K = V3(0, 1, 0);
    work.O = V3(0, 0, 0);
    st_UV_OPTIONS uv{};
    wall.AllocWallUV(chain, tangents, 2, 0.2, 2, -1, nullptr, nullptr, work, 1.5873015873015873e-06, nullptr,
                     uv);
    for (auto _ : state) {
      Polys out(store);
      DynamicArray<int> removed;
      layer.volumes.BooleanRT_UV(out, &removed, wall.polys, nullptr, e_RTBOOL_SUB, 1.5873015873015873e-06);
      benchmark::DoNotOptimize(out.pols.count);
    }
  }
  host.RevertEdit(e);
  globalm = old;
}
BENCHMARK(BM_WallBooleanRT_UVAlone)
    ->ArgsProduct({{2, 20, 200}, {1000, 10000}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
