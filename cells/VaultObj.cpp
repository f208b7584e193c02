#include "cells/VaultObj.h"

#include "foundation/stream/MemBlock.h"

VaultObj::VaultObj(double tol, unsigned long long tool, Cell* o, Cell* s, Cell* in, Cell* out)
    : tolerance(tol), toolKey(tool) {
  opt.object = o;
  sel.object = s;
  sceneIn.object = in;
  sceneOut.object = out;
  optKey = o ? o->CellSKey() : 0;
  selKey = s ? s->CellSKey() : 0;
}

// The test edit refers to the case's input object, so it goes first.
VaultObj::~VaultObj() {
  testTool.ResetObj();
  sceneOut.ResetObj();
  sceneIn.ResetObj();
  sel.ResetObj();
  opt.ResetObj();
}

KELBO_CELL_KEYS_DEF(VaultObj, Cell)

bool VaultObj::Export(MemBlockWriter& w) const {
  return w.WriteNext(noCompare) && w.WriteNext(tolerance) && w.WriteNext(toolKey) && w.WriteNext(optKey) &&
         w.WriteNext(selKey);
}

bool VaultObj::Import(MemBlockReader& r, double) {
  return r.ReadNext(noCompare) && r.ReadNext(tolerance) && r.ReadNext(toolKey) && r.ReadNext(optKey) &&
         r.ReadNext(selKey);
}
