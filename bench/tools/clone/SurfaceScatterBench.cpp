// The surface clone's cache: the picked faces of a terrain (side x side quads, every one picked,
// as flat surfaces) frozen and triangulated with their running areas, and the placements drawn
// over them. A build that keeps the cache only draws; one that rebuilds it pays both. The draw of
// 10^5 triangle indices by binary search over the running areas is timed beside the same draws
// with std::upper_bound on a std::vector<double>.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/QuadGrid.h"
#include "cells/Cell.h"
#include "cells/GCell.h"
#include "geometry/BRand.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwElements.h"
#include "math/RandomSeam.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "tools/clone/SurfaceCloneObj.h"
#include "tools/edit/ExtrSurfTool.h"

namespace surface_scatter_bench {

constexpr int kPlacements = 100000;

// The cell and option tables the clone object's cells are made from, for a benchmark's run.
struct Tables {
  Tables() {
    StartupProgramTables();
    StartupGCellTable();
    StartupOptions();
  }
  ~Tables() {
    ShutdownOptions();
    ShutdownGCellTable();
    ShutdownCellTables();
  }
};

// The terrain's faces as surfaces, each picked into a zone of its own.
struct Terrain {
  Tables tables;
  LwElements el;
  GObj scene;
  SurfaceCloneObj obj;

  explicit Terrain(int side) : scene(el), obj(el, nullptr) {
    Polys& g = scene.polys;
    benchgrid::AddQuadGrid(g, side);
    for (int k = 0; k < g.pnts.pnts.count; ++k) {
      Vec3<double>& p = g.pnts.pnts.items[k].pos;
      p.z = 0.3 * std::sin(p.x * 0.7) * std::cos(p.y * 0.4);
    }
    KeepSurfacesOnly(g);
    ExtrSurfTool& t = *obj.ExtrT();
    *t.TagAt(ExtrSurfTool::TAG_GROUPING)->IntM() = 0;
    t.obj = &scene;
    for (int s = 0; s < g.surfs.count; ++s)
      t.AddPickToZones(ESurPick<double>(s, -1, -1, -1, GeomPick<double>::UNSET), g.surfs.count);
  }
  void Rebuild() {
    obj.ResetSurfCache();
    obj.AllocSurfCache(scene);
  }
};

double DrawPlacements(const SurfaceCloneObj& obj) {
  double sum = 0;
  for (int c = 0; c < kPlacements; ++c) {
    const int k = BRand<double>::RandTriIndex(obj.cumulAreas);
    if (k < 0) continue;
    Vec3<double> p;
    BRand<double>::RandTrianglePnt(p, obj.surfPnts, obj.tris.items[k]);
    sum += p.z;
  }
  return sum;
}

// Arguments: faces, and whether every build rebuilds the cache (1) or keeps it (0).
void BM_SurfaceScatterBuild(benchmark::State& state) {
  const int side = int(std::lround(std::sqrt(double(state.range(0)))));
  const bool rebuild = state.range(1) != 0;
  Terrain t(side);
  t.Rebuild();
  for (auto _ : state) {
    if (rebuild) t.Rebuild();
    benchmark::DoNotOptimize(DrawPlacements(t.obj));
  }
  state.counters["triangles"] = t.obj.tris.count;
}

// The cache build alone.
void BM_SurfaceCacheBuild(benchmark::State& state) {
  Terrain t(int(std::lround(std::sqrt(double(state.range(0))))));
  for (auto _ : state) {
    t.Rebuild();
    benchmark::DoNotOptimize(t.obj.cumulAreas.count);
  }
}

// The 10^5 index draws: the object's binary search (0) or std::upper_bound (1).
void BM_TriangleIndexDraws(benchmark::State& state) {
  Terrain t(int(std::lround(std::sqrt(double(state.range(0))))));
  t.Rebuild();
  const DynamicArray<double>& cumul = t.obj.cumulAreas;
  const std::vector<double> areas(cumul.items, cumul.items + cumul.count);
  const bool stl = state.range(1) != 0;
  for (auto _ : state) {
    long sum = 0;
    for (int c = 0; c < kPlacements; ++c) {
      if (stl) {
        const double r = RandomUnit() * areas.back();
        sum += std::upper_bound(areas.begin(), areas.end(), r) - areas.begin();
      } else {
        sum += BRand<double>::RandTriIndex(cumul);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}


BENCHMARK(BM_SurfaceCacheBuild)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceScatterBuild)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleIndexDraws)->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
