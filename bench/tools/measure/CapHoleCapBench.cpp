// The second half of a cap-hole build. The capping search ("TRIPLE", the default time limit and
// 0.5 s) on wavy rims of 50, 200 and 500 points on a cylinder end, z = 0.2 sin(3 theta), beside
// CGAL's triangulate_hole_polyline on the same points: counters give the facet count and the
// worst dihedral angle between neighbouring facets (degrees). On radius 1 the rim climbs up to 0.6
// per unit of arc, so three neighbouring points make ears steeper than the maximum angle allows and
// the search finds no complete cap; radius 5 shows the search at work. Then the whole build (the click
// latency) on a closed box of 200 000 quads with one hole, beside the snapshot alone.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "memhost/Host.h"
#include "mesh/repair/LegacyElements.h"
#include "options/Options.h"
#include "tools/measure/caphole/CapHole.h"
#include "tools/measure/caphole/CapHoleTool.h"
#include "tools/measure/caphole/FindHole.h"
#include "tools/measure/caphole/MergeHole.h"
#include "tests/tools/measure/caphole/OneLoopHole.h"

namespace {

using V3 = Vec3<double>;
using Tri = std::array<int, 3>;

std::vector<V3> WavyRim(int n, double radius) {
  std::vector<V3> p;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * M_PI * k / n;
    p.push_back(V3(radius * std::cos(t), radius * std::sin(t), 0.2 * std::sin(3 * t)));
  }
  return p;
}

// The largest angle between the normals of two triangles that share an edge, in degrees.
double WorstDihedral(const std::vector<V3>& p, const std::vector<Tri>& tris) {
  std::map<std::pair<int, int>, V3> byEdge;
  double worst = 0;
  for (const Tri& t : tris) {
    V3 n = V3::CrossRight(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
    if (n.Length() == 0) continue;
    n = n / n.Length();
    if (n.z < 0) n = -n;
    for (int k = 0; k < 3; ++k) {
      const int a = std::min(t[k], t[(k + 1) % 3]), b = std::max(t[k], t[(k + 1) % 3]);
      auto it = byEdge.find({a, b});
      if (it == byEdge.end())
        byEdge[{a, b}] = n;
      else
        worst = std::max(worst, it->second.Angle(n) * 180 / M_PI);
    }
  }
  return worst;
}

// The rim as a hole record over host points, the cylinder wall's normals across its edges.
struct RimHole {
  memhost::Host host;
  memhost::Edit* edit = nullptr;
  st_CAPHOLETOOLDATA tool;
  std::vector<st_GCoreVertex*> ids;
  explicit RimHole(const std::vector<V3>& p) {
    host.SetLayers(1, {1});
    const int n = int(p.size());
    for (const V3& v : p) ids.push_back(host.AddPoint(v.x, v.y, v.z));
    std::vector<V3> normals;
    for (int k = 0; k < n; ++k) {
      const V3 mid = (p[size_t(k)] + p[size_t((k + 1) % n)]) * 0.5;
      normals.push_back(V3(mid.x, mid.y, 0) / V3(mid.x, mid.y, 0).Length());
    }
    tool.mh = caphole_fixture::OneLoopHole(p, normals, ids);
  }
  ~RimHole() { editm = nullptr; }
  std::vector<Tri> Written() {
    std::map<st_GCoreVertex*, int> at;
    for (size_t k = 0; k < ids.size(); ++k) at[ids[k]] = int(k);
    std::vector<Tri> r;
    for (const memhost::Polygon* pol : host.LivePolygons())
      if (pol->points.size() == 3) r.push_back({at[pol->points[0]], at[pol->points[1]], at[pol->points[2]]});
    return r;
  }
};

void BM_CapHoleWavyRim(benchmark::State& state) {
  const std::vector<V3> p = WavyRim(int(state.range(0)), double(state.range(2)));
  RimHole hole(p);
  OPTIONS& o = *options.ObjDefer();
  o.i508 = 1, o.i512 = 0, o.d520 = 2.5307274153917776, o.i528 = 0, o.i552 = 0;
  o.d544 = state.range(1) / 1000.0;
  std::vector<Tri> tris;
  for (auto _ : state) {
    state.PauseTiming();
    hole.edit = hole.host.BeginEdit(HS_OPSEL_ALL, false);
    editm = &hole.edit->op;
    state.ResumeTiming();
    capHole(&hole.tool);
    state.PauseTiming();
    tris = hole.Written();
    hole.host.RevertEdit(hole.edit);
    editm = nullptr;
    state.ResumeTiming();
  }
  state.counters["facets"] = double(tris.size());
  state.counters["worstDihedral"] = WorstDihedral(p, tris);
}
BENCHMARK(BM_CapHoleWavyRim)
    ->ArgsProduct({{50, 200, 500}, {5000, 500}, {1, 5}})
    ->ArgNames({"points", "limitMs", "radius"})
    ->Unit(benchmark::kMillisecond);

void BM_CgalHolePolyline(benchmark::State& state) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  const std::vector<V3> p = WavyRim(int(state.range(0)), double(state.range(1)));
  std::vector<K::Point_3> line;
  for (const V3& v : p) line.emplace_back(v.x, v.y, v.z);
  std::vector<Tri> tris;
  for (auto _ : state) {
    std::vector<CGAL::Triple<int, int, int>> out;
    CGAL::Polygon_mesh_processing::triangulate_hole_polyline(line, std::back_inserter(out));
    tris.clear();
    for (const auto& t : out) tris.push_back({t.first, t.second, t.third});
    benchmark::DoNotOptimize(tris.data());
  }
  state.counters["facets"] = double(tris.size());
  state.counters["worstDihedral"] = WorstDihedral(p, tris);
}
BENCHMARK(BM_CgalHolePolyline)
    ->ArgsProduct({{50, 200, 500}, {1, 5}})
    ->ArgNames({"points", "radius"})
    ->Unit(benchmark::kMillisecond);

// A closed box of 6 x 183 x 183 unit quads on shared points (200 934 quads) without the centre
// 2 x 2 quads of its top face.
struct BoxLayer {
  memhost::Host host;
  memhost::Edit* edit = nullptr;
  BoxLayer() {
    host.SetLayers(1, {1});
    const int s = 183;
    std::map<std::array<int, 3>, st_GCoreVertex*> pts;
    auto point = [&](const std::array<int, 3>& c) {
      auto it = pts.find(c);
      return it != pts.end() ? it->second : (pts[c] = host.AddPoint(c[0], c[1], c[2]));
    };
    const int lo = s / 2 - 1;
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side <= s; side += s) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int i = 0; i < s; ++i)
          for (int j = 0; j < s; ++j) {
            if (axis == 2 && side == s && i >= lo && i <= lo + 1 && j >= lo && j <= lo + 1) continue;
            std::vector<st_GCoreVertex*> ids;
            const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
              std::array<int, 3> c;
              c[axis] = side, c[u] = i + du[k], c[v] = j + dv[k];
              ids.push_back(point(c));
            }
            if (side == 0) std::swap(ids[1], ids[3]);
            host.AddPolygon(HS_FACE, ids);
          }
      }
  }
};

BoxLayer& Box() {
  static BoxLayer* b = new BoxLayer();
  return *b;
}

void BM_CapHoleBuildOnBox(benchmark::State& state) {
  BoxLayer& b = Box();
  st_CAPHOLETOOLDATA tool;
  tool.mh = static_cast<st_MH*>(std::calloc(1, sizeof(st_MH)));
  setDefChtd(&tool);
  options.ObjDefer()->DefaultOptions();
  for (auto _ : state) {
    state.PauseTiming();
    b.edit = b.host.BeginEdit(HS_OPSEL_ALL, true);
    tool.active = 1;
    state.ResumeTiming();
    CapHoleBuild(&tool, &b.edit->op);
    state.PauseTiming();
    b.host.RevertEdit(b.edit);
    state.ResumeTiming();
  }
  freeEdges();
  freeElements();
  editm = nullptr;
  state.SetLabel(std::to_string(tool.mh->count) + " hole points");
}
BENCHMARK(BM_CapHoleBuildOnBox)->Unit(benchmark::kMillisecond);

void BM_CapHoleSnapshotOnBox(benchmark::State& state) {
  BoxLayer& b = Box();
  b.edit = b.host.BeginEdit(HS_OPSEL_ALL, false);
  freeEdges();
  freeElements();
  editm = &b.edit->op;
  for (auto _ : state) {
    allocElements(0, 0, 0, 1, 0);
    benchmark::DoNotOptimize(elements.pntPols);
    freeElements();
  }
  b.host.RevertEdit(b.edit);
  editm = nullptr;
}
BENCHMARK(BM_CapHoleSnapshotOnBox)->Unit(benchmark::kMillisecond);

}  // namespace
