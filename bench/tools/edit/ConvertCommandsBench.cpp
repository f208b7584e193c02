// The conversion commands in the stand-in host: Make Triple and Make Convex on n selected random
// simple polygons of 20 to 60 points (star-shaped about their centre, scattered on a grid), beside
// the triangulation alone (Pol::CalcTriple) of the same polygons; and Freeze Nurbs of n selected
// single-span bicubic patches at a division count. Each run gets a fresh scene (untimed). Items:
// polygons or patches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "math/Angles.h"
#include "math/Rand.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "mesh/Pol.h"
#include "options/Opt.h"
#include "options/Options.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace convert_commands_bench {

// The outlines, the same for every run of one count: polygon k around grid cell k, its corners at
// increasing angles and radii between 0.2 and 0.45 of the cell.
std::vector<std::vector<Vec3<double>>> StarPolygons(int n) {
  Rand::m_lcr_value = 1234;
  std::vector<std::vector<Vec3<double>>> out(static_cast<size_t>(n));
  const int side = int(std::ceil(std::sqrt(double(n))));
  for (int k = 0; k < n; ++k) {
    const int corners = 20 + int(Rand::ValT<double>() * 40.999);
    const double cx = k % side, cz = k / side;
    for (int i = 0; i < corners; ++i) {
      const double a = kTwoPi * (i + 0.5 * Rand::ValT<double>()) / corners, radius = 0.2 + 0.25 * Rand::ValT<double>();
      out[size_t(k)].push_back(Vec3<double>(cx + radius * std::cos(a), 0, cz - radius * std::sin(a)));
    }
  }
  return out;
}

void SeedPolygons(memhost::Host& host, const std::vector<std::vector<Vec3<double>>>& outlines) {
  host.SetLayers(1, {1});
  for (const auto& outline : outlines) {
    std::vector<st_GCoreVertex*> ids;
    for (const Vec3<double>& p : outline) ids.push_back(host.AddPoint(p.x, p.y, p.z));
    host.SelectPolygon(host.AddPolygon(HS_FACE, ids), true);
  }
}

void RunCommandBench(benchmark::State& state, const char* server) {
  memhost::Module module;
  module.Linked(&_mod_descrip);
  const auto outlines = StarPolygons(int(state.range(0)));
  size_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<memhost::Host>();
    SeedPolygons(*host, outlines);
    state.ResumeTiming();
    host->RunCommand(module, server);
    state.PauseTiming();
    polygons = host->LivePolygons(0).size();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["polygons"] = double(polygons);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MakeTriple(benchmark::State& state) { RunCommandBench(state, "MENU_KELBO2018_MakeTriple"); }
void BM_MakeConvex(benchmark::State& state) { RunCommandBench(state, "MENU_KELBO2018_MakeConvex"); }

void BM_MakeTripleTriangulationAlone(benchmark::State& state) {
  const auto outlines = StarPolygons(int(state.range(0)));
  Points<double> pts;
  std::vector<std::vector<int>> ids;
  for (const auto& outline : outlines) {
    ids.emplace_back();
    for (const Vec3<double>& p : outline) ids.back().push_back(pts.AddNewPoint(p, 1024));
  }
  DynamicArray<Vec3<int>> tris;
  int64_t made = 0;
  for (auto _ : state) {
    made = 0;
    for (const auto& loop : ids) {
      Pol p(pts, loop.data(), int(loop.size()));
      tris.count = 0;
      p.CalcTriple(&tris, nullptr);
      made += tris.count;
    }
    benchmark::DoNotOptimize(made);
  }
  state.counters["triangles"] = double(made);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// n single-span bicubic patches on a grid, written by the program's own writer and selected.
void SeedPatches(memhost::Host& host, int n) {
  host.SetLayers(1, {1});
  memhost::Edit* edit = host.BeginEdit(0, false);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &edit->op);
  std::vector<st_GCorePolygon*> made;
  const int side = int(std::ceil(std::sqrt(double(n))));
  Points<double> pts;
  for (int k = 0; k < n; ++k) {
    DynamicGrid<int> g;
    if (!g.Alloc(4, 4)) return;
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v)
        g[u][v] = pts.AddNewPoint(Vec3<double>(4 * (k % side) + u, (u + v) % 2 * 0.25, 4 * (k / side) + v), 1024);
    NSurf s(pts);
    if (!s.surf.object->AllocGrid(g, nullptr)) continue;
    s.surf.object->AllocEdg();
    made.push_back(store.WriteNSurf(pts, s));
  }
  host.CommitEdit(edit);
  for (st_GCorePolygon* p : made)
    if (p) host.SelectPolygon(p, true);
}

void SetFreezeDivisions(int n) {
  LoadOptions(options, g_opt);
  if (!options.object) return;
  options.object->i1400 = n;
  SaveOptions(options, g_opt);
}

// Activation freezes the selection; the end keeps it.
void BM_FreezeNurbs(benchmark::State& state) {
  memhost::Module module;
  module.Linked(&_mod_descrip);
  const LwGlobalFunc oldGlobal = globalm;
  size_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<memhost::Host>();
    globalm = &memhost::Host::Global;
    SetFreezeDivisions(int(state.range(1)));
    SeedPatches(*host, int(state.range(0)));
    state.ResumeTiming();
    {
      memhost::ToolSession t(*host, module, "MENU_KELBO2018_FreezeNurbsTool");
      t.End(1);
    }
    state.PauseTiming();
    polygons = host->LivePolygons(0).size();
    host.reset();
    state.ResumeTiming();
  }
  SetFreezeDivisions(8);
  globalm = oldGlobal;
  state.counters["polygons"] = double(polygons);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}


BENCHMARK(BM_MakeTriple)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeConvex)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeTripleTriangulationAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreezeNurbs)->Args({1000, 8})->Args({100, 32})->Unit(benchmark::kMillisecond);

}  // namespace
