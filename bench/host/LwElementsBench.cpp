// Reading a large host layer into the element store beside the floor set by the host calls (a
// plain scan copying ids and positions), telling a stale store, and the printable number code of
// NURBS tags beside printf and strtod.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/LwElements.h"
#include "host/LwPol.h"
#include "memhost/Host.h"

namespace lw_elements_bench {

constexpr int kSide = 448;  // kSide² ≈ 200 000 points, as many quads (a closed ring)

// The edit opened in the constructor stays open for the object's lifetime, because the benchmarks
// read the layer through edit->op. The destructor body commits it while host still exists, since
// members are destroyed only afterwards.
struct BigLayer {
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  memhost::Edit* edit = nullptr;
  BigLayer() {
    host->SetLayers(1, {1});
    std::vector<st_GCoreVertex*> p;
    p.reserve(kSide * kSide);
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) p.push_back(host->AddPoint(i, j, (i * j) % 7));
    int n = 0;
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) {
        const int i1 = (i + 1) % kSide, j1 = (j + 1) % kSide;
        st_GCorePolygon* q =
            host->AddPolygon(HS_FACE, {p[i * kSide + j], p[i1 * kSide + j], p[i1 * kSide + j1], p[i * kSide + j1]});
        // Quads 0, 10, 20 and so on are selected: 20071 of the 200704.
        if (n++ % 10 == 0) host->SelectPolygon(q, true);
      }
    edit = host->BeginEdit(0, false);
  }
  ~BigLayer() { host->CommitEdit(edit); }
};

// Built on the first call and then shared. The benchmarks call it before their loops, so building
// the layer is not timed.
BigLayer& Layer() {
  static BigLayer layer;
  return layer;
}

void BM_AddLwMesh(benchmark::State& state) {
  BigLayer& l = Layer();
  LwElements e;
  for (auto _ : state) {
    e.AddLwMesh(int(state.range(0)), 0, 0, &l.edit->op);
    benchmark::DoNotOptimize(e.inPnts.count);
  }
  state.counters["points"] = e.inPnts.count;
  state.counters["polygons"] = e.polIds.count;
}
BENCHMARK(BM_AddLwMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct Floor {
  std::vector<st_GCoreVertex*> ids;
  std::vector<double> pos;
};

int FloorPoint(void* user, const st_EDPointInfo* info) {
  auto& f = *static_cast<Floor*>(user);
  f.ids.push_back(info->id);
  f.pos.insert(f.pos.end(), info->pos, info->pos + 3);
  return 0;
}

void BM_PlainScanFloor(benchmark::State& state) {
  BigLayer& l = Layer();
  st_MeshEditOp& op = l.edit->op;
  for (auto _ : state) {
    // A new Floor each pass keeps the cost of allocating and growing the two arrays inside the
    // measured time.
    Floor f;
    f.ids.reserve(size_t(op.pointCount(op.state, 0, 0)));
    f.pos.reserve(f.ids.capacity() * 3);
    op.scanPoints(op.state, &FloorPoint, &f, 0);
    benchmark::DoNotOptimize(f.pos.data());
  }
}
BENCHMARK(BM_PlainScanFloor)->Unit(benchmark::kMillisecond);

void BM_CheckDirty(benchmark::State& state) {
  BigLayer& l = Layer();
  LwElements e;
  // Loaded once before timing; nothing here edits the layer afterwards, so the loop times the
  // check on an unchanged layer.
  e.AddLwMesh(0, 0, 0, &l.edit->op);
  for (auto _ : state) benchmark::DoNotOptimize(e.CheckDirty());
}
BENCHMARK(BM_CheckDirty)->Unit(benchmark::kMillisecond);

// The fixed seed gives every benchmark the same million values. The unsigned product wraps, and s
// >> 8 drops the low bits; with a 32-bit unsigned the results lie between -4000 and 12777.215 in
// steps of 0.001. The first s is 3554416254, which shifts to 13884438 and gives about 9884.438.
std::vector<double> Doubles() {
  std::vector<double> v(1000000);
  unsigned s = 12345;
  for (double& x : v) {
    s = s * 1103515245u + 12345u;
    x = (s >> 8) * 1.0e-3 - 4000.0;
  }
  return v;
}

void BM_NumberCodeEncode(benchmark::State& state) {
  const std::vector<double> v = Doubles();
  LWChunkString t;
  for (auto _ : state) {
    t.Reset();
    for (double x : v) t.AddDouble(x);
    benchmark::DoNotOptimize(t.Text());
  }
}
BENCHMARK(BM_NumberCodeEncode)->Unit(benchmark::kMillisecond);

void BM_NumberCodeDecode(benchmark::State& state) {
  const std::vector<double> v = Doubles();
  LWChunkString t;
  for (double x : v) t.AddDouble(x);
  for (auto _ : state) {
    // Rewinds to the start of the text; without it, passes after the first would find nothing left
    // to read.
    t.pos = 0;
    double x, sum = 0;
    while (t.ReadDouble(x)) sum += x;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NumberCodeDecode)->Unit(benchmark::kMillisecond);

void BM_SnprintfEncode(benchmark::State& state) {
  const std::vector<double> v = Doubles();
  std::vector<char> out(v.size() * 25);
  for (auto _ : state) {
    char* at = out.data();
    // snprintf returns the length without the terminating null, so the next number overwrites that
    // null. A value near -3999.999 needs at most 20 characters: sign, 17 digits, point and space.
    for (double x : v) at += std::snprintf(at, 25, "%.17g ", x);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SnprintfEncode)->Unit(benchmark::kMillisecond);

void BM_StrtodDecode(benchmark::State& state) {
  const std::vector<double> v = Doubles();
  std::vector<char> out(v.size() * 25 + 1);
  char* at = out.data();
  for (double x : v) at += std::snprintf(at, 25, "%.17g ", x);
  for (auto _ : state) {
    const char* s = out.data();
    char* end = nullptr;
    double sum = 0;
    // strtod skips the leading space and sets end just past the number, where the next call
    // starts.
    for (size_t k = 0; k < v.size(); ++k, s = end) sum += std::strtod(s, &end);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StrtodDecode)->Unit(benchmark::kMillisecond);

}  // namespace
