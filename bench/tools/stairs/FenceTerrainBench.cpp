// The fence server's terrain projection runs on every rebuild during a drag: one line per chain
// point along the tool's up axis, cut with every polygon of the layer. Beside it the same heights
// from the triangles binned once in a uniform grid over the tool plane, and from CGAL's AABB
// tree; each is checked against the cut of every polygon within 1e-9 before it is timed. Chains
// of 10 and 100 points over terrains of 10^4 and 10^5 triangles; the time is per build.
#include <benchmark/benchmark.h>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <vector>

#include "host/LwElements.h"
#include "tools/stairs/FenceServer.h"

namespace {

using V3 = Vec3<double>;

// Hills over [0, 10] x [0, 10] of the ground (x, z), height y.
double Height(double x, double z) { return 0.3 * std::sin(x * 1.3) * std::cos(z * 0.7) + 0.05 * x; }

// A terrain of about n triangles, two per cell of a square grid.
struct Terrain {
  LwElements store;
  Polys polys{store};
  std::vector<std::array<V3, 3>> tris;
  explicit Terrain(int n) {
    int side = 1;
    while (2 * side * side < n) ++side;
    for (int j = 0; j <= side; ++j)
      for (int i = 0; i <= side; ++i) {
        const double x = 10.0 * i / side, z = 10.0 * j / side;
        polys.pnts.AddNewPoint(V3(x, Height(x, z), z), 4096);
      }
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const int a = j * (side + 1) + i, b = a + 1, c = a + side + 2, d = a + side + 1;
        for (const auto& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
          polys.AddPol(t.data(), 3, 4096);
          tris.push_back({polys.pnts.Pos(t[0]), polys.pnts.Pos(t[1]), polys.pnts.Pos(t[2])});
        }
      }
  }
};

// The tool frame of a top view: I along x, J along z, K up along y.
CSys<double> TopFrame() {
  CSys<double> f;
  f.I = V3(1, 0, 0);
  f.J = V3(0, 0, 1);
  f.K = V3(0, 1, 0);
  f.O = V3(0, 0, 0);
  return f;
}

VectorArray<Vec4<double>, double> Chain(int n) {
  VectorArray<Vec4<double>, double> c;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.5) / n;
    c.Add(Vec4<double>(0.5 + 9 * t, 0.5 + 9 * t * t, 0, 1), n);
  }
  return c;
}

// The highest cut of the vertical line through (x, z) with triangle t; false when it misses.
bool VerticalCut(const std::array<V3, 3>& t, double x, double z, double& y) {
  const double d = (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
  if (std::fabs(d) < 1e-300) return false;
  const double a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
  const double b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
  const double c = 1 - a - b;
  const double e = -1e-12;
  if (a < e || b < e || c < e) return false;
  y = a * t[0].y + b * t[1].y + c * t[2].y;
  return true;
}

// The triangles binned once by their extent over the ground plane.
struct Grid {
  int cells = 1;
  double lo = 0, size = 10;
  std::vector<std::vector<int>> bins;
  explicit Grid(const Terrain& t) {
    cells = std::max(1, int(std::sqrt(double(t.tris.size()) / 2)));
    bins.resize(size_t(cells) * size_t(cells));
    for (size_t k = 0; k < t.tris.size(); ++k) {
      const auto& tri = t.tris[k];
      double x0 = tri[0].x, x1 = x0, z0 = tri[0].z, z1 = z0;
      for (const V3& p : tri) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
      }
      for (int j = Cell(z0); j <= Cell(z1); ++j)
        for (int i = Cell(x0); i <= Cell(x1); ++i) bins[size_t(j) * size_t(cells) + size_t(i)].push_back(int(k));
    }
  }
  int Cell(double v) const { return std::clamp(int((v - lo) / size * cells), 0, cells - 1); }
  bool Highest(const Terrain& t, double x, double z, double& y) const {
    bool any = false;
    for (int k : bins[size_t(Cell(z)) * size_t(cells) + size_t(Cell(x))]) {
      double h;
      if (VerticalCut(t.tris[size_t(k)], x, z, h) && (!any || h > y)) y = h, any = true;
    }
    return any;
  }
};

using K = CGAL::Simple_cartesian<double>;
using Tri = K::Triangle_3;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, CGAL::AABB_triangle_primitive<K, std::list<Tri>::iterator>>>;

struct Cgal {
  std::list<Tri> tris;
  Tree tree;
  explicit Cgal(const Terrain& t) {
    for (const auto& a : t.tris)
      tris.emplace_back(K::Point_3(a[0].x, a[0].y, a[0].z), K::Point_3(a[1].x, a[1].y, a[1].z),
                        K::Point_3(a[2].x, a[2].y, a[2].z));
    tree.rebuild(tris.begin(), tris.end());
  }
  bool Highest(double x, double z, double& y) const {
    std::vector<Tree::Intersection_and_primitive_id<K::Line_3>::Type> cuts;
    tree.all_intersections(K::Line_3(K::Point_3(x, 0, z), K::Vector_3(0, 1, 0)), std::back_inserter(cuts));
    bool any = false;
    for (const auto& c : cuts)
      if (const K::Point_3* p = boost::get<K::Point_3>(&c.first))
        if (!any || p->y() > y) y = p->y(), any = true;
    return any;
  }
};

// The heights of every way agree with the cut of every polygon, or the run stops.
void Check(Terrain& t, const Grid& g, const Cgal& c, int points) {
  VectorArray<Vec4<double>, double> chain = Chain(points);
  ProjectChainToTerrain(chain, TopFrame(), t.polys, 1.5873015873015873e-06);
  const VectorArray<Vec4<double>, double> plain = Chain(points);
  for (int i = 0; i < points; ++i) {
    double yg = 0, yc = 0;
    const double x = plain[i].x, z = plain[i].y;
    if (!g.Highest(t, x, z, yg) || !c.Highest(x, z, yc) || std::fabs(yg - chain[i].z) > 1e-9 ||
        std::fabs(yc - chain[i].z) > 1e-9) {
      std::fprintf(stderr, "terrain heights differ at point %d: %.12f %.12f %.12f\n", i, chain[i].z, yg, yc);
      std::abort();
    }
  }
}

struct Fixture {
  Terrain terrain;
  Grid grid;
  Cgal cgal;
  Fixture(int tris, int points) : terrain(tris), grid(terrain), cgal(terrain) { Check(terrain, grid, cgal, points); }
};

void BM_FenceTerrainEveryPolygon(benchmark::State& state) {
  Fixture f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    VectorArray<Vec4<double>, double> chain = Chain(int(state.range(1)));
    ProjectChainToTerrain(chain, TopFrame(), f.terrain.polys, 1.5873015873015873e-06);
    benchmark::DoNotOptimize(chain.items);
  }
}

// The binning is part of every build: the layer may have changed since the last.
void BM_FenceTerrainGrid(benchmark::State& state) {
  Fixture f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    Grid g(f.terrain);
    VectorArray<Vec4<double>, double> chain = Chain(int(state.range(1)));
    for (int i = 0; i < chain.count; ++i) g.Highest(f.terrain, chain[i].x, chain[i].y, chain[i].z);
    benchmark::DoNotOptimize(chain.items);
  }
}

void BM_FenceTerrainCgalTree(benchmark::State& state) {
  Fixture f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    Cgal c(f.terrain);
    VectorArray<Vec4<double>, double> chain = Chain(int(state.range(1)));
    for (int i = 0; i < chain.count; ++i) c.Highest(chain[i].x, chain[i].y, chain[i].z);
    benchmark::DoNotOptimize(chain.items);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int tris : {10000, 100000})
    for (int points : {10, 100}) b->Args({tris, points});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FenceTerrainEveryPolygon)->Apply(Sizes);
BENCHMARK(BM_FenceTerrainGrid)->Apply(Sizes);
BENCHMARK(BM_FenceTerrainCgalTree)->Apply(Sizes);
