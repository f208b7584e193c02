// The rectangle tool's build, which the host runs at every drag: the plain rectangle and a library
// shape of 64 segments, each built into a fresh edit of an empty layer, beside the floor a
// build cannot go below: the host calls that write one 'CUR2' curve of 4 segments with tags
// computed beforehand, in an edit opened and taken back the same way. Then the build against a
// selected layer (closed square curves, or boxes of six faces) with the boolean "sub" and with
// the boolean off, beside the boolean kernels alone on the same layer and rectangle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/tools/primitives/ToolBuildBench.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/RectangleTool.h"
#include "view/Ucs.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace rectangle_build_bench {

// A 2D shape file of one closed n-gon inscribed in the unit square.
std::string PolygonShape(int n) {
  std::string s = "shape library 2D version 2\n0\n1 1 0\n1\n5\n" + std::to_string(n) + "\n";
  auto at = [n](int i) {
    const double a = 2 * M_PI * (i % n) / n;
    return std::to_string(0.5 + 0.5 * std::cos(a)) + " " + std::to_string(0.5 + 0.5 * std::sin(a)) + " 0 1\n";
  };
  for (int i = 0; i < n; ++i) s += "2\n" + at(i) + at(i + 1);
  return s;
}

// A host with the rectangle tool activated and a 2 x 1 rectangle dragged out in the top view.
struct Session {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit Session(int prim) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    if (prim != 0) {
      const std::string root = host->home + "/presets";
      std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
      std::ofstream(root + "/ShapeLib2D/Basic/ngon.s2d") << PolygonShape(64);
      GlobalOpt* g = g_opt.object->Global();
      *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
      static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
      *RectOptTag(RectObjOpt::TAG_PRIM)->IntM() = prim;
      SaveOptions(options, g_opt);
    }
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_RectangleTool", HS_TOOL_VERSION,
                                                  false);
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, -1};
    tool->Down(a);
    tool->Drag(b);
  }
  ~Session() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildRectangle(benchmark::State& state) {
  Session s(int(state.range(0)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
  memhost::Edit* e = s.host->BeginEdit(0, true);
  r.build(r.instance, &e->op);
  state.counters["points"] = double(s.host->LivePoints(0).size());
  s.host->RevertEdit(e);
}
BENCHMARK(BM_BuildRectangle)->Arg(0)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The host calls alone: four points, one 'CUR2' polygon of eight corners and its four tags.
void BM_BareCur2Write(benchmark::State& state) {
  memhost::Host host;
  host.SetLayers(1, {1});
  const double corners[4][3] = {{0, 0, -1}, {2, 0, -1}, {2, 0, 0}, {0, 0, 0}};
  for (auto _ : state) {
    memhost::Edit* e = host.BeginEdit(0, true);
    st_MeshEditOp& op = e->op;
    st_GCoreVertex* p[4];
    for (int i = 0; i < 4; ++i) p[i] = op.addPoint(op.state, corners[i]);
    st_GCoreVertex* ids[8] = {p[0], p[1], p[1], p[2], p[2], p[3], p[3], p[0]};
    st_GCorePolygon* c = op.addTypedPolygon(op.state, LW_CUR2, nullptr, "Nurbs Curve", 8, ids);
    op.setPolygonTag(op.state, c, 0x4E555242u, "DBBBB");                 // 'NURB'
    op.setPolygonTag(op.state, c, 0x4E4B4E54u, "A  !!A  !!A  !!A  !!");  // 'NKNT'
    op.setPolygonTag(op.state, c, 0x4E574754u, "!!!!!!!!");              // 'NWGT'
    op.setPolygonTag(op.state, c, LW_COLR, "White");
    benchmark::DoNotOptimize(c);
    host.RevertEdit(e);
  }
}
BENCHMARK(BM_BareCur2Write)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// ---- the booleans against a selected layer ----

enum LayerKind { kSquareCurves = 0, kBoxFaces = 1 };

// The rectangle every boolean build draws: across the first row of the layer's grid.
constexpr double kRectFrom[3] = {0.25, 0, 0.1}, kRectTo[3] = {3.1, 0, 0.4};
// The build tolerance of the sessions' top view (pixel 0.01).
constexpr double kBuildTol = 1e-4;

// n closed squares of side 0.5 on a grid of step 1 in the work plane, written through the
// adapter's curve writer; or boxes of side 0.5 above the plane, six faces each, about n faces.
// Everything is selected.
void SeedLayer(memhost::Host& host, LayerKind kind, int n) {
  if (kind == kSquareCurves) {
    const int cols = 40;
    memhost::Edit* e = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &e->op);
    Curs c;
    for (int i = 0; i < n; ++i) {
      const double x = i % cols, z = i / cols;
      VectorArray<Vec3<double>, double> pts;
      for (const Vec3<double>& p : {Vec3<double>(x, 0, z), Vec3<double>(x + 0.5, 0, z), Vec3<double>(x + 0.5, 0, z + 0.5),
                                    Vec3<double>(x, 0, z + 0.5)})
        pts.Add(p, 4);
      c.AddPolyLine(pts, true, -1, n);
    }
    store.WriteCurs(c.curves, *c.points, nullptr);
    host.CommitEdit(e);
  } else {
    const int boxes = std::max(1, n / 6), cols = int(std::ceil(std::sqrt(double(boxes))));
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int b = 0; b < boxes; ++b) {
      const double x = b % cols, z = b / cols;
      std::vector<st_GCoreVertex*> v;
      for (int k = 0; k < 8; ++k) v.push_back(host.AddPoint(x + (k & 1 ? 0.5 : 0), k & 2 ? 1.5 : 1, z + (k & 4 ? 0.5 : 0)));
      for (auto& f : faces) host.AddPolygon(HS_FACE, {v[size_t(f[0])], v[size_t(f[1])], v[size_t(f[2])], v[size_t(f[3])]});
    }
  }
  for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
}

// The rectangle tool over a seeded layer with the rectangle dragged out and "Boolean Mode" set;
// every build gets the same edit record with the state of a fresh edit, as the host's is.
struct BooleanSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  st_MeshEditOp op{};
  BooleanSession(LayerKind kind, int n, int mode) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    SeedLayer(*host, kind, n);
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_RectangleTool", HS_TOOL_VERSION,
                                                  false);
    SnapOpt::OptSet(SnapOpt::TAG_MODE, 1);
    tool->Panel()->SetInt(0x8407, mode);
    tool->Down(kRectFrom);
    tool->Drag(kRectTo);
    Build();  // the first build reads the layer
  }
  void Build() { toolbench::BuildInFreshEdit(*host, *tool, op); }
  ~BooleanSession() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildRectangleBoolean(benchmark::State& state) {
  BooleanSession s(LayerKind(state.range(0)), int(state.range(1)), int(state.range(2)));
  for (auto _ : state) s.Build();
}
BENCHMARK(BM_BuildRectangleBoolean)
    ->ArgNames({"faces", "n", "mode"})
    ->Args({kSquareCurves, 1000, 2})
    ->Args({kSquareCurves, 1000, 0})
    ->Args({kBoxFaces, 1000, 2})
    ->Args({kBoxFaces, 1000, 0})
    ->Args({kBoxFaces, 10000, 2})
    ->Args({kBoxFaces, 10000, 0})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The seeded layer read as the rectangle's build reads it: the selection, its curves and volumes,
// the grouped cut curves; and the rectangle as a closed curve.
struct KernelInput {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  st_MeshEditOp op{};
  LwElements store;
  std::unique_ptr<GObj> layer;
  Curs cutCurs, shape;
  const CSys<double> frame = Ucs::GroundCSys();
  KernelInput(LayerKind kind, int n) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    SeedLayer(*host, kind, n);
    memhost::Edit* e = host->BeginEdit(0, true);
    op = e->op;
    store.AddLwMesh(1, 0, 0, &op);
    layer = std::make_unique<GObj>(store);
    AllocPrimCur_layer(*layer, cutCurs, kBuildTol);
    host->RevertEdit(e);
    VectorArray<Vec3<double>, double> corners;
    for (const Vec3<double>& p : {Vec3<double>(kRectFrom[0], 0, kRectFrom[2]), Vec3<double>(kRectTo[0], 0, kRectFrom[2]),
                                  Vec3<double>(kRectTo[0], 0, kRectTo[2]), Vec3<double>(kRectFrom[0], 0, kRectTo[2])})
      corners.Add(p, 4);
    shape.AddPolyLine(corners, true, -1, 1);
  }
};

// GObj::AddCurs "sub" of the rectangle from the grouped squares, written into a fresh edit.
void BM_AddCursKernel(benchmark::State& state) {
  KernelInput in(kSquareCurves, int(state.range(0)));
  VectorArray<Vec3<double>, double> cuts;
  for (auto _ : state) {
    memhost::Edit* e = in.host->BeginEdit(0, true);
    in.op = e->op;
    in.store.BuildBegin(*lw_wrap.object);
    Curs added;
    added.AddCurs(*added.points, in.shape);
    in.layer->AddCurs(in.cutCurs, added, e_RTBOOL_SUB, in.frame, 0.05, kBuildTol, &cuts);
    in.host->RevertEdit(e);
  }
}
BENCHMARK(BM_AddCursKernel)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// CVolumes::BooleanRT_UV "sub" of the rectangle extruded through the boxes, on the layer
// object's volumes again and again, as the builds of one drag meet them (what the volumes keep
// from the first, such as which of them are closed, serves the later ones).
void BM_BooleanRTKernel(benchmark::State& state) {
  KernelInput in(kBoxFaces, int(state.range(0)));
  GObj cutter(in.store);
  Polys none(in.store);
  Curs loop;
  loop.AddCurs(*loop.points, in.shape);
  cutter.extrudeCursPolysOnUCStoFitVolumes(&none, &loop, 1.0, in.frame, *in.layer, kBuildTol, nullptr);
  for (auto _ : state) {
    Polys out(in.store);
    DynamicArray<int> removed;
    in.layer->volumes.BooleanRT_UV(out, &removed, cutter.polys, nullptr, e_RTBOOL_SUB, kBuildTol);
    benchmark::DoNotOptimize(out.pols.count);
  }
}
BENCHMARK(BM_BooleanRTKernel)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
