// The shape library on disk: listing a type folder of 10 000 small ".s3d" files in nested folders
// (RefreshLibDir_LOCK and RefreshLibDirFile_LOCK) beside a plain recursive std::filesystem walk
// of the same tree; and the browser's first draw of a folder of 1 000 presets, which loads every
// preset, beside the ".s3d" reader alone on the same files. ratio: the library's time over the
// plain walk's or the reader's.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/LwElements.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"

namespace shape_library_bench {

namespace fs = std::filesystem;

// The text of a one-quad shape file.
std::string QuadText() {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  for (int k = 0; k < 4; ++k) s.polys.pnts.AddNewPoint(Vec3<double>(k & 1, k >> 1, 0), 4);
  const int quad[4] = {0, 1, 3, 2};
  s.polys.AddPol(quad, 4, 1);
  const std::string path = "/tmp/kelbo_bench_quad_" + std::to_string(getpid()) + ".s3d";
  s.SaveFile(path.c_str());
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(path);
  return text;
}

// A preset root whose 3D type folder holds one folder "All" with `folders` subfolders of
// `perFolder` files each, two levels deep; removed at the end of the process.
struct Tree {
  std::string root;
  int files = 0;
  Tree(int folders, int perFolder) {
    const std::string quad = QuadText();
    root = "/tmp/kelbo_bench_lib_" + std::to_string(getpid()) + "_" + std::to_string(folders * perFolder);
    for (int f = 0; f < folders; ++f) {
      const std::string dir = root + "/ShapeLib3D/All/g" + std::to_string(f % 10) + "/f" + std::to_string(f);
      fs::create_directories(dir);
      for (int k = 0; k < perFolder; ++k, ++files) std::ofstream(dir + "/s" + std::to_string(k) + ".s3d") << quad;
    }
  }
  ~Tree() { fs::remove_all(root); }
};

st_LIB_OPTIONS g_record{1, 2, 0, -1, 0, 0, 2, 256};

void Open(BShapeLibrary& lib, LwElements& el, const Tree& t) {
  lib.IniElemRootPathNotify(&el, t.root.c_str(), SSlave<Cell>());
  lib.libTable.Add(&g_record, 16);
  g_record.dirIndex = 0;  // "All": the only folder at the top
  lib.ChangeLibIndex_LOCK(0, false);
}

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

void BM_LibraryScan(benchmark::State& state) {
  static Tree tree(100, 100);
  LwElements el;
  BShapeLibrary lib;
  Open(lib, el, tree);
  double lib_s = 0, walk_s = 0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    lib.RefreshLibDir_LOCK();
    lib.RefreshLibDirFile_LOCK();
    lib_s += Seconds(a);
    if (lib.files.count != tree.files) state.SkipWithError("not every file listed");
    a = std::chrono::steady_clock::now();
    int dirs = 0, files = 0;
    for (const auto& e : fs::recursive_directory_iterator(tree.root + "/ShapeLib3D")) {
      if (e.is_directory()) ++dirs;
      else if (e.path().extension() == ".s3d") ++files;
    }
    walk_s += Seconds(a);
    benchmark::DoNotOptimize(dirs + files);
  }
  state.counters["library_ms"] = lib_s * 1e3 / double(state.iterations());
  state.counters["walk_ms"] = walk_s * 1e3 / double(state.iterations());
  state.counters["ratio"] = lib_s / walk_s;
}
BENCHMARK(BM_LibraryScan)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void NoLine(void**, int, int, int, int, int) {}
void NoFill(void**, int, int, int, int, int, int, int) {}
void NoBorder(void**, int, int, int, int, int) {}
void NoText(void**, const char*, int, int, int) {}

void BM_FirstDraw(benchmark::State& state) {
  static Tree tree(1, 1000);
  const st_LWXPDrawFuncs draw{nullptr, nullptr, &NoLine, nullptr, &NoFill, &NoBorder, nullptr, nullptr, &NoText};
  LwElements el;
  CShapeLibrary lib;
  Open(lib, el, tree);
  lib.RefreshLibDir_LOCK();
  double draw_s = 0, read_s = 0;
  for (auto _ : state) {
    lib.RefreshLibDirFile_LOCK();  // empties the presets: the next draw loads them all
    lib.stage = -1;
    auto a = std::chrono::steady_clock::now();
    lib.drawLib(&draw, nullptr, 300, 150);
    draw_s += Seconds(a);
    a = std::chrono::steady_clock::now();
    for (int i = 0; i < lib.files.count; ++i) {
      Shape3D s(el, e_LibType(2));
      benchmark::DoNotOptimize(s.LoadFile(tree.root.c_str(), lib.dirs.items[0]->name, lib.files.items[i]->name));
    }
    read_s += Seconds(a);
  }
  state.counters["draw_ms"] = draw_s * 1e3 / double(state.iterations());
  state.counters["read_ms"] = read_s * 1e3 / double(state.iterations());
  state.counters["ratio"] = draw_s / read_s;
}
BENCHMARK(BM_FirstDraw)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
