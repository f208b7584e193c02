// The two option files as an activation loads them: the first two bytes give the length of the
// record file's part (little-endian), the rest is the tree file. What was loaded is saved again,
// from a fresh start-up each time so earlier inputs leave nothing behind.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzDriver.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Lib.h"

static bool ReadOptions(const Bytes& in, Bytes& out) {
  if (in.size() < 2) return false;
  const size_t n = std::min(in.size() - 2, size_t(uint8_t(in[0])) | size_t(uint8_t(in[1])) << 8);
  Path<char> path;
  sys.ObjDefer()->PathToOptionsCfg(path, true);
  const std::string record = path.Text(), tree = record + "g";
  if (!WriteFileBytes(record, in.substr(2, n)) || !WriteFileBytes(tree, in.substr(2 + n)))
    FuzzFinding("cannot write the option files");
  ShutdownOptions();
  StartupOptions();
  LoadOptions(options, g_opt);
  if (SaveOptions(options, g_opt) != 1) FuzzFinding("loaded, but the option files cannot be saved");
  const Bytes savedRecord = ReadFileBytes(record);
  if (savedRecord.size() != sizeof(OPTIONS)) FuzzFinding("the saved record is not whole");
  out = std::string{char(sizeof(OPTIONS) & 0xFF), char(sizeof(OPTIONS) >> 8)} + savedRecord + ReadFileBytes(tree);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadOptions);
  return 0;
}
