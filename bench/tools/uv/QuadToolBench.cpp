// The quad grid input tool's refresh, which probes all four sides with full trial steps, on a
// 100 x 100 patch whose grid has one cell at the middle or at a corner, beside the neighbour
// reads of one side's probe alone; and the Quad UV Legacy build's mapping of the whole patch
// (copy, emptied map, grid UVs, inner UVs), without the host's writes.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/QuadGrid.h"
#include "cells/GCell.h"
#include "document/GObj.h"
#include "geometry/pick/GeomPick.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/RectangleUVTool.h"
#include "view/Ucs.h"

namespace quad_tool_bench {

constexpr int kSide = 100;

struct QuadPatch {
  meshfix::FaceStore store;
  GObj obj{store};
  QuadTool tool;

  explicit QuadPatch(int polygon) {
    StartupProgramTables();
    StartupGCellTable();
    StartupOptions();
    benchgrid::AddQuadGrid(obj.polys, kSide);
    obj.polys.topoPol.AllocPntPolI();
    Ucs* u = tool.WorkUcs();
    u->cs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
    u->allocated = true;
    const Pol& pol = *obj.polys.pols.items[polygon];
    u->SetObjPick(obj, PolPick<double>(polygon, obj.polys.pnts.Pos(pol.points.items[0])));
    tool.StartGrid();
  }
};

void BM_QuadToolRefresh(benchmark::State& state) {
  const int polygon = state.range(0) ? kSide / 2 * kSide + kSide / 2 : 0;
  QuadPatch p(polygon);
  for (auto _ : state) p.tool.Refresh();
}
BENCHMARK(BM_QuadToolRefresh)->Arg(1)->ArgName("middle")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadToolRefresh)->Arg(0)->ArgName("corner")->Unit(benchmark::kMicrosecond);

// The neighbour read of one probe on one side of the middle cell.
void BM_QuadToolOneProbe(benchmark::State& state) {
  QuadPatch p(kSide / 2 * kSide + kSide / 2);
  for (auto _ : state) {
    QuadPolygon<double> fresh;
    benchmark::DoNotOptimize(
        p.obj.polys.CalculateAdjacentQPol(fresh, *p.tool.grid.grid[0][0], p.tool.grid, 0, 0));
  }
}
BENCHMARK(BM_QuadToolOneProbe)->Unit(benchmark::kMicrosecond);

void BM_QuadUVLegacyMapping(benchmark::State& state) {
  QuadPatch p(kSide / 2 * kSide + kSide / 2);
  for (int s = 0; s < 4; ++s) p.tool._expandGrid(s, 1, true);
  if (p.tool.grid.nU * p.tool.grid.nV != kSide * kSide) state.SkipWithError("the grid does not cover the patch");
  st_UV_OPTIONS uv{};
  uv.Active = 1, uv.RealWorld = 1, uv.SizeU = 1, uv.SizeV = 1;
  const int mode = int(state.range(0));
  for (auto _ : state) {
    Polys copy(p.obj.polys, false, nullptr);
    copy.topoPol.AllocPntPolI();
    UVMapD& map = EmptiedCurrentUvMap(copy);
    DynamicArray<int> mapped;
    MapQuadGridUV(map, mapped, p.tool.grid, copy, uv, 0, 0, 0, mode);
    benchmark::DoNotOptimize(mapped.count);
  }
}
BENCHMARK(BM_QuadUVLegacyMapping)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace
