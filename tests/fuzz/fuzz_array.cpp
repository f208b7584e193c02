// Arrays of plain items in the block stream; the first byte picks the item size (1, 4, 8, 24).
#include "FuzzDriver.h"
#include "foundation/containers/DynamicArray.h"
#include "math/Vec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ImportExport<DynamicArray<unsigned char>>, &ImportExport<DynamicArray<int>>,
                        &ImportExport<DynamicArray<double>>, &ImportExport<DynamicArray<Vec3<double>>>});
  return 0;
}
