// One window placement (depth, faces, drill body and the placed shape) with a library shape of
// about 1 000 or 10 000 polygons, written as polygons or as one shape instance, on a wall of 6
// faces or of 600 (a row of 100 wall blocks, the opening on one). The instance mode is the
// baseline: it writes one record and leaves the shape's polygons alone, so the difference is
// the cost of copying and fitting the shape itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "mesh/cut/CVolumes.h"
#include "tools/architecture/WinDoor.h"
#include "tools/construction/RectCorn.h"
#include "tools/library/Shape3D.h"

namespace win_door_bench {

using V3 = Vec3<double>;

void AddQuad(Polys& m, const V3& a, const V3& b, const V3& c, const V3& d, int id) {
  const int base = m.pnts.Count();
  for (const V3& p : {a, b, c, d}) m.pnts.AddNewPoint(p, 64);
  const int ids[4] = {base, base + 1, base + 2, base + 3};
  m.AddPol(ids, 4, 64);
  m.pols.items[m.pols.count - 1]->SetElemSketchMat(id, -1, -1, -1);
}

// A closed block x [x0, x1], y [0, 3], z [-0.3, 0] of six faces, facing out.
void AddBlock(Polys& m, double x0, double x1, int id) {
  const double z0 = -0.3;
  AddQuad(m, V3(x0, 0, 0), V3(x1, 0, 0), V3(x1, 3, 0), V3(x0, 3, 0), id);
  AddQuad(m, V3(x0, 0, z0), V3(x0, 3, z0), V3(x1, 3, z0), V3(x1, 0, z0), id + 1);
  AddQuad(m, V3(x0, 0, 0), V3(x0, 3, 0), V3(x0, 3, z0), V3(x0, 0, z0), id + 2);
  AddQuad(m, V3(x1, 0, 0), V3(x1, 0, z0), V3(x1, 3, z0), V3(x1, 3, 0), id + 3);
  AddQuad(m, V3(x0, 0, 0), V3(x0, 0, z0), V3(x1, 0, z0), V3(x1, 0, 0), id + 4);
  AddQuad(m, V3(x0, 3, 0), V3(x1, 3, 0), V3(x1, 3, z0), V3(x0, 3, z0), id + 5);
}

// A window shape of side x side panes (quads) over its unit opening.
std::unique_ptr<Shape3D> PaneShape(Elements& el, int side) {
  auto s = std::make_unique<Shape3D>(el, e_LibType(3));
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const double x0 = double(i) / side, x1 = double(i + 1) / side, y0 = double(j) / side,
                   y1 = double(j + 1) / side;
      AddQuad(s->polys, V3(x0, y0, -0.5), V3(x1, y0, -0.5), V3(x1, y1, -0.5), V3(x0, y1, -0.5), -1);
    }
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) s->outline.Add(p, 5);
  s->partKind = 0;
  s->dimension = V3(1, 1, 0.1);
  s->polys.CalcBox(s->box);
  s->box.min.z = -1;
  s->box.max.z = 0;
  return s;
}

// range(0): shape polygons (1 000 or 10 000); range(1): wall faces (6 or 600); range(2): the
// instance mode.
void BM_CreateWinDoor(benchmark::State& state) {
  LwElements el;
  const int side = state.range(0) > 5000 ? 100 : 32;
  std::unique_ptr<Shape3D> shape = PaneShape(el, side);
  GObj doc(el);
  const int blocks = int(state.range(1) / 6);
  for (int b = 0; b < blocks; ++b) {
    Polys m(el);
    AddBlock(m, b * 4.0, b * 4.0 + 4, 10 * b);
    doc.volumes.AddObject(m, false, blocks, nullptr);
  }
  RectCorn corn;
  DynamicArray<Shape3D*> shapes;
  shapes.Add(shape.get(), 1);
  double offsets[1] = {0};
  int turns[1] = {0};
  CSys<double> frame;
  frame.I = V3(1, 0, 0);
  frame.J = V3(0, 1.2, 0);
  frame.K = V3(0, 0, 1);
  frame.O = V3((blocks / 2) * 4.0 + 1.5, 1, 0);
  int64_t polygons = 0;
  for (auto _ : state) {
    WinDoor w(el, &doc, corn, shapes, offsets, turns);
    w.drillMode = 1;
    w.instanceMode = int32_t(state.range(2));
    SObject<Polys> drill;
    w.CreateWinDoor(drill, frame, 1e-6);
    polygons = w.polys.pols.count + w.polys.insts.count;
    benchmark::DoNotOptimize(drill.object);
  }
  state.counters["written"] = double(polygons);
  state.SetItemsProcessed(state.iterations() * (side * side));
}

// The shape's own placement into the opening, alone: the share of CreateWinDoor that is not the
// wall's measuring and drilling.
void BM_TransfWinDoorAlone(benchmark::State& state) {
  LwElements el;
  const int side = state.range(0) > 5000 ? 100 : 32;
  std::unique_ptr<Shape3D> shape = PaneShape(el, side);
  CSys<double> frame;
  frame.I = V3(1, 0, 0);
  frame.J = V3(0, 1, 0);
  frame.K = V3(0, 0, 1);
  for (auto _ : state) {
    Polys out(el);
    shape->_TransfWinDoor(out, frame, nullptr, V3(1, 1.2, 0.1), 0, 1e-6);
    benchmark::DoNotOptimize(out.pols.count);
  }
  state.SetItemsProcessed(state.iterations() * (side * side));
}

BENCHMARK(BM_TransfWinDoorAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CreateWinDoor)
    ->ArgsProduct({{1000, 10000}, {6, 600}, {1, 0}})
    ->ArgNames({"shape", "wall", "mode"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
