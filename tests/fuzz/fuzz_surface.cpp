// NURBS surface streams over a point store: the element word, the net's counts, one record per
// item (point id, weight, UV interval) and two knot vectors; the first byte picks double or
// float. An accepted surface is walked and evaluated the way its users do it: every point id it
// hands out must lie in the store, and every evaluation stays inside its net.
#include "GridSurfaceFuzz.h"
#include "geometry/surfaces/NurbsSurface.h"

template <class T>
static bool ReadSurface(const Bytes& in, Bytes& out) {
  static GridFuzzStore<T> store;
  return ImportWalkExport<NurbsSurface<T>>(store.pts, in, out, [](NurbsSurface<T>& s) { WalkGridSurface(s); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadSurface<double>, &ReadSurface<float>});
  return 0;
}
