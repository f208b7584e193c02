#pragma once
// The loop of the offset-mesh benchmarks: the mesh built once, then per iteration what a handle
// drag redoes, an SMesh over the mesh, the edge picks, AllocFromEdges and the edit into a fresh
// output. The last output's surface count is reported.

#include <benchmark/benchmark.h>

#include "mesh/Polys.h"
#include "mesh/offset/HndParam.h"
#include "mesh/offset/SMesh.h"
#include "tests/mesh/MeshFixtures.h"

namespace benchsmesh {

template <class Build, class Picks, class Edit>
void RunSMeshEdit(benchmark::State& state, Build build, Picks picks, Edit edit) {
  meshfix::FaceStore store;
  Polys m(store);
  build(m);
  m.topoSurf.AllocPntSurfI();
  m.topoSurf.AllocEdges();
  int made = 0;
  for (auto _ : state) {
    Polys out(store);
    SMesh mesh(m);
    Container<HndParam> params;
    DynamicArray<int> touched;
    picks(params, m);
    mesh.AllocFromEdges(touched, params);
    edit(mesh, out);
    made = out.surfs.count;
    benchmark::DoNotOptimize(made);
  }
  state.counters["surfaces_out"] = made;
}

}  // namespace benchsmesh
