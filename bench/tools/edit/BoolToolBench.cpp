// The Bool tool's volume click: a sphere and an offset sphere of 2048 or 32,768 triangles each,
// selected in the stand-in host's layer, one press on the second in the top view where only it
// lies under the cursor ("sub" and "add"), through the tool (the layer's re-read into volumes, the
// boolean, the write). Beside it the boolean alone on the same arrays, as BM_BooleanRT times it
// (bench/mesh/BooleanBench.cpp): counters ms (the click, median), kernel_ms (the boolean alone,
// median) and added_ms, what the tool adds per click. The activation and the end that discards
// the edit are not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/TriSphere.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "mesh/cut/CVolumes.h"
#include "options/Options.h"
#include "tests/mesh/MeshFixtures.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace bool_tool_bench {

using V3 = Vec3<double>;
using benchsphere::TriMesh;

const V3 kOffsetCentre(0.61, 0.37, 0.23);
constexpr double kOffsetRadius = 0.83;

void Seed(memhost::Host& host, const TriMesh& m) {
  std::vector<st_GCoreVertex*> ids;
  for (const V3& p : m.v) ids.push_back(host.AddPoint(p.x, p.y, p.z));
  for (const auto& t : m.t)
    host.SelectPolygon(host.AddPolygon(HS_FACE, {ids[size_t(t[0])], ids[size_t(t[1])], ids[size_t(t[2])]}), true);
}

void ToPolys(Polys& p, const TriMesh& m, int elem0) {
  const int base = p.pnts.Count();
  for (const V3& q : m.v) p.pnts.AddNewPoint(q, int(m.v.size()));
  for (size_t k = 0; k < m.t.size(); ++k) {
    int ids[3] = {base + m.t[k][0], base + m.t[k][1], base + m.t[k][2]};
    p.AddPol(ids, 3, int(m.t.size()));
    if (elem0 >= 0) p.pols.items[p.pols.count - 1]->SetElemSketchMat(elem0 + int(k), -1, -1, -1);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// operation: 0 add, 1 sub.
void BM_BoolToolVolumeClick(benchmark::State& state, int operation) {
  const int n = int(state.range(0));
  const TriMesh a = benchsphere::Sphere(n, V3(0, 0, 0), 1), b = benchsphere::Sphere(n, kOffsetCentre, kOffsetRadius);
  memhost::Module module;
  module.Linked(&_mod_descrip);
  memhost::Host host;
  host.SetLayers(1, {1});
  Seed(host, a);
  Seed(host, b);
  // In the top view over B's rim beyond A's outline.
  const double at[3] = {1.35, 0.37, 0.23};
  std::vector<double> clicks, kernels;
  size_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto tool = std::make_unique<memhost::ToolSession>(host, module, "MENU_KELBO2018_BoolTool");
    OPTIONS& o = *options.object;
    o.i1228 = operation, o.i1232 = 0, o.i1236 = 0, o.i1240 = 1;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    tool->Down(at);
    tool->Up(at);
    clicks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    polygons = host.LivePolygons(0).size();
    tool->End(0);
    tool.reset();
    {
      meshfix::FaceStore store;
      Polys layer(store), obj(store), out(store);
      ToPolys(layer, a, 0);
      // Timed as BM_BooleanRT times it: the object's arrays, the volumes, the boolean.
      const auto k0 = std::chrono::steady_clock::now();
      ToPolys(obj, b, -1);
      CVolumes vol;
      vol.AddObject(layer, false, 1, nullptr);
      DynamicArray<int> ids;
      vol.BooleanRT_UV(out, &ids, obj, nullptr, operation == 0 ? e_RTBOOL_ADD : e_RTBOOL_SUB, 1e-7);
      kernels.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - k0).count());
    }
    state.ResumeTiming();
  }
  const double ms = Median(clicks), kernel = Median(kernels);
  state.counters["ms"] = ms;
  state.counters["kernel_ms"] = kernel;
  state.counters["added_ms"] = ms - kernel;
  state.counters["polygons_after"] = double(polygons);
}

BENCHMARK_CAPTURE(BM_BoolToolVolumeClick, sub, 1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BoolToolVolumeClick, add, 0)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
