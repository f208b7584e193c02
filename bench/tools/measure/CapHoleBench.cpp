// The first half of a cap-hole build at the sizes a user meets: the legacy snapshot of a
// 200 000-quad layer beside a plain scan of the same points and polygons into std::vector; the
// hole walk over 10^4 open edges beside a boundary walk over a hash map of side uses. Items:
// polygons or open edges per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "memhost/Host.h"
#include "mesh/repair/LegacyElements.h"
#include "tools/measure/caphole/FindHole.h"

namespace cap_hole_bench {

// A side x side grid of quads over shared points, in one open edit of the stand-in.
struct Layer {
  memhost::Host host;
  memhost::Edit* edit = nullptr;
  int polygons = 0;
  Layer() { host.SetLayers(1, {1}); }
  void Open() { edit = host.BeginEdit(HS_OPSEL_ALL, false); }
  // The snapshot is process-wide: each benchmark points it at its own layer.
  void Use(bool read) {
    freeEdges();
    freeElements();
    editm = &edit->op;
    if (read) allocElements(0, 0, 0, 1, 0);
  }
  ~Layer() {
    freeEdges();
    freeElements();
    if (edit) edit->op.done(edit->op.state, 0, 0);
    editm = nullptr;
  }
};

Layer& QuadLayer() {
  static Layer* l = [] {
    auto* layer = new Layer();
    const int side = 448, n = side + 1;  // 200 704 quads
    std::vector<st_GCoreVertex*> p;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) p.push_back(layer->host.AddPoint(x, y, 0));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const int a = x + y * n;
        layer->host.AddPolygon(HS_FACE, {p[size_t(a)], p[size_t(a + 1)], p[size_t(a + 1 + n)], p[size_t(a + n)]});
      }
    layer->polygons = side * side;
    layer->Open();
    return layer;
  }();
  return *l;
}

void BM_AllocElements(benchmark::State& state) {
  Layer& l = QuadLayer();
  l.Use(false);
  for (auto _ : state) {
    allocElements(0, 0, 0, 1, 0);
    benchmark::DoNotOptimize(elements.pntPols);
    freeElements();
  }
  state.SetItemsProcessed(state.iterations() * l.polygons);
}
BENCHMARK(BM_AllocElements)->Unit(benchmark::kMillisecond);

struct PlainPnt {
  st_GCoreVertex* id;
  double pos[3];
};
struct PlainPol {
  st_GCorePolygon* id;
  std::vector<st_GCoreVertex*> pnts;
};
struct PlainScan {
  std::vector<PlainPnt> pnts;
  std::vector<PlainPol> pols;
};

// The baseline: the same host scans into std::vector, no adjacency.
void BM_PlainScanToVector(benchmark::State& state) {
  Layer& l = QuadLayer();
  l.Use(false);
  for (auto _ : state) {
    PlainScan s;
    editm->scanPoints(
        editm->state,
        [](void* u, const st_EDPointInfo* i) {
          static_cast<PlainScan*>(u)->pnts.push_back({i->id, {i->pos[0], i->pos[1], i->pos[2]}});
          return 0;
        },
        &s, 0);
    editm->scanPolygons(
        editm->state,
        [](void* u, const st_EDPolygonInfo* i) {
          static_cast<PlainScan*>(u)->pols.push_back({i->id, {i->points, i->points + i->numPnts}});
          return 0;
        },
        &s, 0);
    benchmark::DoNotOptimize(s.pols.data());
  }
  state.SetItemsProcessed(state.iterations() * l.polygons);
}
BENCHMARK(BM_PlainScanToVector)->Unit(benchmark::kMillisecond);

// A zigzag strip of 9998 triangles: one hole of 10^4 open edges.
Layer& StripLayer() {
  static Layer* l = [] {
    auto* layer = new Layer();
    std::vector<st_GCoreVertex*> lo, hi;
    for (int i = 0; i < 5000; ++i) {
      lo.push_back(layer->host.AddPoint(i, 0, 0));
      hi.push_back(layer->host.AddPoint(i + 0.5, 1, 0));
    }
    for (size_t i = 0; i + 1 < lo.size(); ++i) {
      layer->host.AddPolygon(HS_FACE, {lo[i], lo[i + 1], hi[i]});
      layer->host.AddPolygon(HS_FACE, {lo[i + 1], hi[i + 1], hi[i]});
    }
    layer->Open();
    return layer;
  }();
  return *l;
}

void BM_FindHole(benchmark::State& state) {
  StripLayer().Use(true);
  int n = 0;
  for (auto _ : state) {
    int* hole = findHole(&n);
    benchmark::DoNotOptimize(hole);
    std::free(hole);
  }
  state.SetItemsProcessed(state.iterations() * edges.edgCount);
  freeEdges();
}
BENCHMARK(BM_FindHole)->Unit(benchmark::kMillisecond);

// The baseline: side uses counted in a hash map, then a walk from the first open side along the
// points' open sides until it comes back.
void BM_HashMapBoundaryWalk(benchmark::State& state) {
  StripLayer().Use(true);
  const st_LEGACYELEMENTS& e = elements;
  size_t walked = 0, open = 0;
  for (auto _ : state) {
    std::unordered_map<uint64_t, int> uses;
    auto key = [](int a, int b) { return a < b ? (uint64_t(a) << 32) | uint32_t(b) : (uint64_t(b) << 32) | uint32_t(a); };
    for (int j = 0; j < e.polCount; ++j)
      for (int k = 0; k < e.polPntCount[j]; ++k) ++uses[key(e.polPnts[j][k], e.polPnts[j][(k + 1) % e.polPntCount[j]])];
    std::unordered_multimap<int, int> next;
    int start = -1;
    for (int j = 0; j < e.polCount; ++j)
      for (int k = 0; k < e.polPntCount[j]; ++k) {
        const int a = e.polPnts[j][k], b = e.polPnts[j][(k + 1) % e.polPntCount[j]];
        if (uses[key(a, b)] != 1) continue;
        next.emplace(a, b);
        if (start < 0) start = a;
      }
    open = next.size();
    std::vector<int> loop{start};
    for (int p = next.find(start)->second; p != start; p = next.find(p)->second) loop.push_back(p);
    walked = loop.size();
    benchmark::DoNotOptimize(loop.data());
  }
  state.counters["loop"] = double(walked);
  state.SetItemsProcessed(state.iterations() * int64_t(open));
}
BENCHMARK(BM_HashMapBoundaryWalk)->Unit(benchmark::kMillisecond);

}  // namespace
