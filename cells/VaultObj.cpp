/*
 * Writes a recorded edit case to a folder and reads its pieces back. Export and Import carry just
 * the head, in one fixed field order, and Save gives the head and each present part its own file.
 * Load creates the options and selection cells from the keys in the head, so the head has to be
 * read before the parts.
 */
#include "cells/VaultObj.h"

#include <cstring>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "foundation/containers/Container.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/SysIO.h"

VaultObj::VaultObj(double tol, unsigned long long tool, Cell* o, Cell* s, Cell* in, Cell* out)
    : tolerance(tol), toolKey(tool) {
  opt.object = o;
  sel.object = s;
  sceneIn.object = in;
  sceneOut.object = out;
  // A key of 0 makes Load skip the part.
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

Path<char> VaultJoin(const Path<char>& folder, const char* name) {
  DynamicString<char> s(folder.Text());
  // The empty test must come first, since strlen - 1 would index outside an empty text. Both "a"
  // and "a/" joined with "sel.cell" give "a/sel.cell".
  if (!folder.IsEmpty() && folder.Text()[strlen(folder.Text()) - 1] != '/') s = s + DynamicString<char>("/");
  s = s + DynamicString<char>(name);
  return Path<char>(s.Text());
}

bool VaultObj::Save(const Path<char>& folder, SysIO& io) const {
  if (SysIO::IsDir(folder.Text()) && io.MessageOkCancel("Vault path already exit. Override?", folder.Text()) == 0)
    return false;
  bool ok = true;
  const auto write = [&](const Cell* cell, const char* name) {
    if (!cell) return;
    HddGate gate{DynamicString<char>(VaultJoin(folder, name).Text())};
    // SaveCell stands left of &&, so it still runs after an earlier file has failed.
    ok = gate.SaveCell(*cell) && ok;
  };
  write(this, VAULT_OBJ_FILE);
  write(opt.object, VAULT_OPT_FILE);
  write(sel.object, VAULT_SEL_FILE);
  write(sceneIn.object, VAULT_IN_FILE);
  write(sceneOut.object, VAULT_OUT_FILE);
  return ok;
}

bool VaultObj::ReadPart(const Path<char>& file, Cell& cell) {
  if (!SysIO::IsFile(file.Text())) return false;
  HddGate gate{DynamicString<char>(file.Text())};
  Container<Chunk> list;
  if (!gate.LoadChunks(list) || list.count != 1 || !list.items[0]) return false;
  MemBlockReader r(list.items[0]->data);
  // A failed Import may leave cell partly filled; Load and Open delete it then.
  return cell.Import(r, list.items[0]->version.GetDouble());
}
