// DXF import on generated drawings, beside dxflib's bare parse of the same bytes (a receiver
// that only counts its calls, reading from memory as the import does): the parse is the floor
// the library sets, the ratio the import's own cost. Each row also gives the peak memory of
// both, read from the kernel's high-water mark of the process, reset before each run. Both sides
// are timed in CPU time of the process, one after the other in every iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProcessUse.h"
#include "dl_creationadapter.h"
#include "dl_dxf.h"
#include "host/BuildGate.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tools/library/DxfImport.h"

namespace dxf_import_bench {

// ---- drawings

void Pair(std::string& out, int code, const char* value) {
  char b[64];
  const int n = std::snprintf(b, sizeof b, "%d\n%s\n", code, value);
  out.append(b, size_t(n));
}
void Num(std::string& out, int code, double v) {
  char b[64];
  const int n = std::snprintf(b, sizeof b, "%d\n%.6f\n", code, v);
  out.append(b, size_t(n));
}
void Line(std::string& out, double x0, double y0, double x1, double y1) {
  Pair(out, 0, "LINE");
  Pair(out, 8, "L");
  Num(out, 10, x0);
  Num(out, 20, y0);
  Pair(out, 30, "0.0");
  Num(out, 11, x1);
  Num(out, 21, y1);
  Pair(out, 31, "0.0");
}
const char* const kHead =
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nL\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n"
    "0\nENDSEC\n";

enum Kind { LINES, INSERTS, LWPOLYLINE, SPLINES, LARGE };

// n entities of the kind; LARGE is a mixed drawing of about 90 MB (n unused).
std::string Make(Kind kind, long long n) {
  std::string blocks, body;
  switch (kind) {
    case LINES:
      body.reserve(size_t(n) * 100);
      for (long long i = 0; i < n; ++i) Line(body, double(i), 0, double(i), 1);
      break;
    case INSERTS:
      // A block of 100 lines, inserted n times.
      blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n";
      for (int i = 0; i < 100; ++i) Line(blocks, i, 0, i, 1);
      blocks += "0\nENDBLK\n8\n0\n0\nENDSEC\n";
      for (long long i = 0; i < n; ++i) {
        Pair(body, 0, "INSERT");
        Pair(body, 8, "L");
        Pair(body, 2, "B");
        Num(body, 10, double(i % 100 * 200));
        Num(body, 20, double(i / 100 * 2));
        Pair(body, 30, "0");
        Num(body, 50, double(i % 360));
      }
      break;
    case LWPOLYLINE:
      Pair(body, 0, "LWPOLYLINE");
      Pair(body, 8, "L");
      Pair(body, 90, std::to_string(n).c_str());
      Pair(body, 70, "0");
      for (long long i = 0; i < n; ++i) {
        Num(body, 10, double(i));
        Num(body, 20, double(i % 7));
      }
      break;
    case SPLINES:
      for (long long i = 0; i < n; ++i) {
        body += "0\nSPLINE\n8\nL\n70\n8\n71\n3\n72\n0\n73\n8\n74\n0\n";
        for (int j = 0; j < 8; ++j) {
          Num(body, 10, j);
          Num(body, 20, double((i + j) % 5));
          Num(body, 30, double(i));
        }
      }
      break;
    case LARGE:
      // Mostly lines, as drawings are, with polylines, circles, arcs, splines and faces.
      body.reserve(size_t(92e6));
      for (long long i = 0; body.size() < size_t(90e6); ++i) {
        const double x = double(i % 1000), y = double(i / 1000);
        switch (i % 10) {
          case 0:
            Pair(body, 0, "LWPOLYLINE");
            Pair(body, 8, "L");
            Pair(body, 90, "6");
            Pair(body, 70, "1");
            for (int j = 0; j < 6; ++j) {
              Num(body, 10, x + j * 0.1);
              Num(body, 20, y + (j & 1) * 0.2);
            }
            break;
          case 1:
          case 2:
            Pair(body, 0, i % 10 == 1 ? "CIRCLE" : "ARC");
            Pair(body, 8, "L");
            Num(body, 10, x);
            Num(body, 20, y);
            Pair(body, 30, "0.0");
            Num(body, 40, i % 10 == 1 ? 0.25 : 0.5);
            if (i % 10 == 1) break;
            Num(body, 50, double(i % 90));
            Num(body, 51, double(180 + i % 90));
            break;
          case 3:
            body += "0\nSPLINE\n8\nL\n70\n8\n71\n3\n72\n0\n73\n5\n74\n0\n";
            for (int j = 0; j < 5; ++j) {
              Num(body, 10, x + j * 0.2);
              Num(body, 20, y + (j % 2) * 0.3);
              Pair(body, 30, "0.0");
            }
            break;
          case 4:
            Pair(body, 0, "3DFACE");
            Pair(body, 8, "L");
            for (int j = 0; j < 4; ++j) {
              Num(body, 10 + j, x + (j == 1 || j == 2 ? 0.5 : 0));
              Num(body, 20 + j, y + (j >= 2 ? 0.5 : 0));
              Pair(body, 30 + j, "0.0");
            }
            break;
          default:
            Line(body, x, y, x + 0.5, y + 0.5);
            break;
        }
      }
      break;
  }
  return kHead + blocks + "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// The large drawing goes through a temporary file and is read back, as the command reads it.
std::string ThroughFile(const std::string& bytes) {
  char path[] = "/tmp/kelbo-dxf-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return bytes;
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::string back;
  {
    std::ifstream in(path, std::ios::binary);
    back.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(path);
  return back;
}

using processuse::CpuSeconds;
using processuse::PeakMb;
using processuse::ResetPeak;

// ---- the two runs

class CountingReceiver : public DL_CreationAdapter {
 public:
  long long calls = 0;
  void addLayer(const DL_LayerData&) override { ++calls; }
  void addBlock(const DL_BlockData&) override { ++calls; }
  void addLine(const DL_LineData&) override { ++calls; }
  void addArc(const DL_ArcData&) override { ++calls; }
  void addCircle(const DL_CircleData&) override { ++calls; }
  void addPolyline(const DL_PolylineData&) override { ++calls; }
  void addVertex(const DL_VertexData&) override { ++calls; }
  void addSpline(const DL_SplineData&) override { ++calls; }
  void addControlPoint(const DL_ControlPointData&) override { ++calls; }
  void add3dFace(const DL_3dFaceData&) override { ++calls; }
  void addInsert(const DL_InsertData&) override { ++calls; }
};

long long Parse(const std::string& d) {
  DxfBytesBuf bytes(d.data(), d.size());
  std::istream in(&bytes);
  CountingReceiver r;
  DL_Dxf dxf;
  dxf.in(in, &r);
  return r.calls;
}

// A host that takes every write and keeps nothing: what is left is the import's own cost.
struct NullHost {
  static char token;
  static st_GCoreVertex* AddPoint(st_EDStateRef, const double[3]) { return reinterpret_cast<st_GCoreVertex*>(&token); }
  static st_GCorePolygon* AddFace(st_EDStateRef, const char*, int, st_GCoreVertex* const*) {
    return reinterpret_cast<st_GCorePolygon*>(&token);
  }
  static st_GCorePolygon* AddTyped(st_EDStateRef, uint32_t, st_GCorePolygon*, const char*, int, st_GCoreVertex* const*) {
    return reinterpret_cast<st_GCorePolygon*>(&token);
  }
  static int SetTag(st_EDStateRef, st_GCorePolygon*, uint32_t, const char*) { return 1; }
  static const char* Tag(st_EDStateRef, st_GCorePolygon*, uint32_t) { return nullptr; }
  static int SetSurface(st_EDStateRef, st_GCorePolygon*, const char*) { return 1; }
  static st_MeshEditOp* Begin(int, int, int) {
    static st_MeshEditOp op = [] {
      st_MeshEditOp o{};
      o.addPoint = AddPoint;
      o.addFace = AddFace;
      o.addTypedPolygon = AddTyped;
      o.setPolygonTag = SetTag;
      o.polygonTag = Tag;
      o.setPolygonSurface = SetSurface;
      return o;
    }();
    return &op;
  }
};
char NullHost::token = 0;

enum HostKind { STAND_IN, NO_HOST };

// points and polygons (when given) receive what the stand-in holds after the import.
bool Import(const std::string& d, HostKind kind, double* points = nullptr, double* polygons = nullptr) {
  const LwGlobalFunc old = globalm;
  st_LWModCommand cmd{};
  bool ok = false;
  if (kind == NO_HOST) {
    globalm = nullptr;
    cmd.evaluate = [](void*, const char*) { return 0; };
    cmd.editBegin = NullHost::Begin;
    ok = ImportDxf(d.data(), d.size(), cmd);
  } else {
    auto host = std::make_unique<memhost::Host>();
    globalm = &memhost::Host::Global;
    cmd.data = host.get();
    cmd.evaluate = [](void* h, const char* text) { return static_cast<memhost::Host*>(h)->Evaluate(text); };
    // Each edit passes the build gate, as the command's edits do in the plug-in.
    static std::vector<std::unique_ptr<BuildGate>> gates;
    cmd.editBegin = [](int, int, int sel) -> st_MeshEditOp* {
      memhost::Edit* e = memhost::Host::Current()->BeginEdit(sel, false);
      if (e) gates.push_back(std::make_unique<BuildGate>(&e->op));
      return e ? &e->op : nullptr;
    };
    host->Evaluate("NEW");
    ok = ImportDxf(d.data(), d.size(), cmd);
    while (!gates.empty()) gates.pop_back();
    if (points) *points = double(host->object().points.size());
    if (polygons) *polygons = double(host->object().polygons.size());
  }
  globalm = old;
  return ok;
}

// Each iteration parses, then imports into the host of the third argument: the stand-in (its
// making, keeping and freeing of the geometry, and the build gate's record of each edit, timed
// with the import, as the host's share) or none. Each side's fastest pass counts, so that a pass
// the shared machine slows (its fresh pages cost the most) is not charged for it. Memory is the
// rise of the peak above the resident size before the drawing was made.
void BM_DxfImportVsParse(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  const HostKind host = HostKind(state.range(2));
  const long long base = ResetPeak();
  const std::string d = kind == LARGE ? ThroughFile(Make(kind, 0)) : Make(kind, state.range(1));
  double parse = HUGE_VAL, import = HUGE_VAL, parsePeak = 0, importPeak = 0, points = 0, polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    double t = CpuSeconds();
    benchmark::DoNotOptimize(Parse(d));
    parse = std::min(parse, CpuSeconds() - t);
    parsePeak = std::max(parsePeak, PeakMb(base));
    ResetPeak();
    state.ResumeTiming();
    t = CpuSeconds();
    if (!Import(d, host, &points, &polygons)) state.SkipWithError("refused");
    import = std::min(import, CpuSeconds() - t);
    state.PauseTiming();
    importPeak = std::max(importPeak, PeakMb(base));
    state.ResumeTiming();
  }
  state.counters["parse_ms"] = parse * 1e3;
  state.counters["import_ms"] = import * 1e3;
  state.counters["ratio"] = import / parse;
  state.counters["parse_MB"] = parsePeak;
  state.counters["import_MB"] = importPeak;
  state.counters["mem_ratio"] = importPeak / std::max(parsePeak, 1.0);
  state.counters["file_MB"] = double(d.size()) / 1048576.0;
  if (host == STAND_IN) {
    state.counters["host_points"] = points;
    state.counters["host_polygons"] = polygons;
  }
  static const char* const names[] = {"lines", "inserts of 100 lines", "lwpolyline vertices", "splines", "mixed 90 MB"};
  state.SetLabel(std::string(names[kind]) + (host == NO_HOST ? ", no host" : ", stand-in host"));
}

BENCHMARK(BM_DxfImportVsParse)
    ->Args({LINES, 1000, NO_HOST})
    ->Args({LINES, 10000, NO_HOST})
    ->Args({LINES, 100000, NO_HOST})
    ->Args({INSERTS, 100, NO_HOST})
    ->Args({INSERTS, 1000, NO_HOST})
    ->Args({LWPOLYLINE, 100000, NO_HOST})
    ->Args({SPLINES, 10000, NO_HOST})
    ->Args({LINES, 100000, STAND_IN})
    ->Args({INSERTS, 1000, STAND_IN})
    ->Args({LWPOLYLINE, 100000, STAND_IN})
    ->Unit(benchmark::kMillisecond);
// Ten thousand inserts take a few tenths of a second: the best of three.
BENCHMARK(BM_DxfImportVsParse)
    ->Args({INSERTS, 10000, NO_HOST})
    ->Args({INSERTS, 10000, STAND_IN})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// A million entities, a polyline of a million vertices and more, and the large drawing take
// seconds and gigabytes: one run each.
BENCHMARK(BM_DxfImportVsParse)
    ->Args({LINES, 1000000, NO_HOST})
    ->Args({LWPOLYLINE, 1000000, STAND_IN})
    ->Args({LWPOLYLINE, 1700000, STAND_IN})
    ->Args({LARGE, 0, NO_HOST})
    ->Args({LARGE, 0, STAND_IN})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
