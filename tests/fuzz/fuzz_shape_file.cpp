// A 3D shape file (".s3d", versions 1 to 4) read into a fresh store, then written in version 4.
// The first byte picks the library: a plain 3D shape, or a shingle, whose older files differ.
#include "FuzzDriver.h"
#include "host/LwElements.h"
#include "tools/library/Shape3D.h"

template <int Type>
static bool ReadShape(const Bytes& in, Bytes& out) {
  LwElements store;
  Shape3D shape(store, e_LibType(Type));
  return ReadSaveFile(
      in, out, "shape.s3d", [&](FILE* f) { return shape.LoadStream(f); },
      [&](const char* path) { return shape.SaveFile(path); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadShape<2>, &ReadShape<7>});
  return 0;
}
