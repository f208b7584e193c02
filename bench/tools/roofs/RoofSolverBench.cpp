// The roof slope solver beside CGAL's interior straight skeleton on the same footprints: regular
// n-gons, seeded grid skylines, combs and stars. Time per loop; "steps" is the solver's count of
// elimination steps. A step reads only the events of the corners the last event touched. On
// outlines of few edge directions (skylines, combs) faces of one direction are read by their
// lines' offsets and edges by their place along a line; on outlines of many directions (stars) a
// new reflex corner reads every face once, so expect growth between n log n and quadratic in the
// corner count there, quadratic only with a small factor. The
// outlines with nearly straight corners and short jogs run per band of corner counts: "median_ms"
// and "worst_ms" are per footprint, the best of the repetitions for each.

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_straight_skeleton_2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/geometry/PeerPass.h"
#include "mesh/Polys.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/roofs/RoofCheck.h"
#include "tests/tools/roofs/RoofCorpus.h"

namespace {

RoofFootprint Footprint(int family, int n) {
  switch (family) {
    case 0:
      return RoofRegularPolygon(n, 10);
    case 1:
      // About two corners per column.
      return n <= 4 ? RoofRegularPolygon(4, 10) : RoofSkyline(uint64_t(n), n / 2 - 1);
    case 2:
      return RoofComb(n / 8);
    default:
      return RoofStar(uint64_t(n), n);
  }
}

void BM_RoofSolver(benchmark::State& state) {
  const RoofFootprint fp = Footprint(int(state.range(0)), int(state.range(1)));
  int steps = 0;
  bool ok = true;
  for (auto _ : state) {
    meshfix::FaceStore store;
    Polys mesh(store);
    ok = rooftest::Solve(mesh, fp.pts, M_PI / 4, 1 << 30, 1e-6, false, &steps) && ok;
    benchmark::DoNotOptimize(mesh.surfs.count);
  }
  state.SetLabel(fp.name + (ok ? "" : " FAILED"));
  state.counters["corners"] = double(fp.pts.size());
  state.counters["steps"] = steps;
}

void BM_CgalSkeleton(benchmark::State& state) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  const RoofFootprint fp = Footprint(int(state.range(0)), int(state.range(1)));
  CGAL::Polygon_2<K> poly;
  for (auto const& p : fp.pts) poly.push_back(K::Point_2(p.x, p.y));
  for (auto _ : state) {
    auto ss = CGAL::create_interior_straight_skeleton_2(poly.vertices_begin(), poly.vertices_end(), K());
    benchmark::DoNotOptimize(ss);
  }
  state.SetLabel(fp.name);
  state.counters["corners"] = double(fp.pts.size());
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int n : {4, 16, 64, 256, 1024}) b->Args({0, n});
  for (int n : {16, 64, 256, 1024}) b->Args({1, n});
  for (int n : {40, 400}) b->Args({2, n});
  for (int n : {25, 250}) b->Args({3, n});
  b->Unit(benchmark::kMillisecond);
}

// Side by side in one iteration, CPU time of the one thread: seeded stars, combs, random
// orthogonal skylines and combs of random tooth heights from 16 to 4,096 corners (the combs and
// skylines on to 16,384), stars of corners at radius 50 and 45 in turn typed to 9 decimals,
// whose apex crowds every event (to 1,024), and combs on a bar 3 deep with teeth 5 to 23 tall
// at random or all 13 tall (1,024 to 16,384), the first also in feet, whose coordinates round so
// that the teeth's ridges fall a hair apart and each step refuses many events. "x_cgal" above 1:
// the solver is the faster.
RoofFootprint SideBySideFootprint(int family, int n) {
  switch (family) {
    case 0:
      return RoofStar(uint64_t(n), n);
    case 1:
      return RoofComb(n / 4);
    case 2:
      return RoofSkyline(uint64_t(n), n / 2 - 1);
    case 3:
      return RoofRandomComb(uint64_t(n), n / 4);
    case 5:
      return RoofTallComb(uint64_t(n), n / 4);
    case 6:
      return RoofTallComb(0, n / 4);
    case 7: {
      RoofFootprint fp = RoofTallComb(uint64_t(n), n / 4);
      for (Vec2<double>& p : fp.pts) p = p * (1 / 0.3048);
      fp.name += " in feet";
      return fp;
    }
    default: {
      RoofFootprint fp{"rounded regular star of " + std::to_string(n), {}};
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n, r = k % 2 ? 45 : 50;
        fp.pts.emplace_back(std::round(r * std::cos(a) * 1e9) / 1e9, std::round(r * std::sin(a) * 1e9) / 1e9);
      }
      return fp;
    }
  }
}

void BM_RoofSolverBesideCgal(benchmark::State& state) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  const RoofFootprint fp = SideBySideFootprint(int(state.range(0)), int(state.range(1)));
  CGAL::Polygon_2<K> poly;
  for (auto const& p : fp.pts) poly.push_back(K::Point_2(p.x, p.y));
  peerpass::Best best;
  bool ok = true;
  for (auto _ : state)
    best.Pass(
        [&] {
          meshfix::FaceStore store;
          Polys mesh(store);
          ok = rooftest::Solve(mesh, fp.pts, M_PI / 4, 1 << 30, 1e-6) && ok;
          benchmark::DoNotOptimize(mesh.surfs.count);
        },
        [&] {
          auto ss = CGAL::create_interior_straight_skeleton_2(poly.vertices_begin(), poly.vertices_end(), K());
          ok = bool(ss) && ok;
          benchmark::DoNotOptimize(ss);
        });
  state.SetLabel(fp.name + (ok ? "" : " FAILED"));
  state.counters["corners"] = double(fp.pts.size());
  state.counters["kelbo_ms"] = 1e3 * best.own;
  state.counters["cgal_ms"] = 1e3 * best.peer;
  state.counters["x_cgal"] = best.peer / best.own;
}

void SideBySideCases(benchmark::internal::Benchmark* b) {
  for (int family = 0; family < 5; ++family)
    // CGAL takes 13 s over the rounded star of 1,024 corners, a minute or two over the combs of
    // 16,384.
    for (int n = 16; n <= (family == 0 ? 4096 : family == 4 ? 1024 : 16384); n *= 4) b->Args({family, n});
  // CGAL takes 6 s over the combs of tall teeth of 4,096 corners, 18 s in feet, and about 100 s
  // and 6 min over those of 16,384.
  for (int family = 5; family < 8; ++family)
    for (int n = 1024; n <= 16384; n *= 4) b->Args({family, n});
  b->Unit(benchmark::kMillisecond);
}

constexpr int kJogBands[] = {4, 16, 24, 32, 1 << 20};

std::vector<RoofFootprint> JogBand(int band) {
  std::vector<RoofFootprint> out;
  for (RoofFootprint& fp : RoofJogFootprints(300)) {
    const int n = int(fp.pts.size());
    if (n >= kJogBands[band] && n < kJogBands[band + 1]) out.push_back(std::move(fp));
  }
  return out;
}

// Each footprint of a band once per repetition; per footprint the best time is kept.
template <class Run>
void RunJogBand(benchmark::State& state, Run run) {
  const std::vector<RoofFootprint> band = JogBand(int(state.range(0)));
  std::vector<double> best(band.size(), HUGE_VAL);
  bool ok = true;
  for (auto _ : state) {
    for (size_t i = 0; i < band.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      ok = run(band[i]) && ok;
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
      best[i] = std::min(best[i], took.count());
    }
  }
  std::vector<double> sorted = best;
  std::sort(sorted.begin(), sorted.end());
  state.SetLabel(ok ? "" : "FAILED");
  state.counters["outlines"] = double(band.size());
  state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
}

void BM_RoofSolverJogs(benchmark::State& state) {
  RunJogBand(state, [](RoofFootprint const& fp) {
    meshfix::FaceStore store;
    Polys mesh(store);
    return rooftest::Solve(mesh, fp.pts, M_PI / 4, 1 << 30, 1e-6);
  });
}

void BM_CgalSkeletonJogs(benchmark::State& state) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  RunJogBand(state, [](RoofFootprint const& fp) {
    CGAL::Polygon_2<K> poly;
    for (auto const& p : fp.pts) poly.push_back(K::Point_2(p.x, p.y));
    auto ss = CGAL::create_interior_straight_skeleton_2(poly.vertices_begin(), poly.vertices_end(), K());
    benchmark::DoNotOptimize(ss);
    return bool(ss);
  });
}

void JogBands(benchmark::internal::Benchmark* b) {
  for (int k = 0; k + 1 < int(std::size(kJogBands)); ++k) b->Arg(k);
  b->Unit(benchmark::kMillisecond);
}

// The solver alone on stars of corners at radius R and 0.9 R in turn, typed to 9 decimals: the
// rounding moves the edges' lines by about 1e-8, more than the solver tells events apart by at
// small radii, and their apex crowds every corner.
void BM_RoofSolverRoundedStar(benchmark::State& state) {
  const int n = int(state.range(0));
  const double r = double(state.range(1));
  std::vector<Vec2<double>> pts;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, rk = k % 2 ? 0.9 * r : r;
    pts.emplace_back(std::round(rk * std::cos(a) * 1e9) / 1e9, std::round(rk * std::sin(a) * 1e9) / 1e9);
  }
  int steps = 0;
  bool ok = true;
  for (auto _ : state) {
    meshfix::FaceStore store;
    Polys mesh(store);
    ok = rooftest::Solve(mesh, pts, M_PI / 4, 1 << 30, 1e-6, false, &steps) && ok;
    benchmark::DoNotOptimize(mesh.surfs.count);
  }
  state.SetLabel(ok ? "" : "FAILED");
  state.counters["corners"] = n;
  state.counters["radius"] = r;
  state.counters["steps"] = steps;
}

void RoundedStarCases(benchmark::internal::Benchmark* b) {
  for (int n : {1024, 4096})
    for (int r : {1, 5, 10, 20, 50, 128, 1000}) b->Args({n, r});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RoofSolver)->Apply(Cases);
BENCHMARK(BM_RoofSolverRoundedStar)->Apply(RoundedStarCases);
BENCHMARK(BM_CgalSkeleton)->Apply(Cases);
BENCHMARK(BM_RoofSolverJogs)->Apply(JogBands);
BENCHMARK(BM_RoofSolverBesideCgal)->Apply(SideBySideCases);
BENCHMARK(BM_CgalSkeletonJogs)->Apply(JogBands);
