// DXF export of a layer of quads in the stand-in host (read through the mesh edit, split into
// triangles, written as 3D faces with the tables), beside dxflib writing the same number of 3D
// faces and nothing else: the writer is the floor, the ratio the export's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dl_codes.h"
#include "dl_dxf.h"
#include "dl_writer_ascii.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "tools/library/DxfExport.h"

namespace dxf_export_bench {

std::string BenchFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// n quads in rows of 1000, each two triangles in the file.
std::unique_ptr<memhost::Host> QuadLayer(int n) {
  auto host = std::make_unique<memhost::Host>();
  const int row = 1000;
  std::vector<st_GCoreVertex*> grid;
  const int rows = (n + row - 1) / row;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= row; ++i) grid.push_back(host->AddPoint(i, j, 0.25 * ((i + j) % 3)));
  for (int k = 0; k < n; ++k) {
    const int i = k % row, j = k / row, at = j * (row + 1) + i;
    host->AddPolygon(HS_FACE, {grid[size_t(at)], grid[size_t(at + 1)], grid[size_t(at + row + 2)], grid[size_t(at + row + 1)]});
  }
  return host;
}

void WriteFacesAlone(const char* path, int faces) {
  DL_Dxf dxf;
  std::unique_ptr<DL_WriterA> dw(dxf.out(path, DL_Codes::AC1015));
  if (!dw) return;
  dw->sectionEntities();
  const DL_Attributes attributes("mainlayer", 250, -1, "BYLAYER", 1.0);
  for (int k = 0; k < faces; ++k) {
    const double x = k % 1000, y = k / 1000;
    dxf.write3dFace(*dw, DL_3dFaceData(x, y, 0, x + 1, y, 0, x + 1, y + 1, 0, x + 1, y + 1, 0), attributes);
  }
  dw->sectionEnd();
  dw->dxfEOF();
  dw->close();
}

void BM_DxfExport(benchmark::State& state) {
  const int n = int(state.range(0));
  auto host = QuadLayer(n);
  const LwGlobalFunc old = globalm;
  globalm = &memhost::Host::Global;
  st_LWModCommand cmd{};
  cmd.data = host.get();
  cmd.editBegin = [](int, int, int sel) -> st_MeshEditOp* {
    memhost::Edit* e = memhost::Host::Current()->BeginEdit(sel, false);
    return e ? &e->op : nullptr;
  };
  const std::string path = BenchFile("kelbo-dxf-export-bench.dxf");
  for (auto _ : state)
    if (!ExportDxf(path.c_str(), cmd)) state.SkipWithError("refused");
  globalm = old;
  state.counters["MB"] = double(std::filesystem::file_size(path)) / 1048576.0;
  std::remove(path.c_str());
  state.SetLabel(std::to_string(n) + " quads, " + std::to_string(2 * n) + " faces");
}

void BM_DxflibFacesAlone(benchmark::State& state) {
  const int faces = int(state.range(0));
  const std::string path = BenchFile("kelbo-dxflib-faces-bench.dxf");
  for (auto _ : state) WriteFacesAlone(path.c_str(), faces);
  state.counters["MB"] = double(std::filesystem::file_size(path)) / 1048576.0;
  std::remove(path.c_str());
  state.SetLabel(std::to_string(faces) + " faces");
}

BENCHMARK(BM_DxfExport)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxflibFacesAlone)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
