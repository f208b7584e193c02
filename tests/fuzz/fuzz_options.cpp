// The two option files as an activation loads them: the first two bytes give the length of the
// record file's part (little-endian), the rest is the tree file. What was loaded is saved again.
// Every read starts from the state of a fresh start-up, so earlier inputs leave nothing behind; the
// tree is built once and set back to its built state between reads, as building it costs several
// times the read.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzDriver.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Lib.h"

namespace {

// The tree's export through blocks of the size the option files use.
constexpr unsigned long long kTreeBlock = 1024;
Bytes TreeExport() {
  MemBlock block(kTreeBlock);
  MemBlockWriter writer(block);
  if (!g_opt.object->Export(writer)) FuzzFinding("the options tree cannot be exported");
  return StreamToBytes(block);
}

// The export of a freshly built tree, made once.
const Bytes& BuiltTree() {
  static const Bytes built = [] {
    ShutdownOptions();
    StartupOptions();
    return TreeExport();
  }();
  return built;
}

// As after ShutdownOptions and StartupOptions: a new record, and the tree reads its built state
// back; a tree that then still exports otherwise (the last read left it another shape) is built
// again.
void ResetOptions() {
  const Bytes& built = BuiltTree();
  options.Alloc();
  Opt::SetLoaded(false);
  MemBlock block(kTreeBlock);
  BytesToStream(built, block);
  MemBlockReader reader(block);
  if (!g_opt.object || !g_opt.object->Import(reader, CELL_DATA_VERSION) || TreeExport() != built) g_opt.Alloc();
}

bool ReadOptions(const Bytes& in, Bytes& out) {
  if (in.size() < 2) return false;
  const size_t n = std::min(in.size() - 2, size_t(uint8_t(in[0])) | size_t(uint8_t(in[1])) << 8);
  Path<char> path;
  sys.ObjDefer()->PathToOptionsCfg(path, true);
  const std::string record = path.Text(), tree = record + "g";
  if (!WriteFileBytes(record, in.substr(2, n)) || !WriteFileBytes(tree, in.substr(2 + n)))
    FuzzFinding("cannot write the option files");
  ResetOptions();
  LoadOptions(options, g_opt);
  if (SaveOptions(options, g_opt) != 1) FuzzFinding("loaded, but the option files cannot be saved");
  const Bytes savedRecord = ReadFileBytes(record);
  if (savedRecord.size() != sizeof(OPTIONS)) FuzzFinding("the saved record is not whole");
  out = std::string{char(sizeof(OPTIONS) & 0xFF), char(sizeof(OPTIONS) >> 8)} + savedRecord + ReadFileBytes(tree);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadOptions);
  return 0;
}
