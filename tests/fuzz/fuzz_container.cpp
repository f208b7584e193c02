// Containers of objects in the block stream; the first byte picks the item type: strings, int
// arrays, materials or vector cells.
#include "FuzzDriver.h"
#include "cells/VecCells.h"
#include "mesh/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ImportExport<Items<DynamicString<char>>>, &ImportExport<Items<DynamicArray<int>>>,
                        &ImportExport<Items<CMaterial>>, &ImportExport<Items<Vec3DCell>>});
  return 0;
}
