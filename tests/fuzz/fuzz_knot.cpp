// Knot vectors; the first byte picks the double or the float form.
#include "FuzzDriver.h"
#include "geometry/curves/BKnot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ImportExport<BKnot<double>>, &ImportExport<BKnot<float>>});
  return 0;
}
