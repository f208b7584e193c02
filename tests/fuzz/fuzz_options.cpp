// The two option files as an activation loads them: the first two bytes give the length of the
// record file's part (little-endian), the rest is the tree file. What was loaded is saved again.
// Every read starts from the state of a fresh start-up, so earlier inputs leave nothing behind; the
// tree is built once and set back to its built state between reads by copying the values of a kept
// built tree, as building it costs several times the copy, and only when the last read left it
// otherwise.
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
constexpr unsigned long long kTreeBlock = 65536;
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

// A freshly built tree, kept for the resets to copy from.
const Opt& KeptTree() {
  static const Opt* kept = new Opt();
  return *kept;
}

// Whether the tree exports as built, as it does after most reads (a tree file that does not read
// leaves a freshly built tree): such a tree needs no reset.
bool g_treeAsBuilt = false;

// As after ShutdownOptions and StartupOptions: a new record, and the tree takes the built values
// back, everything dirty as when built; a tree that then still exports otherwise (the last read
// left it another shape) is built again.
void ResetOptions() {
  const Bytes& built = BuiltTree();
  options.Alloc();
  Opt::SetLoaded(false);
  if (g_treeAsBuilt && g_opt.object) return;
  if (g_opt.object) {
    g_opt.object->Copy(KeptTree());
    g_opt.object->DirtyRecur();
  }
  if (!g_opt.object || TreeExport() != built) g_opt.Alloc();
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
  const Bytes savedRecord = ReadFileBytes(record), savedTree = ReadFileBytes(tree);
  if (savedRecord.size() != sizeof(OPTIONS)) FuzzFinding("the saved record is not whole");
  // The file holds the tree's export as it is now: the save refreshes, nothing changes it after.
  g_treeAsBuilt = savedTree == BuiltTree();
  out = std::string{char(sizeof(OPTIONS) & 0xFF), char(sizeof(OPTIONS) >> 8)} + savedRecord + savedTree;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadOptions);
  return 0;
}
