// The real-time curve boolean as a drag build runs it: a layer of 1000 closed squares (read
// once, its regions from the curve groups) and a new rectangle crossing 50 of them, combined at
// every build in modes 1 (add), 2 (sub) and 3 (int). Beside it Clipper (libpolyclipping) computes
// the union (modes 1 and 3) or the difference (mode 2) of the same polylines, all squares with
// the rectangle. Counters: ms (our median), clipper_ms (Clipper's median in the same run), ratio.

#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

#include "document/GObj.h"
#include "tests/mesh/MeshFixtures.h"

namespace {

using V3 = Vec3<double>;
constexpr int kCols = 40, kRows = 25;
constexpr double kSide = 0.8;
// Spans columns 0..24 whole; its lower edge crosses row 0, its upper edge row 1: 50 squares.
constexpr double kRect[4] = {-0.5, 0.4, 24.9, 1.4};

VectorArray<V3, double> Rect(double x0, double y0, double x1, double y1) {
  VectorArray<V3, double> a;
  for (const V3& p : {V3(x0, y0, 0), V3(x1, y0, 0), V3(x1, y1, 0), V3(x0, y1, 0)}) a.Add(p, 4);
  return a;
}

ClipperLib::Path ToPath(double x0, double y0, double x1, double y1) {
  auto q = [](double v) { return ClipperLib::cInt(v * 1e6); };
  return {{q(x0), q(y0)}, {q(x1), q(y0)}, {q(x1), q(y1)}, {q(x0), q(y1)}};
}

template <class F>
double MedianMs(F f, int runs) {
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
  return ms[size_t(runs / 2)];
}

void BM_RtCursBool(benchmark::State& state) {
  const e_RTBOOL mode = e_RTBOOL(state.range(0));
  meshfix::FaceStore store;
  GObj obj(store);
  for (int i = 0; i < kCols; ++i)
    for (int j = 0; j < kRows; ++j) obj.curs.AddPolyLine(Rect(i, j, i + kSide, j + kSide), true, -1, kCols * kRows);
  obj.groups.Alloc(2, 1e-10);
  Curs regions;
  obj.groups.ExportIloops(regions);
  CSys<double> ucs;
  ucs.AllocPAxisLeft(2);
  const double tol = 1.5873015873015873e-6;

  std::vector<double> ours;
  int kept = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Curs added;
    added.AddPolyLine(Rect(kRect[0], kRect[1], kRect[2], kRect[3]), true, -1, 1);
    Curs result;
    DynamicArray<int> removed;
    obj.RT_CURS_bool(result, &removed, regions, added, mode, tol, ucs, nullptr);
    kept = result.curves.count;
    benchmark::DoNotOptimize(result.curves.count);
    ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(ours.begin(), ours.begin() + long(ours.size() / 2), ours.end());

  ClipperLib::Paths squares;
  for (int i = 0; i < kCols; ++i)
    for (int j = 0; j < kRows; ++j) squares.push_back(ToPath(i, j, i + kSide, j + kSide));
  const ClipperLib::Path rect = ToPath(kRect[0], kRect[1], kRect[2], kRect[3]);
  const ClipperLib::ClipType type = mode == e_RTBOOL_SUB ? ClipperLib::ctDifference : ClipperLib::ctUnion;
  const double clipper = MedianMs(
      [&] {
        ClipperLib::Clipper c;
        c.AddPaths(squares, ClipperLib::ptSubject, true);
        c.AddPath(rect, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(out.size());
      },
      15);
  state.counters["ms"] = ours[ours.size() / 2];
  state.counters["clipper_ms"] = clipper;
  state.counters["ratio"] = ours[ours.size() / 2] / clipper;
  state.counters["curves_out"] = kept;
}

BENCHMARK(BM_RtCursBool)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
