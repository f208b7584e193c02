// Reading the embedded interface fonts (every interface root reads both when it is made) beside a
// plain copy of the same atlas size into a new array, the least any reader has to do.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/gx/FontGx.h"

namespace font_gx_bench {

const unsigned char* FontData(int which) { return which == 0 ? FontGxArial10Data : FontGxArial12bData; }
unsigned FontSize(int which) { return which == 0 ? FontGxArial10Size : FontGxArial12bSize; }

void BM_FontInitFromMemory(benchmark::State& state) {
  const int which = int(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<FontGx> font(FontGx::MakeNew());
    if (!font->InitFromMemory(FontData(which), FontSize(which)))
      state.SkipWithError("the font does not read");
    benchmark::DoNotOptimize(font->atlas);
  }
  state.SetLabel(which == 0 ? "FontGxArial10" : "FontGxArial12b");
}

// The atlas's pixels copied once into a new array of the same size.
void BM_AtlasPlainCopy(benchmark::State& state) {
  const size_t side = state.range(0) == 0 ? 2048 : 4096;
  const size_t n = side * side;
  uint32_t* src = static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t)));
  for (size_t i = 0; i < n; i += 97) src[i] = 0xFFFFFFFFu;
  for (auto _ : state) {
    uint32_t* dst = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    std::memcpy(dst, src, n * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst);
    std::free(dst);
  }
  std::free(src);
  state.SetLabel(side == 2048 ? "2048 x 2048" : "4096 x 4096");
}


BENCHMARK(BM_FontInitFromMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasPlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
