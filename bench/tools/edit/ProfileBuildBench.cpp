// The Profile server's rebuild, which the host runs after every handle drag: a 64-point closed
// profile swept along one selected polyline rail of n segments, as polygons with a UV map and as
// NURBS; beside CRail::ExtrudeShapePnts alone on the same frames, the sweep's own share.
// Items: rail segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/text/LibDesc.h"
#include "geometry/curves/CRail.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/edit/ProfileServer.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "view/Zone.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace profile_build_bench {

constexpr int kProfilePoints = 64;

// The rail's points: a zigzag in the ground plane, n segments.
VectorArray<Vec3<double>, double> RailPoints(int n) {
  VectorArray<Vec3<double>, double> pts;
  for (int i = 0; i <= n; ++i) pts.Add(Vec3<double>(i, 0, (i % 2) * 0.5), n + 1);
  return pts;
}

// A closed 64-gon in the unit square, as a two-dimensional shape file of straight segments.
std::string CircleShape() {
  const auto at = [](int i) {
    const double a = kTwoPi * (i % kProfilePoints) / kProfilePoints;
    return std::to_string(0.5 + 0.5 * std::cos(a)) + " " + std::to_string(0.5 + 0.5 * std::sin(a)) + " 0 1\n";
  };
  std::string out = "shape library 2D version 2\n0\n1 1 0\n1\n5\n" + std::to_string(kProfilePoints) + "\n";
  for (int i = 0; i < kProfilePoints; ++i) out += "2\n" + at(i) + at(i + 1);
  return out;
}

// The server over a host holding the rail and a curve apart, its zone read by a first build and sized 0.2.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  HostGlobalFunc oldGlobal = globalm;
  Session(int n, int geometry) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    globalm = &memhost::Host::Global;
    const std::string root = host->home + "/presets";
    const std::string dir = root + libDesc[1].folder + "/A";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/circle.s2d", std::ios::binary) << CircleShape();
    LoadOptions(options, g_opt);
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    options.object->lib2592 = st_LIB_OPTIONS{1, 1, 0, -1, 0, 0, 2, 256};
    options.object->i2556 = 1;
    options.object->uv2624.Active = geometry == 0;
    PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), geometry);
    SaveOptions(options, g_opt);
    memhost::Edit* edit = host->BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    const int c = curves.AddPolyLine(RailPoints(n), false, 1, 4);
    st_GCorePolygon* pol = c >= 0 ? store.DrawNCur2(*curves.points, curves.C(c)) : nullptr;
    // An unselected curve beside: with every curve of the layer selected none is a rail.
    VectorArray<Vec3<double>, double> apart;
    apart.Add(Vec3<double>(0, 0, -2), 2);
    apart.Add(Vec3<double>(1, 0, -2), 2);
    const int a = curves.AddPolyLine(apart, false, 1, 4);
    if (a >= 0) store.DrawNCur2(*curves.points, curves.C(a));
    host->CommitEdit(edit);
    if (pol) host->SelectPolygon(pol, true);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_ProfileTool", HS_TOOL_VERSION, false);
    tool->Pump();
    st_ProfileData& d = Data();
    for (int i = 0; i < d.tool->zones.count; ++i) d.tool->zones.items[i]->SetValues(0.2);
    Drag();
  }
  ~Session() {
    tool->End(0);
    tool.reset();
    globalm = oldGlobal;
  }
  st_ProfileData& Data() { return *static_cast<st_ProfileData*>(tool->record.instance); }
  // What the host does after a handle drag: the last build taken back, the sweep built again.
  void Drag() {
    Data().test = 1;
    tool->Pump();
  }
};

void BM_ProfileRebuild(benchmark::State& state) {
  const int n = int(state.range(0));
  Session s(n, int(state.range(1)));
  for (auto _ : state) s.Drag();
  state.counters["polygons"] = double(s.host->LivePolygons(0).size());
  state.SetItemsProcessed(state.iterations() * n);
}

// The sweep alone: the same rail's frames and the same 64 profile points.
void BM_ProfileExtrudeShapePnts(benchmark::State& state) {
  const int n = int(state.range(0));
  Curs rails;
  const int c = rails.AddPolyLine(RailPoints(n), false, 1, 4);
  CRail rail;
  rail.AllocCoordSys(rails.C(c), 1, false);
  Vec2<double> size(0.2, 0.2);
  rail.SetDimAll(size);
  VectorArray<Vec2<double>, double> shape;
  for (int i = 0; i < kProfilePoints; ++i) {
    const double a = kTwoPi * i / kProfilePoints;
    shape.Add(Vec2<double>(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)), kProfilePoints);
  }
  meshfix::FaceStore store;
  int made = 0;
  for (auto _ : state) {
    Polys mesh(store);
    DynamicGrid<int> grid;
    DynamicArray<PlanarUVCS<double>> capUV;
    rail.ExtrudeShapePnts(mesh, grid, capUV, shape, true, Vec2<double>(0.5, 0.5), true, false);
    made = mesh.pols.count;
  }
  state.counters["polygons"] = made;
  state.SetItemsProcessed(state.iterations() * n);
}


BENCHMARK(BM_ProfileRebuild)->Args({1000, 0})->Args({1000, 1})->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileExtrudeShapePnts)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
