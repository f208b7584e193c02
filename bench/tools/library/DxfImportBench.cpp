// DXF import on generated drawings: dxflib's parse alone (a receiver that does nothing), the
// parse into the import's receiver (with the count scan before it), and the whole import into
// the stand-in host. The first is the floor the library sets; the ratio is the import's cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "dl_creationadapter.h"
#include "dl_dxf.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tools/library/DxfImport.h"

namespace {

std::string Pair(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}
std::string Line(double x0, double y0, double x1, double y1) {
  return Pair(0, "LINE") + Pair(8, "L") + Pair(10, Num(x0)) + Pair(20, Num(y0)) + Pair(30, "0.0") + Pair(11, Num(x1)) +
         Pair(21, Num(y1)) + Pair(31, "0.0");
}
std::string Head() {
  return Pair(0, "SECTION") + Pair(2, "TABLES") + Pair(0, "TABLE") + Pair(2, "LAYER") + Pair(70, "1") + Pair(0, "LAYER") +
         Pair(2, "L") + Pair(70, "0") + Pair(62, "7") + Pair(6, "CONTINUOUS") + Pair(0, "ENDTAB") + Pair(0, "ENDSEC");
}
std::string Entities(const std::string& body) {
  return Pair(0, "SECTION") + Pair(2, "ENTITIES") + body + Pair(0, "ENDSEC") + Pair(0, "EOF");
}

enum Drawing { LINES_1E5, LINES_1E6, LWPOLY_1E5, INSERTS_1E4, SPLINES_1E4 };

std::string Make(int kind) {
  std::string body, blocks;
  switch (kind) {
    case LINES_1E5:
    case LINES_1E6: {
      const int n = kind == LINES_1E5 ? 100000 : 1000000;
      body.reserve(size_t(n) * 90);
      for (int i = 0; i < n; ++i) body += Line(i, 0, i, 1);
      break;
    }
    case LWPOLY_1E5: {
      const int n = 100000;
      body = Pair(0, "LWPOLYLINE") + Pair(8, "L") + Pair(90, std::to_string(n)) + Pair(70, "0");
      for (int i = 0; i < n; ++i) body += Pair(10, Num(i)) + Pair(20, Num(i % 7));
      break;
    }
    case INSERTS_1E4: {
      blocks = Pair(0, "SECTION") + Pair(2, "BLOCKS") + Pair(0, "BLOCK") + Pair(8, "0") + Pair(2, "B") + Pair(70, "0") +
               Pair(10, "0") + Pair(20, "0") + Pair(30, "0") + Pair(3, "B");
      for (int i = 0; i < 100; ++i) blocks += Line(i, 0, i, 1);
      blocks += Pair(0, "ENDBLK") + Pair(8, "0") + Pair(0, "ENDSEC");
      for (int i = 0; i < 10000; ++i)
        body += Pair(0, "INSERT") + Pair(8, "L") + Pair(2, "B") + Pair(10, Num(i % 100 * 200)) +
                Pair(20, Num(i / 100 * 2)) + Pair(30, "0") + Pair(50, Num(i % 360));
      break;
    }
    case SPLINES_1E4:
      for (int i = 0; i < 10000; ++i) {
        body += Pair(0, "SPLINE") + Pair(8, "L") + Pair(70, "8") + Pair(71, "3") + Pair(72, "0") + Pair(73, "8") +
                Pair(74, "0");
        for (int j = 0; j < 8; ++j) body += Pair(10, Num(j)) + Pair(20, Num((i + j) % 5)) + Pair(30, Num(i));
      }
      break;
  }
  return Head() + blocks + Entities(body);
}

const std::string& Drawing(int kind) {
  static std::string cache[5];
  if (cache[kind].empty()) cache[kind] = Make(kind);
  return cache[kind];
}

const char* const kNames[] = {"1e5 lines", "1e6 lines", "lwpolyline 1e5", "1e4 inserts x 100", "1e4 splines"};

void BM_DxflibParse(benchmark::State& state) {
  const std::string& d = Drawing(int(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(d);
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    benchmark::DoNotOptimize(dxf.in(in, &nothing));
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}

void BM_DxfReceiver(benchmark::State& state) {
  const std::string& d = Drawing(int(state.range(0)));
  for (auto _ : state) {
    DxfGroupScan scan;
    if (!scan.Scan(d.data(), d.size())) state.SkipWithError("refused");
    LwElements store;
    CdxfBObj receiver(store);
    receiver.polyfaces = &scan.polyfaces;
    std::istringstream in(d);
    DL_Dxf dxf;
    dxf.in(in, &receiver);
    receiver.FinishRead();
    benchmark::DoNotOptimize(receiver.entities.count);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}

void BM_DxfImport(benchmark::State& state) {
  const std::string& d = Drawing(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<memhost::Host>();
    const LwGlobalFunc old = globalm;
    globalm = &memhost::Host::Global;
    st_LWModCommand cmd{};
    cmd.data = host.get();
    cmd.evaluate = [](void* h, const char* text) { return static_cast<memhost::Host*>(h)->Evaluate(text); };
    cmd.editBegin = [](int, int, int sel) -> st_MeshEditOp* {
      memhost::Edit* e = memhost::Host::Current()->BeginEdit(sel, false);
      return e ? &e->op : nullptr;
    };
    host->Evaluate("NEW");
    state.ResumeTiming();
    if (!ImportDxf(d.data(), d.size(), cmd)) state.SkipWithError("refused");
    state.PauseTiming();
    globalm = old;
    host.reset();
    state.ResumeTiming();
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}

BENCHMARK(BM_DxflibParse)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfReceiver)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// The whole import of 10^6 lines holds a million host polygons: left to the two above.
BENCHMARK(BM_DxfImport)->Arg(LINES_1E5)->Arg(LWPOLY_1E5)->Arg(INSERTS_1E4)->Arg(SPLINES_1E4)->Unit(benchmark::kMillisecond);

}  // namespace
