// Rounding mesh edges runs again on every radius drag of the round tool: AllocFromEdges then
// SMesh::Round, timed together for one edge of a box, all twelve edges of a box, every edge of a
// 64-sided prism (192 edges) and of a 10 x 10 array of separate boxes (1,200 edges), each as a
// fillet and as a chamfer, and the result tessellated at 8 and 32 divisions per patch as a drag
// redraws it. Compare the prism and the array with the box's twelve edges against the linear
// growth (x16 and x100 edges). The counter "volume" is the tessellation's enclosed volume.

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>

#include <vector>

#include "bench/SMeshRun.h"
#include "cells/EnumCells.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/Angles.h"
#include "mesh/Pol.h"
#include "tests/mesh/offset/OffsetFixtures.h"

namespace round_mesh_bench {

using offsfix::AddFace;
using offsfix::PickEdge;
using V3 = Vec3<double>;

// A 2 x 2 x 2 box at (x0, y0, 0), faces anticlockwise seen from outside.
void AddBox(Polys& m, double x0, double y0) {
  const int b = m.pnts.Count();
  for (int k = 0; k < 8; ++k) {
    const double x = (k == 1 || k == 2 || k == 5 || k == 6) ? 2 : 0;
    const double y = (k == 2 || k == 3 || k == 6 || k == 7) ? 2 : 0;
    m.pnts.AddNewPoint(V3(x0 + x, y0 + y, k >= 4 ? 2 : 0), 1024);
  }
  AddFace(m, {b + 0, b + 3, b + 2, b + 1});
  AddFace(m, {b + 4, b + 5, b + 6, b + 7});
  AddFace(m, {b + 0, b + 1, b + 5, b + 4});
  AddFace(m, {b + 2, b + 3, b + 7, b + 6});
  AddFace(m, {b + 0, b + 4, b + 7, b + 3});
  AddFace(m, {b + 1, b + 2, b + 6, b + 5});
}

// A prism of height 1 over the regular n-gon of radius 1.
void AddPrism(Polys& m, int n) {
  for (int z = 0; z < 2; ++z)
    for (int i = 0; i < n; ++i) m.pnts.AddNewPoint(V3(std::cos(kTwoPi * i / n), std::sin(kTwoPi * i / n), z), 1024);
  std::vector<int> base, top;
  for (int i = 0; i < n; ++i) {
    base.push_back(n - 1 - i);
    top.push_back(n + i);
  }
  AddFace(m, base);
  AddFace(m, top);
  for (int i = 0; i < n; ++i) AddFace(m, {i, (i + 1) % n, n + (i + 1) % n, n + i});
}

void PickFaceEdges(Container<HndParam>& params, const Polys& m, int surf, double v) {
  const auto* f = static_cast<const FSurf*>(m.surfs.items[surf]);
  for (int e = 0; e < f->loops.items[0]->segs.count; ++e) PickEdge(params, surf, e, v);
}

// The volume the polygons enclose, by the divergence theorem over their fans.
double PolsVolume(const Container<Pol>& pols, const Points<double>& pts) {
  double v = 0;
  for (int i = 0; i < pols.count; ++i) {
    const DynamicArray<int>& q = pols.items[i]->points;
    if (q.count < 3) continue;
    const V3 o = pts.Pos(q.items[0]);
    for (int k = 1; k + 1 < q.count; ++k) v += o.Dot(V3::CrossRight(pts.Pos(q.items[k]), pts.Pos(q.items[k + 1]))) / 6;
  }
  return v;
}

template <class Build, class Picks>
void RunRound(benchmark::State& state, Build build, Picks picks) {
  ec_RoundMode mode;
  mode.value = int(state.range(0));
  const int div = int(state.range(1));
  double volume = 0;
  benchsmesh::RunSMeshEdit(state, build, picks, [&](SMesh& mesh, Polys& out) {
    Container<NurbsSegment<double>> segs;
    mesh.Round(out, mode, segs, 1e-6);
    out.topoSurf.AllocPntSurfI();
    out.topoSurf.AllocEdges();
    Container<Pol> pols;
    Container<DynamicArray<int>> edgePnts;
    for (int k = 0; k < out.surfs.count; ++k) out.surfs.items[k]->Freeze(pols, out.pnts, edgePnts, out.topoSurf, div);
    volume = PolsVolume(pols, out.pnts);
  });
  state.counters["volume"] = std::fabs(volume);
}

void PickAll(Container<HndParam>& p, const Polys& m, double v) {
  for (int s = 0; s < m.surfs.count; ++s) PickFaceEdges(p, m, s, v);
}

void BM_RoundBoxEdge(benchmark::State& state) {
  RunRound(state, [](Polys& m) { AddBox(m, 0, 0); },
           [](Container<HndParam>& p, const Polys&) { PickEdge(p, 4, 0, 0.25); });
}

void BM_RoundBoxAllEdges(benchmark::State& state) {
  RunRound(state, [](Polys& m) { AddBox(m, 0, 0); }, [](Container<HndParam>& p, const Polys& m) { PickAll(p, m, 0.25); });
}

void BM_RoundPrism64(benchmark::State& state) {
  RunRound(state, [](Polys& m) { AddPrism(m, 64); }, [](Container<HndParam>& p, const Polys& m) { PickAll(p, m, 0.02); });
}

void BM_RoundBoxArray10x10(benchmark::State& state) {
  RunRound(state,
           [](Polys& m) {
             for (int j = 0; j < 10; ++j)
               for (int i = 0; i < 10; ++i) AddBox(m, 3.0 * i, 3.0 * j);
           },
           [](Container<HndParam>& p, const Polys& m) { PickAll(p, m, 0.25); });
}

// Arguments: the round mode (0 fillet, 1 chamfer) and the tessellation's divisions.
void RoundArgs(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1}, {8, 32}})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_RoundBoxEdge)->Apply(RoundArgs);
BENCHMARK(BM_RoundBoxAllEdges)->Apply(RoundArgs);
BENCHMARK(BM_RoundPrism64)->Apply(RoundArgs);
BENCHMARK(BM_RoundBoxArray10x10)->Apply(RoundArgs);

}  // namespace round_mesh_bench
