// Point store streams; the first byte picks double or float. Reading appends to a store, so a store
// that already holds a point reads each input too: when it refuses, that store must be as it was.
#include "FuzzDriver.h"
#include "geometry/Points.h"

template <class T>
static bool ImportInto(Points<T>& store, const Bytes& in) {
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in, stream);
  MemBlockReader reader(stream);
  return store.Import(reader, CELL_DATA_VERSION);
}

template <class T>
static bool ReadPoints(const Bytes& in, Bytes& out) {
  Points<T> held;
  held.AddNewPoint(Vec3<T>(T(1), T(2), T(3)), 1);
  const Bytes before = ExportBytes(held);
  if (!ImportInto(held, in) && ExportBytes(held) != before) FuzzFinding("refused, but the store changed");

  Points<T> fresh;
  if (!ImportInto(fresh, in)) return false;
  out = ExportBytes(fresh);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadPoints<double>, &ReadPoints<float>});
  return 0;
}
