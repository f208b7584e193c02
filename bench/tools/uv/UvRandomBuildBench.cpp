// The Uv Random build, which the host runs after every panel change, on a layer of 10^5 selected
// quads in 10^3 pieces of 10 x 10 quads with shared UVs, beside the random change alone over the
// same pieces' UV values: the difference is reading the pieces and writing the UVs back.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/cut/CutEdg.h"
#include "tools/uv/UvRandomTool.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace uv_random_build_bench {

constexpr int kPieces = 1000;
// A piece therefore has 11 x 11 points, and 1000 pieces of 100 quads make the 100000 quads.
constexpr int kSide = 10;  // quads per piece side

struct UvRandomSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  UvRandomSession() {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    const int tex = host->AddVMap(LW_TXUV, "tex", 2);
    host->textureMap = "tex";
    for (int p = 0; p < kPieces; ++p) {
      // Pieces stand 40 to a row, 20 apart but only 10 wide, so neighbours neither touch nor share
      // points. Piece 41 starts at (20, 20).
      const double x0 = 20.0 * (p % 40), z0 = 20.0 * (p / 40);
      std::vector<st_GCoreVertex*> pts;
      for (int i = 0; i <= kSide; ++i)
        for (int j = 0; j <= kSide; ++j) {
          st_GCoreVertex* v = host->AddPoint(x0 + i, 0, z0 + j);
          // The value is set on the point, not on a polygon corner, so quads meeting there share
          // one UV. Every piece spans the same 0 to 1 range; the cast to float keeps the division
          // from giving 0 for all but the last index.
          host->SetValue(v, tex, {float(i) / kSide, float(j) / kSide});
          pts.push_back(v);
        }
      // A row holds kSide + 1 points, so (1, 0) is item 11.
      auto at = [&](int a, int b) { return pts[size_t(a * (kSide + 1) + b)]; };
      for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
          host->SelectPolygon(host->AddPolygon(LW_FACE, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}),
                              true);
    }
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_UvRandom", HS_TOOL_VERSION, false);
    memhost::XPanel* p = tool->Panel();
    p->SetFloat(0x8000, 0.5);
    p->SetFloat(0x8001, 0.5);
    p->SetFloat(0x8002, 1.0);
    p->SetFloat(0x8003, 0.2);
    // The panel values are set before this call, so the first read and every later build run with
    // the same settings. The piece loop below also relies on the pieces being in the record by
    // then.
    Build();  // the layer is read once
  }
  ~UvRandomSession() {
    tool->End(0);
    tool.reset();
  }
  st_UvRandData& Rec() { return *static_cast<st_UvRandData*>(tool->record.instance); }
  // The edit is reverted each time, so written UVs do not pile up in the host and every build does
  // the same work.
  void Build() {
    memhost::Edit* e = host->BeginEdit(0, true);
    tool->record.build(tool->record.instance, &e->op);
    host->RevertEdit(e);
  }
};

// One session serves both benchmarks: the layer is made at the first call, before any timed loop.
UvRandomSession& Session() {
  static UvRandomSession s;
  return s;
}

void BM_BuildUvRandom(benchmark::State& state) {
  UvRandomSession& s = Session();
  for (auto _ : state) s.Build();
  // Shows whether the layer really fell into the 1000 pieces laid out above.
  state.counters["pieces"] = double(s.Rec().object->volumes.objects.count);
}
BENCHMARK(BM_BuildUvRandom)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_RandomizePieceUvLoop(benchmark::State& state) {
  UvRandomSession& s = Session();
  const CVolumes& pieces = s.Rec().object->volumes;
  const s_RandUvRanges ranges = RandUvOptRanges();
  // One list per piece naming all its polygons, 0 to count - 1. They are filled before the timing
  // starts, so that only the random change is measured.
  std::vector<DynamicArray<int>> lists(size_t(pieces.objects.count));
  for (int j = 0; j < pieces.objects.count; ++j)
    for (int k = 0; k < pieces.objects.items[j]->pols.count; ++k) lists[size_t(j)].Add(k, 128);
  for (auto _ : state)
    for (int j = 0; j < pieces.objects.count; ++j) {
      CutEdg& piece = *pieces.objects.items[j];
      // The map belongs to the session's piece and is not a copy, so an iteration works on what
      // the one before left there. A piece without a first map is passed over.
      if (UVMapD* map = piece.uvMaps.Map(0)) RandomizePieceUv(*map, lists[size_t(j)], ranges);
    }
  state.counters["pieces"] = double(pieces.objects.count);
}
BENCHMARK(BM_RandomizePieceUvLoop)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
