// The line rasteriser beside a plain integer Bresenham without blending or clipping: segments
// inside a 1024 x 1024 target, and segments with one endpoint 10^6 pixels outside it, which the
// rasteriser clips to the buffer and the plain stepping walks in full.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "ui/gx/RasterizeLine.h"

namespace rasterize_line_bench {

constexpr int kSize = 1024;
constexpr int kSegments = 1000000;

struct Segment {
  Vec4<float> a, b;
};

const std::vector<Segment>& Segments(bool farEnd) {
  static std::vector<Segment> sets[2];
  std::vector<Segment>& s = sets[farEnd];
  if (!s.empty()) return s;
  std::mt19937 rng(1024);
  std::uniform_real_distribution<float> inside(0, kSize), angle(0, 6.2831853f);
  s.reserve(kSegments);
  for (int i = 0; i < kSegments; ++i) {
    Vec4<float> a(inside(rng), inside(rng), 0, 1), b(inside(rng), inside(rng), 0, 1);
    if (farEnd) {
      const float t = angle(rng);
      b = Vec4<float>(a.x + 1e6f * std::cos(t), a.y + 1e6f * std::sin(t), 0, 1);
    }
    s.push_back({a, b});
  }
  return s;
}

void PlainBresenham(uint32_t* px, int w, int h, int x0, int y0, int x1, int y1, uint32_t c) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h) px[y0 * w + x0] = c;
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// One segment per iteration, cycling through the fixed set.
template <class Draw>
void RunSegments(benchmark::State& state, Draw draw) {
  const std::vector<Segment>& segs = Segments(state.range(0) != 0);
  std::vector<uint32_t> px(size_t(kSize) * kSize, 0xff000000);
  size_t i = 0;
  for (auto _ : state) {
    draw(px.data(), segs[i]);
    if (++i == segs.size()) i = 0;
  }
  benchmark::DoNotOptimize(px.data());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_SfRasterizeLine(benchmark::State& state) {
  RunSegments(state, [](uint32_t* px, const Segment& s) { SfRasterizeLine(px, kSize, kSize, s.a, s.b, 0x80ffffff); });
}

void BM_PlainBresenham(benchmark::State& state) {
  RunSegments(state, [](uint32_t* px, const Segment& s) {
    PlainBresenham(px, kSize, kSize, int(s.a.x), int(s.a.y), int(s.b.x), int(s.b.y), 0xffffffff);
  });
}


// Argument 0: both endpoints inside; 1: one endpoint 10^6 outside.
BENCHMARK(BM_SfRasterizeLine)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainBresenham)->Arg(0)->Arg(1);

}  // namespace
