// A shingle roof preset file: its "version" line and tool list, read, then written in version 2.
#include "FuzzDriver.h"
#include "tools/roofs/ShinglesPreset.h"

static bool ReadPreset(const Bytes& in, Bytes& out) {
  ShinglesPreset preset;
  return ReadSaveFile(
      in, out, "preset.psr", [&](FILE* f) { return preset.LoadStream(f); },
      [&](const char* path) { return preset.SaveFile(path); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadPreset);
  return 0;
}
