// A 1D or 2D shape file (".s1d", ".s2d", versions 1 and 2) read into a fresh shape, then written
// in version 2. The first byte picks the kind.
#include "FuzzDriver.h"
#include "host/LwElements.h"
#include "tools/library/Shape1D2D.h"

template <class S, int Type>
static bool ReadShape(const Bytes& in, Bytes& out) {
  LwElements store;
  S shape(store, e_LibType(Type));
  return ReadSaveFile(
      in, out, Type == 0 ? "shape.s1d" : "shape.s2d", [&](FILE* f) { return shape.LoadStream(f); },
      [&](const char* path) { return shape.SaveFile(path); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadShape<Shape1D, 0>, &ReadShape<Shape2D, 1>});
  return 0;
}
