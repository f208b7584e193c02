// A 3D shape file (".s3d", versions 1 to 4) read into a fresh store, then written in version 4.
// The first byte picks the library: a plain 3D shape, or a shingle, whose older files differ.
#include <string>

#include "FuzzDriver.h"
#include "host/LwElements.h"
#include "tools/library/Shape3D.h"

template <int Type>
static bool ReadShape(const Bytes& in, Bytes& out) {
  const std::string file = FuzzScratchFile("shape.s3d"), saved = FuzzScratchFile("saved.s3d");
  FILE* f = fopen(file.c_str(), "w+b");
  if (!f) FuzzFinding("cannot write the scratch file");
  fwrite(in.data(), 1, in.size(), f);
  rewind(f);
  LwElements store;
  Shape3D shape(store, e_LibType(Type));
  const bool ok = shape.LoadStream(f);
  fclose(f);
  if (!ok) return false;
  if (!shape.SaveFile(saved.c_str())) FuzzFinding("read, but it cannot be written");
  out = ReadFileBytes(saved);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadShape<2>, &ReadShape<7>});
  return 0;
}
