// The wall tool as a user meets it: a chain of N presses (N = 10, 100, 1,000, 3,000, 5,000,
// 10,000) laid one after the other in the stand-in host, every press pumped (built, drawn, kept or
// built again) as the host does, and the wall kept at the end. A zig-zag in the top view, 1 apart
// along X and 0.6 across, 3D, height 2, width 0.2, centred, the boolean off. Counters: cpu_s (CPU
// time of the whole chain, the host's share included), us_per_press, peak_MB (the rise of the
// process's high-water mark), and, from the second size on, time_exp and mem_exp: the exponents of
// N fitted (least squares on the logarithms) over the sizes run so far in this process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/ProcessUse.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace wall_chain_bench {

// Slope of log y over log x.
double Exponent(const std::map<int, double>& ys) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
  for (const auto& [x, y] : ys) {
    if (y <= 0) continue;
    const double lx = std::log(double(x)), ly = std::log(y);
    sx += lx, sy += ly, sxx += lx * lx, sxy += lx * ly, n += 1;
  }
  const double d = n * sxx - sx * sx;
  return n >= 2 && d > 0 ? (n * sxy - sx * sy) / d : 0;
}

void PressChain(int n) {
  memhost::Module module;
  module.Linked(&_mod_descrip);
  auto host = std::make_unique<memhost::Host>();
  host->SetLayers(1, {1});
  {
    memhost::ToolSession tool(*host, module, "MENU_KELBO2018_WallTool");
    memhost::XPanel* p = tool.Panel();
    p->SetInt(0x8007, 1);
    p->SetFloat(0x8008, 2);
    p->SetFloat(0x8004, 0.2);
    p->SetInt(0x8006, 2);
    p->SetInt(0x8000, 0);
    p->SetInt(0x8407, 0);
    for (int i = 0; i < n; ++i) {
      const double w[3] = {double(i), 0, i % 2 ? 0.3 : -0.3};
      tool.Down(w);
      tool.Up(w);
    }
    tool.End(1);
  }
  benchmark::DoNotOptimize(host->object().polygons.size());
}

void BM_WallChain(benchmark::State& state) {
  static std::map<int, double> times, peaks;
  const int n = int(state.range(0));
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    const long long base = processuse::ResetPeak();
    const double t0 = processuse::CpuSeconds();
    PressChain(n);
    cpu = processuse::CpuSeconds() - t0;
    peak = processuse::PeakMb(base);
  }
  times[n] = cpu;
  peaks[n] = peak;
  state.counters["cpu_s"] = cpu;
  state.counters["us_per_press"] = 1e6 * cpu / n;
  state.counters["peak_MB"] = peak;
  if (times.size() >= 2) {
    state.counters["time_exp"] = Exponent(times);
    state.counters["mem_exp"] = Exponent(peaks);
  }
}
BENCHMARK(BM_WallChain)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
