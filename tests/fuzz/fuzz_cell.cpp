// The cell tree stream of any registered cell class: an 8-byte class key, then the cell's data as
// current data. Nodes read their tags, nested nodes and older tag versions through it.
#include <cstring>
#include <memory>

#include "FuzzDriver.h"
#include "cells/Cell.h"

static bool ReadCell(const Bytes& in, Bytes& out) {
  unsigned long long key = 0;
  if (in.size() < sizeof key) return false;
  std::memcpy(&key, in.data(), sizeof key);
  std::unique_ptr<Cell> cell(Cell::CreateByKey(key));
  if (!cell || cell->CellSKey() != key) return false;  // no class, or an ancestor's factory
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in.substr(sizeof key), stream);
  MemBlockReader reader(stream);
  if (!cell->Import(reader, CELL_DATA_VERSION)) return false;
  out = in.substr(0, sizeof key) + ExportBytes(*cell);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadCell);
  return 0;
}
