// Placing 3D shapes, each beside a plain frame transform of the same points (the copy of the
// shape mapped by its scaled frame, no pieces), so the cost of the piecewise mapping shows:
// _TransfShape of a shape of 10^4 quads with fixed intervals on all three axes, and _TransfFence
// of a fence of 100 repeats. items_per_second counts the polygons written.

#include <benchmark/benchmark.h>

#include <memory>

#include "host/LwElements.h"
#include "tools/library/Shape3D.h"

namespace shape3_d_place_bench {

Range<double> Span(double a, double b) {
  Range<double> r;
  r.min = a;
  r.max = b;
  return r;
}

// A grid of n quads over [x0, x1] x [0, 1], its height varying over [0, 1].
void AddGrid(Polys& p, int n, double x0, double x1) {
  int side = 1;
  while (side * side < n) ++side;
  const int base = p.pnts.Count();
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i)
      p.pnts.AddNewPoint(Vec3<double>(x0 + (x1 - x0) * i / side, j / double(side), ((i + j) % 5) / 4.0), 4096);
  for (int k = 0; k < n; ++k) {
    const int i = k % side, j = k / side, a = base + j * (side + 1) + i;
    const int quad[4] = {a, a + 1, a + side + 2, a + side + 1};
    p.AddPol(quad, 4, 4096);
  }
}

CSys<double> Frame() {
  CSys<double> f;
  f.I = Vec3<double>(1, 0, 0);
  f.J = Vec3<double>(0, 1, 0);
  f.K = Vec3<double>(0, 0, -1);
  return f;
}

// The plain transform: the whole shape copied by the frame scaled to the size.
void PlainPlace(Polys& out, const Shape3D& s, CSys<double> frame, const Vec3<double>& size) {
  frame.Scale2(size);
  Polys placed(s.polys, false, &frame);
  out.AddPolysNurbsUV(placed, true, false, false);
}

std::unique_ptr<Shape3D> Panel(LwElements& store, int n) {
  auto s = std::make_unique<Shape3D>(store, e_LibType(3));
  AddGrid(s->polys, n, 0, 1);
  s->polys.CalcBox(s->box);
  for (int a = 0; a < 3; ++a) {
    s->intervals[a].Add(Span(0, 0.1), 4);
    s->intervals[a].Add(Span(0.45, 0.55), 4);
    s->intervals[a].Add(Span(0.9, 1), 4);
  }
  return s;
}

// Start, one pattern of n quads, end and a rail; the length fits `repeats` patterns.
std::unique_ptr<Shape3D> Fence(LwElements& store, int n) {
  auto s = std::make_unique<Shape3D>(store, e_LibType(5));
  AddGrid(s->polys, 4, 0, 0.2);
  AddGrid(s->polys, n, 0.3, 0.7);
  AddGrid(s->polys, 4, 0.8, 1);
  AddGrid(s->polys, 1, 0, 1);
  s->polys.CalcBox(s->box);
  s->patternRange = Vec2<double>(0.25, 0.75);
  return s;
}

constexpr int kRepeats = 100;
const Vec3<double> kFenceSize(0.5 + kRepeats * 0.5, 1, 1);

// Runs place(out) on a fresh mesh each iteration and counts the polygons it wrote.
template <class Place>
void RunPlacement(benchmark::State& state, Place&& place) {
  LwElements store;
  int written = 0;
  for (auto _ : state) {
    Polys out(store);
    place(out);
    written = out.pols.count;
  }
  state.SetItemsProcessed(state.iterations() * written);
}

void BM_TransfShape(benchmark::State& state) {
  LwElements store;
  auto s = Panel(store, int(state.range(0)));
  RunPlacement(state, [&](Polys& out) { s->_TransfShape(out, Frame(), Vec3<double>(2, 1.5, 0.2), 0); });
}

void BM_TransfShapePlain(benchmark::State& state) {
  LwElements store;
  auto s = Panel(store, int(state.range(0)));
  RunPlacement(state, [&](Polys& out) { PlainPlace(out, *s, Frame(), Vec3<double>(2, 1.5, 0.2)); });
}

void BM_TransfFence(benchmark::State& state) {
  LwElements store;
  auto s = Fence(store, int(state.range(0)));
  RunPlacement(state, [&](Polys& out) { s->_TransfFence(out, Frame(), kFenceSize, 0); });
}

// One plain transform of the whole shape per part the fence writes: the spanning part, start,
// end and every repeat.
void BM_TransfFencePlain(benchmark::State& state) {
  LwElements store;
  auto s = Fence(store, int(state.range(0)));
  RunPlacement(state, [&](Polys& out) {
    for (int r = 0; r < kRepeats + 3; ++r) {
      CSys<double> f = Frame();
      f.O.x = r * 0.5;
      PlainPlace(out, *s, f, Vec3<double>(1, 1, 1));
    }
  });
}


BENCHMARK(BM_TransfShape)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfShapePlain)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfFence)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfFencePlain)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
