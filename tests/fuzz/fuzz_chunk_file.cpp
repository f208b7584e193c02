// A document file through the disk-file gate: its chunks are loaded, and a list that starts with a
// gate cell is rebuilt into its tree, which is then what gets saved.
#include <string>

#include "FuzzDriver.h"
#include "cells/Chunk.h"
#include "cells/GCell.h"
#include "cells/HddGate.h"

static bool ReadDocument(const Bytes& in, Bytes& out) {
  const std::string file = FuzzScratchFile("document.kelbo"), saved = FuzzScratchFile("saved.kelbo");
  if (!WriteFileBytes(file, in)) FuzzFinding("cannot write the scratch file");
  HddGate gate{DynamicString<char>(file.c_str())};
  Container<Chunk> list;
  if (!gate.LoadChunks(list)) return false;
  HddGate back{DynamicString<char>(saved.c_str())};
  if (list.count > 0 && list.items[0] && IsKindOfKey(list.items[0]->key, GCell::SKEY)) {
    SObject<GCell> holder;
    holder.object = new GCell();
    if (!GCell::Create(holder, list)) return false;
    Container<Chunk> tree;
    if (!holder.object->ExportHierarchy(tree)) FuzzFinding("rebuilt, but its export fails");
    if (!back.SaveChunks(tree)) FuzzFinding("rebuilt, but it cannot be saved");
  } else if (!back.SaveChunks(list)) {
    FuzzFinding("loaded, but it cannot be saved");
  }
  out = ReadFileBytes(saved);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadDocument);
  return 0;
}
