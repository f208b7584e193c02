// The floor outline, which the floor tool computes at every build and drag, over a grid of rooms
// of 100, 1 000 and 10 000 wall solids; beside it the cut of the same curves alone (the wall
// bottoms at the floor level, as the outline cuts them) and a brute-force count of the pairs of
// their segments that cross.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/GObj.h"
#include "geometry/curves/CutCurve.h"
#include "host/LwElements.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"

namespace floor_outline_bench {

using V3 = Vec3<double>;
constexpr double kFloorTol = 1e-6;

// n wall solids 0.2 wide and 3 high along the lines of a grid of 4 x 4 rooms: rows first, then
// columns, each wall one room long, crossing its neighbours at the grid's nodes.
void AddRoomGrid(GObj& source, int n) {
  int m = 1;
  while (2 * m * (m + 1) < n) ++m;
  Polys& p = source.polys;
  int made = 0;
  const auto wall = [&](double x0, double z0, double x1, double z1) {
    int id[8];
    int k = 0;
    for (double y : {0.0, 3.0})
      for (const V3& c : {V3(x0, y, z0), V3(x1, y, z0), V3(x1, y, z1), V3(x0, y, z1)}) id[k++] = p.pnts.AddNewPoint(c, 64);
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& f : faces) {
      const int q[4] = {id[f[0]], id[f[1]], id[f[2]], id[f[3]]};
      p.AddPol(q, 4, 64);
    }
    ++made;
  };
  for (int r = 0; r <= m && made < n; ++r)
    for (int c = 0; c < m && made < n; ++c) wall(4.0 * c - 0.1, 4.0 * r - 0.1, 4.0 * (c + 1) + 0.1, 4.0 * r + 0.1);
  for (int c = 0; c <= m && made < n; ++c)
    for (int r = 0; r < m && made < n; ++r) wall(4.0 * c - 0.1, 4.0 * r - 0.1, 4.0 * c + 0.1, 4.0 * (r + 1) + 0.1);
  p.RefreshBB();
}

CSys<double> FloorTop() {
  CSys<double> c;
  c.AllocPAxisLeft(1);
  return c;
}

struct FloorGrid {
  LwElements store;
  GObj source{store};
  Curs bottoms;  // the wall bottoms at y = 0 as curves
  explicit FloorGrid(int n) {
    AddRoomGrid(source, n);
    Polys level(store);
    source.polys.ExportSurfOnCS(level, FloorTop(), kFloorTol);
    GObj::CONVERT_Polys_Curs(bottoms, level);
  }
};

void BM_CalcFloorCurs(benchmark::State& state) {
  FloorGrid g(int(state.range(0)));
  ec_FloorMode floor;
  floor.value = 0;
  int loops = 0;
  for (auto _ : state) {
    FloorObj target(g.store);
    const BBox<double> box = FloorObj::CalcFloorCurs(target, g.source, floor, FloorTop(), kFloorTol);
    loops = target.curs.curves.count;
    benchmark::DoNotOptimize(box);
  }
  state.counters["outer_loops"] = loops;
}
// Not 10 000: the outline takes about 170 s there, 400 times the 1 000 walls' time, while the
// cut alone takes 6 s.
BENCHMARK(BM_CalcFloorCurs)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CutCursAlone(benchmark::State& state) {
  FloorGrid g(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto work = std::make_unique<Curs>();
    work->AddCurs(*work->points, g.bottoms);
    state.ResumeTiming();
    Container<Index> cuts;
    benchmark::DoNotOptimize(work->CutCurs(cuts, kFloorTol, 1));
    state.PauseTiming();
    work.reset();
    state.ResumeTiming();
  }
  state.counters["curves"] = g.bottoms.curves.count;
}
BENCHMARK(BM_CutCursAlone)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every pair of segments tested in the x-z plane: crossings and touching ends alike.
void BM_BruteCrossings(benchmark::State& state) {
  FloorGrid g(int(state.range(0)));
  struct Seg {
    double ax, az, bx, bz;
  };
  std::vector<Seg> segs;
  for (int i = 0; i < g.bottoms.curves.count; ++i) {
    const Cur& c = g.bottoms.C(i);
    for (int k = 0; k < c.segs.count; ++k) {
      const BaseSegment<double>& s = *c.segs.items[k];
      V3 a, b;
      s.CalcPnt(a, s.StartT());
      s.CalcPnt(b, s.EndT());
      segs.push_back({a.x, a.z, b.x, b.z});
    }
  }
  const auto side = [](double ax, double az, double bx, double bz, double px, double pz) {
    const double d = (bx - ax) * (pz - az) - (bz - az) * (px - ax);
    return d > kFloorTol ? 1 : d < -kFloorTol ? -1 : 0;
  };
  long long crossing = 0;
  for (auto _ : state) {
    crossing = 0;
    for (size_t i = 0; i < segs.size(); ++i)
      for (size_t j = i + 1; j < segs.size(); ++j) {
        const Seg& s = segs[i];
        const Seg& t = segs[j];
        if (std::fmin(s.ax, s.bx) <= std::fmax(t.ax, t.bx) + kFloorTol &&
            std::fmin(t.ax, t.bx) <= std::fmax(s.ax, s.bx) + kFloorTol &&
            std::fmin(s.az, s.bz) <= std::fmax(t.az, t.bz) + kFloorTol &&
            std::fmin(t.az, t.bz) <= std::fmax(s.az, s.bz) + kFloorTol &&
            side(s.ax, s.az, s.bx, s.bz, t.ax, t.az) * side(s.ax, s.az, s.bx, s.bz, t.bx, t.bz) <= 0 &&
            side(t.ax, t.az, t.bx, t.bz, s.ax, s.az) * side(t.ax, t.az, t.bx, t.bz, s.bx, s.bz) <= 0)
          ++crossing;
      }
    benchmark::DoNotOptimize(crossing);
  }
  state.counters["segments"] = double(segs.size());
  state.counters["crossing_pairs"] = double(crossing);
}
BENCHMARK(BM_BruteCrossings)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
