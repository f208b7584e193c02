// Loading and saving the option files, as every activation and every tool end does, beside
// reading and writing the same bytes with plain stdio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cells/Cell.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "tools/library/Lib.h"

namespace options_bench {

// A fresh HOME with the default option files, for the life of one benchmark.
class OptionsHome {
 public:
  std::string record, tree;
  // The order matters: HOME must point to the new directory before the options start and the path
  // is asked for, and the class tables are started ahead of the options. The closing save writes
  // the files that the benchmarks then read.
  OptionsHome() {
    const char* old = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    if (old) oldHome = old;
    // A writable array, since mkdtemp puts the chosen name over the X characters.
    char dir[] = "/tmp/kelbo_optbench_XXXXXX";
    if (mkdtemp(dir)) home = dir;
    setenv("HOME", home.c_str(), 1);
    StartupProgramTables();
    StartupOptions();
    Path<char> p;
    sys.ObjDefer()->PathToOptionsCfg(p, true);
    record = p.Text();
    // The second file has the path of the first with the letter g appended.
    tree = record + "g";
    SaveOptions(options, g_opt);
  }
  // The options shut down while HOME still names the temporary directory, which is deleted only
  // after that.
  ~OptionsHome() {
    ShutdownOptions();
    g_lib.ResetObj();
    SysIO::DelDirRecursive(home.c_str(), nullptr);
    if (!oldHome.empty()) setenv("HOME", oldHome.c_str(), 1);
  }

 private:
  std::string home, oldHome;
};

// Takes the size from the end position, then reads everything in one call. A file that can't be
// opened or comes up short gives an empty vector.
std::vector<unsigned char> ReadAll(const std::string& path) {
  std::vector<unsigned char> out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    out.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(out.data(), 1, out.size(), f) != out.size()) out.clear();
    std::fclose(f);
  }
  return out;
}

void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
  // Opening with "wb" cuts an existing file to zero length before the bytes go in.
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Both files read whole and written back, in place or through a temporary file renamed over it.
void ReadWriteBack(const OptionsHome& h, bool replace) {
  for (const std::string* path : {&h.record, &h.tree}) {
    std::vector<unsigned char> bytes = ReadAll(*path);
    // The temporary name is in the same directory, so the rename stays within one file system and
    // swaps the file in one step.
    const std::string target = replace ? *path + "~" : *path;
    WriteAll(target, bytes);
    if (replace) std::rename(target.c_str(), path->c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_OptionsLoad(benchmark::State& state) {
  // Declared before the loop, so making and removing the directory is not timed; each benchmark
  // here does the same.
  OptionsHome h;
  for (auto _ : state) benchmark::DoNotOptimize(LoadOptions(options, g_opt));
  // The size is read after the loop, outside the timing.
  state.counters["tree_bytes"] = double(ReadAll(h.tree).size());
}
BENCHMARK(BM_OptionsLoad)->Unit(benchmark::kMicrosecond);

void BM_OptionsLoadSave(benchmark::State& state) {
  OptionsHome h;
  for (auto _ : state) {
    // Loading comes first, so each pass saves the options it has just read.
    benchmark::DoNotOptimize(LoadOptions(options, g_opt));
    benchmark::DoNotOptimize(SaveOptions(options, g_opt));
  }
  state.counters["tree_bytes"] = double(ReadAll(h.tree).size());
}
BENCHMARK(BM_OptionsLoadSave)->Unit(benchmark::kMicrosecond);

// The same bytes with plain stdio.
void BM_StdioReadWriteSameBytes(benchmark::State& state) {
  OptionsHome h;
  for (auto _ : state) ReadWriteBack(h, false);
  state.counters["tree_bytes"] = double(ReadAll(h.tree).size());
}
BENCHMARK(BM_StdioReadWriteSameBytes)->Unit(benchmark::kMicrosecond);

void BM_StdioReplaceSameBytes(benchmark::State& state) {
  OptionsHome h;
  for (auto _ : state) ReadWriteBack(h, true);
}
BENCHMARK(BM_StdioReplaceSameBytes)->Unit(benchmark::kMicrosecond);

void BM_StdioReadSameBytes(benchmark::State& state) {
  OptionsHome h;
  for (auto _ : state) {
    // Both buffers are allocated and freed in every pass, so that cost is part of the read time.
    std::vector<unsigned char> r = ReadAll(h.record), t = ReadAll(h.tree);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_StdioReadSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
