// The Analyze tool's "Loop Disconnections" redraw over 10^3 and 10^4 open curves (square loops of
// four two-segment curves, every seventh loop with a gap), beside two searches over the same
// segment ends that find the same unconnected ends: a brute-force test of every curve end
// against every segment end of every other curve, and a nanoflann k-d tree radius search (the
// tree built in each run, as the redraw keeps nothing between runs). Then the Mesh Info build
// counting one zone of 10^5 picked quads. Items: curves or picked surfaces per second.
#include <benchmark/benchmark.h>

#include <nanoflann.hpp>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "geometry/pick/GeomPick.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "memhost/View.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/measure/AnalyzeTool.h"
#include "tools/measure/MeasureOpt.h"
#include "tools/measure/MeshInfoTool.h"
#include "view/ZoneKinds.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// A hundredth of the default pixel size: the redraw's tolerance before any mouse-down.
constexpr double kTol = 1.5873015873015873e-6;

// n / 4 unit squares on a grid, each side an open curve of two segments (its middle point a
// joint); in every seventh square one side stops short of the next, leaving two ends open.
void SeedLoops(memhost::Host& host, int n) {
  host.SetLayers(1, {1});
  const int weights = host.AddVMap(HS_WGHT, "NURBS Weight", 1);
  const int loops = n / 4, row = static_cast<int>(std::ceil(std::sqrt(double(loops))));
  const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int l = 0; l < loops; ++l) {
    const double x = 2.0 * (l % row), y = 2.0 * (l / row);
    for (int s = 0; s < 4; ++s) {
      const double shorten = (l % 7 == 0 && s == 0) ? 0.1 : 0;
      const double ax = x + c[s][0], ay = y + c[s][1];
      const double bx = x + c[s + 1][0] - shorten * (c[s + 1][0] - c[s][0]);
      const double by = y + c[s + 1][1] - shorten * (c[s + 1][1] - c[s][1]);
      st_GCoreVertex* mid = host.AddPoint((ax + bx) / 2, (ay + by) / 2, 0);
      host.SetValue(mid, weights, {-1});
      host.AddPolygon(HS_WCUR, {host.AddPoint(ax, ay, 0), mid, host.AddPoint(bx, by, 0)});
    }
  }
}

// The Analyze tool over n seeded curves, its layer read by the activation's build.
struct AnalyzeSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit AnalyzeSession(int n) {
    module.Linked(&_mod_descrip);
    SeedLoops(*host, n);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_AnalyzeTool");
    options.object->i2888 = 1;
  }
  ~AnalyzeSession() {
    tool->End(0);
    tool.reset();
  }
  const Curs& Curves() const { return static_cast<st_AnalyzeData*>(tool->record.instance)->snap->curs; }
};

// Every segment end of the curve set, with its curve; and each open curve's two ends.
struct SegEnds {
  std::vector<Vec3<double>> pos;
  std::vector<int> curve;
  std::vector<std::pair<Vec3<double>, int>> ends;
  explicit SegEnds(const Curs& curs) {
    for (int i = 0; i < curs.curves.count; ++i) {
      const Cur& c = *curs.curves.items[i];
      for (int j = 0; j < c.segs.count; ++j) {
        const BaseSegment<double>& s = *c.segs.items[j];
        for (int k : {0, s.Count() - 1}) {
          pos.push_back(c.StorePos(*s.PC(k)));
          curve.push_back(i);
        }
      }
      if (!c.closed && c.segs.count > 0) {
        ends.push_back({c.StartPos(), i});
        ends.push_back({c.EndPos(), i});
      }
    }
  }
};

void BM_AnalyzeLoopRedraw(benchmark::State& state) {
  AnalyzeSession s(int(state.range(0)));
  size_t marks = 0;
  for (auto _ : state) {
    memhost::WireRecorder rec(s.tool->view);
    s.tool->funcs.draw(s.tool->record.instance, &rec.access);
    marks = rec.calls.size();
    benchmark::DoNotOptimize(rec.calls.data());
  }
  CurEnds ends;
  s.Curves().CalculateUnconnectedEnds(ends, kTol);
  state.counters["unconnected"] = double(ends.count);
  state.counters["drawCalls"] = double(marks);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnalyzeLoopRedraw)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_BruteForceEnds(benchmark::State& state) {
  AnalyzeSession s(int(state.range(0)));
  const SegEnds e(s.Curves());
  int open = 0;
  for (auto _ : state) {
    open = 0;
    for (const auto& [p, c] : e.ends) {
      bool met = false;
      for (size_t k = 0; k < e.pos.size() && !met; ++k)
        met = e.curve[k] != c && IsNearAxes(p, e.pos[k], kTol);
      open += !met;
    }
    benchmark::DoNotOptimize(open);
  }
  state.counters["unconnected"] = double(open);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BruteForceEnds)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// nanoflann's dataset interface over the segment ends.
struct EndCloud {
  const std::vector<Vec3<double>>& pos;
  size_t kdtree_get_point_count() const { return pos.size(); }
  double kdtree_get_pt(size_t i, size_t dim) const { return dim == 0 ? pos[i].x : dim == 1 ? pos[i].y : pos[i].z; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const { return false; }
};
using EndTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, EndCloud>, EndCloud, 3>;

void BM_KdTreeEnds(benchmark::State& state) {
  AnalyzeSession s(int(state.range(0)));
  const SegEnds e(s.Curves());
  const EndCloud cloud{e.pos};
  int open = 0;
  for (auto _ : state) {
    EndTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    open = 0;
    // The ball of radius tol·√3 holds the box of half-side tol; the box test then decides.
    std::vector<std::pair<uint32_t, double>> found;
    for (const auto& [p, c] : e.ends) {
      const double q[3] = {p.x, p.y, p.z};
      found.clear();
      tree.radiusSearch(q, 3 * kTol * kTol, found, nanoflann::SearchParams(32, 0, false));
      bool met = false;
      for (const auto& [k, d2] : found) met = met || (e.curve[k] != c && IsNearAxes(p, e.pos[k], kTol));
      open += !met;
    }
    benchmark::DoNotOptimize(open);
  }
  state.counters["unconnected"] = double(open);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KdTreeEnds)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

constexpr int kInfoSurfaces = 100000;

// 250 x 400 quads over shared points, all picked into one zone; the activation's build read them.
struct InfoSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit InfoSession(bool labels) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    const int nx = 250, ny = kInfoSurfaces / nx;
    std::vector<st_GCoreVertex*> p;
    for (int y = 0; y <= ny; ++y)
      for (int x = 0; x <= nx; ++x) p.push_back(host->AddPoint(x, y, 0));
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const size_t a = size_t(x + y * (nx + 1));
        host->AddPolygon(HS_FACE, {p[a], p[a + 1], p[a + 2 + nx], p[a + 1 + nx]}, (x + y) % 2 ? "A" : "B");
      }
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_Info");
    InfoOpt& info = *g_opt.object->ChildAs<InfoOpt>(64);
    for (int t : {InfoOpt::TAG_SHOW_POL_ID, InfoOpt::TAG_SHOW_PNT_ID}) *info.TagAt(t)->IntM() = labels ? 1 : 0;
    // The picks a user's clicks would leave, put in directly: one zone, every surface in it.
    PickSurfTool& picker = *Data().pickTool;
    auto* zone = new SurfZone(picker, FSurPick<double>(0, Vec3<double>(0.5, 0.5, 0)));
    for (int i = 1; i < kInfoSurfaces; ++i)
      zone->picks.AddOwned(new FSurPick<double>(i, Vec3<double>(i % nx + 0.5, i / nx + 0.5, 0)), kInfoSurfaces);
    picker.zones.AddOwned(zone, 1);
  }
  ~InfoSession() {
    InfoOpt& info = *g_opt.object->ChildAs<InfoOpt>(64);
    for (int t : {InfoOpt::TAG_SHOW_POL_ID, InfoOpt::TAG_SHOW_PNT_ID}) *info.TagAt(t)->IntM() = 0;
    tool->End(0);
    tool.reset();
  }
  st_InfoData& Data() { return *static_cast<st_InfoData*>(tool->record.instance); }
  // What the host does after a pick: the last build taken back, the counting built again.
  void Build() {
    Data().test = 1;
    tool->Pump();
  }
};

void BM_MeshInfoBuild(benchmark::State& state) {
  InfoSession s(state.range(0) != 0);
  const int scans = s.host->scanCount;
  for (auto _ : state) s.Build();
  state.counters["layerScans"] = double(s.host->scanCount - scans);
  const InfoOpt& info = *g_opt.object->ChildAs<InfoOpt>(64);
  state.counters["polygons"] = double(info.polCount);
  state.counters["points"] = double(info.pntCount);
  state.counters["labels"] = double(info.polLabels.count + info.pntLabels.count);
  state.SetItemsProcessed(state.iterations() * kInfoSurfaces);
}
BENCHMARK(BM_MeshInfoBuild)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
