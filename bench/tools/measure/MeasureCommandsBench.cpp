// The area-and-volume and polygon-fixing commands over a closed layer of 200 000 selected quads
// (a torus), each beside the floor the host calls set: the same polygons scanned into vectors
// and their triangles summed directly. The fixing layer has 1 % of its quads degenerate (a
// second corner on the first's position); each run is taken back before the next.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "hostsdk/command.h"
#include "memhost/Host.h"
#include "memhost/Module.h"

// Each benchmark builds its own torus before the timed loop, so set-up cost stays out of the
// figures. Two of them run a command by name through the linked module. The other two call
// ScanAndSum, which opens an edit on the same kind of host, lets ScanPoly copy corners into a
// Scan, then sums over the copy. The fixing loop changes its layer and must undo every pass.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace measure_commands_bench {

constexpr int kU = 500, kV = 400;  // 200 000 quads

struct TorusHost {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  explicit TorusHost(bool degenerate) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    std::vector<st_GCoreVertex*> ids;
    for (int i = 0; i < kU; ++i)
      for (int j = 0; j < kV; ++j) {
        const double u = 2 * std::numbers::pi * i / kU, v = 2 * std::numbers::pi * j / kV;
        // The distance from the axis runs from 2 to 4 and never reaches zero, so no ring of points
        // collapses and the only coincident corners are those added on purpose below.
        const double rho = 3 + std::cos(v);
        ids.push_back(host->AddPoint(rho * std::cos(u), rho * std::sin(u), std::sin(v)));
      }
    // Both indices wrap, so the last row reuses the first row's points and the surface closes:
    // at(500, 0) is ids[0].
    auto at = [&](int i, int j) { return ids[size_t((i % kU) * kV + j % kV)]; };
    for (int i = 0; i < kU; ++i)
      for (int j = 0; j < kV; ++j) {
        std::vector<st_GCoreVertex*> q = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        // Quads are numbered 0 to 199 999 and every hundredth is hit, 2000 in all: j = 0, 100, 200
        // and 300 of each i.
        if (degenerate && (i * kV + j) % 100 == 0) {
          const memhost::Point* p = host->PointOf(q[0]);
          // A new point, not q[0] again: the quad keeps four distinct ids but gets a side of zero
          // length.
          q[1] = host->AddPoint(p->pos[0], p->pos[1], p->pos[2]);
        }
        host->SelectPolygon(host->AddPolygon(HS_FACE, q, "S1"), true);
      }
  }
};

struct Scan {
  std::vector<std::array<double, 3>> pos;
  std::vector<int> corners;  // four per quad
};

int ScanPoly(void* user, const st_EDPolygonInfo* info) {
  // The callback receives a single user pointer, so the pair carries both the store and the edit
  // needed to look up points.
  auto& s = *static_cast<std::pair<Scan*, st_MeshEditOp*>*>(user);
  if (!(info->flags & 1) || info->numPnts < 3) return 0;
  for (int k = 0; k < info->numPnts && k < 4; ++k) {
    const st_EDPointInfo* p = s.second->pointInfo(s.second->state, info->points[k]);
    s.first->pos.push_back({p->pos[0], p->pos[1], p->pos[2]});
  }
  // This is the full count although at most four positions were stored, so readers must clamp it:
  // a hexagon leaves 6 here and four positions.
  s.first->corners.push_back(info->numPnts);
  return 0;
}

// The floor: one edit, every selected polygon's corners read into vectors, the fan triangles
// summed with the command's formulas.
double ScanAndSum(memhost::Host& host) {
  st_MeshEditOp* op = host.commandRecord.editBegin(0, 0, 1);
  if (!op) return 0;
  Scan scan;
  std::pair<Scan*, st_MeshEditOp*> user(&scan, op);
  op->scanPolygons(op->state, ScanPoly, &user, 0);
  double area = 0, volume = 0;
  size_t at = 0;
  for (int n : scan.corners) {
    const auto* p = &scan.pos[at];
    for (int t = 1; t + 1 < n && t + 1 < 4; ++t) {
      const auto &a = p[0], &b = p[t], &c = p[t + 1];
      const double e[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}, f[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
      const double x = e[1] * f[2] - e[2] * f[1], y = e[2] * f[0] - e[0] * f[2], z = e[0] * f[1] - e[1] * f[0];
      area += 0.5 * std::sqrt(x * x + y * y + z * z);
      // Twice the signed xy area; times the summed heights over 6 it gives the signed volume down
      // to z = 0. For (0,0,1), (1,0,1), (0,1,1): s = 1, volume 1 * 3 / 6 = 0.5.
      const double s = a[0] * b[1] - a[1] * b[0] + b[0] * c[1] - b[1] * c[0] + a[1] * c[0] - a[0] * c[1];
      volume += s * (a[2] + b[2] + c[2]) / 6;
    }
    at += size_t(n < 4 ? n : 4);
  }
  op->done(op->state, 0, 0);
  return area + volume;
}

void BM_AreaVolume(benchmark::State& state) {
  TorusHost t(false);
  for (auto _ : state) benchmark::DoNotOptimize(t.host->RunCommand(t.module, "MENU_KELBO2018_AreaVolume"));
  state.SetItemsProcessed(state.iterations() * int64_t(kU) * kV);
}
BENCHMARK(BM_AreaVolume)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_AreaVolumeFloor(benchmark::State& state) {
  TorusHost t(false);
  for (auto _ : state) benchmark::DoNotOptimize(ScanAndSum(*t.host));
  state.SetItemsProcessed(state.iterations() * int64_t(kU) * kV);
}
BENCHMARK(BM_AreaVolumeFloor)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_FixPolygons(benchmark::State& state) {
  TorusHost t(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.host->RunCommand(t.module, "MENU_KELBO2018_FixPolygons"));
    state.PauseTiming();
    // Without this, later passes would meet quads already fixed.
    t.host->Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kU) * kV);
}
BENCHMARK(BM_FixPolygons)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_FixPolygonsFloor(benchmark::State& state) {
  TorusHost t(true);
  for (auto _ : state) benchmark::DoNotOptimize(ScanAndSum(*t.host));
  state.SetItemsProcessed(state.iterations() * int64_t(kU) * kV);
}
BENCHMARK(BM_FixPolygonsFloor)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
