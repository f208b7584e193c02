// The terrain patch on 10^5 and 10^6 points (Points mode, counts 10 x 10) and on 10^4 boxes
// (Objects mode, counts 40 x 40), on one thread and on one per core it may run on: the whole
// build (with the passes and the final mean distance), the projection alone, and beside the
// repeated-pass fit the least-squares fit of the control heights solved directly (dense
// Cholesky of the normal equations), with the RMS distance each reaches.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/system/Thread.h"
#include "foundation/system/TrEvalClass.h"
#include "geometry/surfaces/SurfBasis.h"
#include "geometry/surfaces/Triangle.h"
#include "math/Rand.h"
#include "nurbs/edits/TerrainPatchNurbs.h"
#include "plugin/RegisterAllCells.h"

namespace terrain_patch_bench {

constexpr double kTol = double(1e-5f);

int g_threads = 1;
int Threads() { return g_threads; }
// All: one per core this process may run on (a pinned run gets its own cores, not the machine's).
int Cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return int(std::max(1u, std::thread::hardware_concurrency()));
}
void PickThreads(int arg) {
  g_threads = arg == 0 ? Cores() : 1;
  Thread::s_platfCount = Threads;
}

double Ground(double x, double z) { return 0.5 * std::sin(x) * std::cos(0.7 * z); }

// n points of a wavy ground over [-5, 5]^2 at pseudo-random places.
const Nurbs<double>& PointLayer(int n) {
  static std::unique_ptr<Nurbs<double>> layers[2];
  std::unique_ptr<Nurbs<double>>& l = layers[n > 100000 ? 1 : 0];
  if (!l) {
    l = std::make_unique<Nurbs<double>>();
    uint64_t s = 12345;
    auto next = [&s] {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return double(s >> 11) / double(1ull << 53);
    };
    for (int i = 0; i < n; ++i) {
      const double x = -5 + 10 * next(), z = -5 + 10 * next();
      l->pnts.AddNewPoint(Vec3<double>(x, Ground(x, z), z), n);
    }
  }
  return *l;
}

// 100 x 100 boxes of six quads each, heights from the wavy ground, on y = 0.
const Nurbs<double>& BoxLayer() {
  static std::unique_ptr<Nurbs<double>> l;
  if (!l) {
    l = std::make_unique<Nurbs<double>>();
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) {
        const double x0 = -5 + 0.1 * i, z0 = -5 + 0.1 * j, x1 = x0 + 0.08, z1 = z0 + 0.08;
        const double h = 1 + Ground(x0, z0);
        const int b = l->pnts.pnts.count;
        const Vec3<double> c[8] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1},
                                   {x0, h, z0}, {x1, h, z0}, {x1, h, z1}, {x0, h, z1}};
        for (const auto& p : c) l->pnts.AddNewPoint(p, 8 * 10000);
        const int f[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
        for (const auto& q : f) {
          auto* e = new Quad<double>(l->pnts, nullptr, Vec4<int>(b + q[0], b + q[1], b + q[2], b + q[3]));
          e->RefreshBox();
          l->elems.AddOwned(e, 6 * 10000);
        }
      }
  }
  return *l;
}

// The enumeration tag is read through the class table.
TerPatchOpt& Options(int mode, int count) {
  static const bool started = (StartupProgramTables(), true);
  (void)started;
  static TerPatchOpt o;
  *o.TagAt(TerPatchOpt::TAG_MODE)->IntM() = mode;
  *o.TagAt(TerPatchOpt::TAG_COUNT_U)->IntM() = count;
  *o.TagAt(TerPatchOpt::TAG_COUNT_V)->IntM() = count;
  return o;
}

// The RMS distance along y between the surface and the fitted feet.
double Rms(const BezierSurface<double>& s, const TerrainFeet<double>& feet) {
  double sum = 0;
  int n = 0;
  for (int k = 0; k < feet.count; ++k) {
    if (!feet.items[k].IsFound()) continue;
    Vec3<double> p;
    s.CalcPnt(p, feet.items[k].uv.x, feet.items[k].uv.y);
    sum += (p.y - feet.items[k].pnt.y) * (p.y - feet.items[k].pnt.y);
    ++n;
  }
  return n ? std::sqrt(sum / n) : 0;
}

// The control heights of the least-squares fit: normal equations over the feet, dense Cholesky.
// Writes the heights into a copy of the surface and answers its RMS distance.
double DirectFit(const BezierSurface<double>& s, const TerrainFeet<double>& feet) {
  const int nU = s.grid.nU, nV = s.grid.nV, n = nU * nV;
  const size_t un = size_t(n);
  std::vector<double> m(un * un, 0.0), rhs(un, 0.0), row(un, 0.0);
  for (int k = 0; k < feet.count; ++k) {
    const SurFoot<double, Vec3<double>>& f = feet.items[k];
    if (!f.IsFound()) continue;
    SurfBasis<double> b;
    b.Alloc(s.knotU, s.knotV, f.uv.x, f.uv.y);
    std::fill(row.begin(), row.end(), 0.0);
    for (int i = 0; i < b.basisU.count; ++i)
      for (int j = 0; j < b.basisV.count; ++j)
        row[size_t((b.basisU.first + i) * nV + b.basisV.first + j)] = b.basisU.values[i] * b.basisV.values[j];
    for (int a = 0; a < n; ++a) {
      if (row[size_t(a)] == 0) continue;
      rhs[size_t(a)] += row[size_t(a)] * f.pnt.y;
      for (int c = 0; c <= a; ++c) m[size_t(a) * n + c] += row[size_t(a)] * row[size_t(c)];
    }
  }
  for (int j = 0; j < n; ++j) {
    double d = m[size_t(j) * n + j];
    for (int k = 0; k < j; ++k) d -= m[size_t(j) * n + k] * m[size_t(j) * n + k];
    if (d <= 0) return -1;
    d = std::sqrt(d);
    m[size_t(j) * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double v = m[size_t(i) * n + j];
      for (int k = 0; k < j; ++k) v -= m[size_t(i) * n + k] * m[size_t(j) * n + k];
      m[size_t(i) * n + j] = v / d;
    }
  }
  for (int i = 0; i < n; ++i) {
    double v = rhs[size_t(i)];
    for (int k = 0; k < i; ++k) v -= m[size_t(i) * n + k] * rhs[size_t(k)];
    rhs[size_t(i)] = v / m[size_t(i) * n + i];
  }
  for (int i = n - 1; i >= 0; --i) {
    double v = rhs[size_t(i)];
    for (int k = i + 1; k < n; ++k) v -= m[size_t(k) * n + i] * rhs[size_t(k)];
    rhs[size_t(i)] = v / m[size_t(i) * n + i];
  }
  BezierSurface<double> copy(*s.pnts);
  copy.Copy(s);
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) copy.grid[i][j].pos.y = rhs[size_t(i * nV + j)];
  return Rms(copy, feet);
}

void Report(benchmark::State& state, const TerrainPatchNurbs<double>& t) {
  state.counters["threads"] = g_threads;
  state.counters["passes"] = t.passes;
  state.counters["meanDist"] = t.meanDist;
  if (t.elems.count == 1) {
    const auto& s = static_cast<const BezierSurface<double>&>(*t.elems.items[0]);
    state.counters["rmsPasses"] = Rms(s, t.feet);
    const auto t0 = std::chrono::steady_clock::now();
    state.counters["rmsDirect"] = DirectFit(s, t.feet);
    state.counters["directSec"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
}

// The whole build. Args: point count (0: the boxes), threads (1 one, 0 one per core).
void BM_TerrainPatch_Build(benchmark::State& state) {
  int (*saved)() = Thread::s_platfCount;
  PickThreads(int(state.range(1)));
  const bool boxes = state.range(0) == 0;
  const Nurbs<double>& n = boxes ? BoxLayer() : PointLayer(int(state.range(0)));
  const TerPatchOpt& o = Options(boxes ? 1 : 0, boxes ? 40 : 10);
  std::unique_ptr<TerrainPatchNurbs<double>> last;
  for (auto _ : state) {
    Rand::m_lcr_value = 1;
    last = std::make_unique<TerrainPatchNurbs<double>>(n, 1, o, kTol);
  }
  Thread::s_platfCount = saved;
  Report(state, *last);
}
BENCHMARK(BM_TerrainPatch_Build)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The Points-mode projection alone onto the flat grid over the points' box.
void BM_TerrainPatch_ProjectPoints(benchmark::State& state) {
  int (*saved)() = Thread::s_platfCount;
  PickThreads(int(state.range(1)));
  const Nurbs<double>& n = PointLayer(int(state.range(0)));
  BBox<double> box;
  n.CalcPntBox(box);
  Points<double> store;
  DynamicGrid<Vec3<double>> grid;
  DynamicGrid<int> ids;
  if (!grid.AllocScale(10, 10, Vec3<double>(box.min.x, box.min.y, box.min.z),
                       Vec3<double>(box.max.x - box.min.x, 0, 0), Vec3<double>(0, 0, box.max.z - box.min.z)) ||
      !ids.Alloc(10, 10)) {
    state.SkipWithError("no memory");
    return;
  }
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) ids[i][j] = store.AddNewPoint(grid[i][j], 100);
  BezierSurface<double> s(store);
  s.AllocGrid(ids);
  TerrainFeet<double> feet;
  if (!feet.ReAlloc(n.pnts.pnts.count)) {
    state.SkipWithError("no memory");
    return;
  }
  for (auto _ : state) {
    TerrainProjPointsTR<double> work(s, n.pnts, Vec3<double>(0, -1, 0), kTol, feet);
    TrEvalClass(work, -1);
  }
  Thread::s_platfCount = saved;
  state.counters["threads"] = g_threads;
}
BENCHMARK(BM_TerrainPatch_ProjectPoints)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
