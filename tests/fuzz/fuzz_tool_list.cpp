// A shingle roof preset file: its "version" line and tool list, read, then written in version 2.
#include <string>

#include "FuzzDriver.h"
#include "tools/roofs/ShinglesPreset.h"

static bool ReadPreset(const Bytes& in, Bytes& out) {
  const std::string file = FuzzScratchFile("preset.psr"), saved = FuzzScratchFile("saved.psr");
  FILE* f = fopen(file.c_str(), "w+b");
  if (!f) FuzzFinding("cannot write the scratch file");
  fwrite(in.data(), 1, in.size(), f);
  rewind(f);
  ShinglesPreset preset;
  const bool ok = preset.LoadStream(f);
  fclose(f);
  if (!ok) return false;
  if (!preset.SaveFile(saved.c_str())) FuzzFinding("read, but it cannot be written");
  out = ReadFileBytes(saved);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadPreset);
  return 0;
}
