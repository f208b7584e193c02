// A view's refresh over a library folder of 10 000 files: with the disk unchanged only the scan,
// the comparison and the merge cost; beside it a plain std::filesystem scan of the same folder,
// and a refresh under a subtype filter, which loads every shape once.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "plugin/RegisterAllCells.h"
#include "tests/tools/library/Shape3DGolden.h"
#include "tools/library/Lib.h"

namespace lib_tree_bench {

constexpr int kFiles = 10000;

// A preset root whose folder ShapeLib3D/Big holds kFiles copies of a small valid shape file.
class BigLibrary {
 public:
  std::string root;
  HCell holder;
  Tag* preset = nullptr;
  BigLibrary() {
    StartupProgramTables();  // the preset tag's value is told by the class table
    char dir[] = "/tmp/kelbo_libbench_XXXXXX";
    if (mkdtemp(dir)) root = dir;
    const std::string folder = root + "/ShapeLib3D/Big";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(folder + "/s" + std::to_string(i) + ".s3d") << kGolden;
    }
    preset = holder.AddTag("PresetPath", new StringCell());
    static_cast<StringCell*>(preset->value.object)->value.SetString(root.c_str());
  }
  ~BigLibrary() { std::filesystem::remove_all(root); }
  static BigLibrary& Get() {
    static BigLibrary lib;
    return lib;
  }
};

LibOpt Reference() { return LibOpt(e_LibType(2), DynamicString<char>("Big"), DynamicString<char>("s5000.s3d")); }

void BM_RefreshLibViewUnchanged(benchmark::State& state) {
  BigLibrary& big = BigLibrary::Get();
  Lib lib(*big.preset);
  LibOpt opt = Reference();
  lib.RefreshLibView(opt, -1, -1, true, true);
  if (opt.fileI < 0) state.SkipWithError("the reference was not placed");
  for (auto _ : state) {
    lib.RefreshLibView(opt, -1, -1, true, true);
    benchmark::DoNotOptimize(opt.fileI);
  }
}
BENCHMARK(BM_RefreshLibViewUnchanged)->Unit(benchmark::kMillisecond);

void BM_FilesystemScan(benchmark::State& state) {
  BigLibrary& big = BigLibrary::Get();
  const std::string folder = big.root + "/ShapeLib3D/Big";
  for (auto _ : state) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".s3d";
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FilesystemScan)->Unit(benchmark::kMillisecond);

// Each pass builds a fresh tree, so every shape of the folder loads once.
void BM_RefreshLibViewSubtypeFilter(benchmark::State& state) {
  BigLibrary& big = BigLibrary::Get();
  for (auto _ : state) {
    Lib lib(*big.preset);
    LibOpt opt = Reference();
    lib.RefreshLibView(opt, 4, -1, true, true);
    benchmark::DoNotOptimize(opt.fileI);
  }
}
BENCHMARK(BM_RefreshLibViewSubtypeFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
