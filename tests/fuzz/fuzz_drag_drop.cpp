// The drag-and-drop file as a drop reads it: one cell, else a dragged tree; what was dropped is
// dragged again.
#include <string>

#include "FuzzDriver.h"
#include "cells/DragDropGate.h"
#include "cells/HCell.h"

static bool ReadDrop(const Bytes& in, Bytes& out) {
  Path<char> path;
  DragDropGate::GetPath(path);
  if (!WriteFileBytes(path.Text(), in)) FuzzFinding("cannot write the drag-and-drop file");
  DragDropGate gate;
  SMaster<Cell> cell;
  SObject<HCell> tree;
  bool written;
  if (gate.ReadCell(cell) && cell.Obj()) {
    written = gate.WriteCell(*cell.Obj());
  } else if (gate.ReadTree(tree) && tree.object) {
    written = gate.WriteCell(*tree.object);
  } else {
    return false;
  }
  if (!written) FuzzFinding("dropped, but it cannot be dragged again");
  out = ReadFileBytes(path.Text());
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadDrop);
  return 0;
}
