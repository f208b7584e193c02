// The Boolean 2D tool's build, self-intersect, on n random segments of length 1/sqrt(n) in the
// unit square of the X-Z plane (about n/pi crossings), selected line curves in the stand-in
// host's layer; beside it CGAL's compute_intersection_points on the same segments, in the same run.
// Counters: ms (the build through the tool: the layer's read, the cuts, the pieces, the write;
// median), cgal_ms (median), ratio (ms / cgal_ms), crossings (the tool's cut points, two per
// crossing, halved), cgal_crossings and agree (1 when both counts are equal). The outline is timed
// only at 10^3: its grouping is cubic on connected sets.

#include <benchmark/benchmark.h>

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_sweep_2_algorithms.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tests/document/LayerFixture.h"
#include "tools/edit/Boolean2DTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Segment = CGAL::Arr_segment_traits_2<Kernel>::Curve_2;

struct Seg {
  double x0, z0, x1, z1;
};

std::vector<Seg> RandomSegments(int n) {
  std::mt19937_64 rng(20261213);
  std::uniform_real_distribution<double> u(0, 1), angle(0, 2 * std::acos(-1.0));
  const double len = 1 / std::sqrt(double(n));
  std::vector<Seg> out;
  while (int(out.size()) < n) {
    const double x = u(rng), z = u(rng), a = angle(rng);
    const Seg s{x, z, x + len * std::cos(a), z + len * std::sin(a)};
    if (s.x1 >= 0 && s.x1 <= 1 && s.z1 >= 0 && s.z1 <= 1) out.push_back(s);
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// operation: 0 self-intersect, 1 outline.
void BM_Boolean2DBuild(benchmark::State& state, int operation) {
  const int n = int(state.range(0));
  const std::vector<Seg> segs = RandomSegments(n);
  memhost::Module module;
  module.Linked(&_mod_descrip);
  memhost::Host host;
  host.SetLayers(1, {1});
  {
    Curs c;
    for (const Seg& s : segs) c.AddLine(V3(s.x0, 0, s.z0), V3(s.x1, 0, s.z1), -1, n);
    doctest::InLayerEdit(host, [&](LwElements& store) { store.WriteCurs(c.curves, *c.points, nullptr); });
    for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
  }
  std::vector<Segment> cgalSegs;
  for (const Seg& s : segs) cgalSegs.emplace_back(Kernel::Point_2(s.x0, s.z0), Kernel::Point_2(s.x1, s.z1));

  std::vector<double> builds, cgal;
  int crossings = 0;
  size_t cgalCrossings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto tool = std::make_unique<memhost::ToolSession>(host, module, "MENU_KELBO2018_Boolean2DTool", HS_TOOL_VERSION,
                                                       false);
    OPTIONS& o = *options.object;
    o.i1344 = operation, o.i1348 = 0;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    tool->Pump();
    builds.push_back(Ms(t0));
    state.PauseTiming();
    crossings = static_cast<st_Boolean2DData*>(tool->record.instance)->cutPoints.count / 2;
    tool->End(0);
    tool.reset();
    std::vector<Kernel::Point_2> pts;
    const auto c0 = std::chrono::steady_clock::now();
    CGAL::compute_intersection_points(cgalSegs.begin(), cgalSegs.end(), std::back_inserter(pts));
    cgal.push_back(Ms(c0));
    cgalCrossings = pts.size();
    state.ResumeTiming();
  }
  const double ms = Median(builds), cgalMs = Median(cgal);
  state.counters["ms"] = ms;
  state.counters["cgal_ms"] = cgalMs;
  state.counters["ratio"] = cgalMs > 0 ? ms / cgalMs : 0;
  state.counters["crossings"] = crossings;
  state.counters["cgal_crossings"] = double(cgalCrossings);
  state.counters["agree"] = size_t(crossings) == cgalCrossings ? 1 : 0;
}

BENCHMARK_CAPTURE(BM_Boolean2DBuild, self_intersect, 0)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Boolean2DBuild, outline, 1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
