// Snapping to a polygon mesh per mouse move: Polys::CalcNearSnap over a 300 x 300 quad grid in the
// top view and in perspective, the mouse stepping over a vertex, an edge and a face. Run with
// repetitions; the median is the time per event. Items: events.

#include <benchmark/benchmark.h>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/Wrap.h"
#include "mesh/Polys.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/support/RecordingViewport.h"
#include "tools/framework/BEvent.h"
#include "view/Hnd.h"

namespace polys_snap_bench {

constexpr int kSide = 300;

class BenchEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return snapOut; }
};

// The grid in the plane y = 0 (top view) or z = 0 (perspective), one unit per quad.
struct Grid {
  meshfix::FaceStore store;
  Polys mesh{store};

  explicit Grid(bool top) {
    const int n = kSide + 1;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) mesh.pnts.AddNewPoint(top ? Vec3<double>(c, 0, r) : Vec3<double>(c, r, 0), n * n);
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        const int a = r * n + c;
        const int ids[4] = {a, a + n, a + n + 1, a + 1};
        mesh.AddPol(ids, 4, kSide * kSide);
      }
  }
};

void Run(benchmark::State& state, bool top) {
  StartupProgramTables();
  StartupGCellTable();
  StartupOptions();
  {
    Grid g(top);
    RecordingViewport vp(top ? 1 : 6, 0.02);  // SnapPix 10: a radius of 0.2 units
    vp.viewCs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
    if (top) vp.viewCs.AllocPAxisLeft(1);
    vp.camRay = BRay<double>(Vec3<double>(150, 150, 400), Vec3<double>(0, 0, -1));
    BenchEvent e;
    e.view = &vp;
    Hnd h;
    SSlave<Hnd> hnd;
    hnd = &h;
    SSlave<Wrap> wrap;
    const CSys<double> world{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
    const Vec2<double> mice[3] = {Vec2<double>(120.05, 80.02), Vec2<double>(120.5, 80.05), Vec2<double>(120.5, 80.5)};
    int k = 0;
    long long offered = 0;
    for (auto _ : state) {
      const Vec2<double>& m = mice[k++ % 3];
      const Vec3<double> o = top ? Vec3<double>(m.x, 0, m.y) : Vec3<double>(m.x, m.y, 0);
      e.ResetSnap();
      e.eventRay = BRay<double>(o, top ? Vec3<double>(0, 1, 0) : UnitVec(o - vp.camRay.origin));
      e.CalcPntVpt(e.eventVpt, o);
      g.mesh.CalcNearSnap(e, hnd, wrap, world, kSnapPnt | kSnapEdg | kSnapPol);
      offered += e.picks.count;
    }
    benchmark::DoNotOptimize(offered);
    state.SetItemsProcessed(state.iterations());
  }
  ShutdownOptions();
  ShutdownGCellTable();
  ShutdownCellTables();
}

void BM_PolysSnapTop(benchmark::State& state) { Run(state, true); }
void BM_PolysSnapPersp(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_PolysSnapTop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PolysSnapPersp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
