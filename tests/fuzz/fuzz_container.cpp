// Containers of objects in the block stream; the first byte picks the item type: strings, int
// arrays, materials or vector cells.
#include "FuzzDriver.h"
#include "cells/VecCells.h"
#include "foundation/containers/Container.h"
#include "mesh/Material.h"

template <class T>
struct Items : Container<T> {
  bool Import(MemBlockReader& r, double version) { return ContImport<Container<T>, T>(*this, r, version); }
  bool Export(MemBlockWriter& w) const { return ContExport(*this, w); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ImportExport<Items<DynamicString<char>>>, &ImportExport<Items<DynamicArray<int>>>,
                        &ImportExport<Items<CMaterial>>, &ImportExport<Items<Vec3DCell>>});
  return 0;
}
