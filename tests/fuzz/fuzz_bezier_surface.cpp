// Bezier surface streams over a point store: the element word, the net's counts, one record per
// item (point id, UV interval) and two knot vectors; the first byte picks double or float. An
// accepted surface is walked and evaluated the way its users do it.
#include "GridSurfaceFuzz.h"
#include "geometry/surfaces/BezierSurface.h"

template <class T>
static bool ReadSurface(const Bytes& in, Bytes& out) {
  static GridFuzzStore<T> store;
  return ImportWalkExport<BezierSurface<T>>(store.pts, in, out, [](BezierSurface<T>& s) { WalkGridSurface(s); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadSurface<double>, &ReadSurface<float>});
  return 0;
}
