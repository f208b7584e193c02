/*
 * Carries one cell or one node tree through a single file at a fixed place in the user's
 * directory. WriteCell saves a plain cell as one chunk, and a node as a copy under a temporary
 * root. The readers tell the two forms apart by the chunk count: ReadCell accepts exactly one,
 * ReadTree two or more. Open, Close and Abort share the file, its mode and the failed flag, and
 * one opening must end before the next.
 */
#include "cells/DragDropGate.h"

#include "cells/Chunk.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/stream/MemBlock.h"
#include "host/LwSysIO.h"

DragDropGateKey DragDropGate::s_key;

DragDropGateKey::~DragDropGateKey() {}
unsigned long long DragDropGateKey::GateNameShortKey() const { return DragDropGate::SKEY; }
KELBO_CELL_KEYS_DEF(DragDropGateKey, GateKey)

DragDropGate::~DragDropGate() { Close(); }
KELBO_CELL_KEYS_DEF(DragDropGate, VirtualGate)

void DragDropGate::IniKey(const GateKey&) {}
const GateKey& DragDropGate::Key() const { return s_key; }
bool DragDropGate::IsOpen() const { return file != nullptr; }

void DragDropGate::GetPath(Path<char>& path) {
  sys.ObjDefer()->PathToUsersOstrelixPlatfVerDir(path, false);
  path.JoinPath(DRAG_DROP_FILE_NAME);
}

bool DragDropGate::Open(e_RW m) {
  if (file) return false;
  // The path is kept in openPath because Close needs the same one again.
  GetPath(openPath);
  file = m == RW_READ ? std::fopen(openPath.Text(), "rb") : FileGateOpenWrite(openPath.Text(), pending);
  if (!file) return false;
  mode = m == RW_READ ? 0 : 1;
  return true;
}

bool DragDropGate::Close() { return FileGateClose(file, mode, openPath.Text(), pending, failed); }

bool DragDropGate::Abort() {
  // Set before Close, which passes the flag on to FileGateClose; a gate opened for reading has no
  // output to fail.
  failed = mode == 1;
  Close();
  return false;
}

bool DragDropGate::Write(const void* data, unsigned long long size) {
  return FileGateWrite(file, mode, data, size, failed);
}

bool DragDropGate::Read(void* data, unsigned long long size) { return FileGateRead(file, mode, data, size); }

bool DragDropGate::IsData() {
  // An open gate answers false, as the test opens and closes the file itself.
  if (file) return false;
  if (!Open(RW_READ)) return false;
  bool data = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > 0;
  Close();
  return data;
}

bool DragDropGate::WriteCell(const Cell& cell) {
  Container<Chunk> list;
  bool ok = false;
  if (IsKindOfKey(cell.CellSKey(), HCell::SKEY)) {
    HCell* copy = HCell::CloneHierarchy(static_cast<const HCell&>(cell));
    if (copy) {
      // A gate cell made for a key would register itself and replace the registered gate cell
      // of this very gate; the plain one stays outside the table.
      GCell wrapper;
      wrapper.ConnectAdd(copy);
      if (wrapper.children.count == 1) {
        ok = wrapper.ExportHierarchy(list) && SaveChunks(list);
      } else {
        // ConnectAdd did not take the copy, so it is still owned here.
        delete copy;
      }
    }
  } else {
    // Version 0.0 is stored as "0.0000"; ReadCell does not look at it and imports with
    // CELL_DATA_VERSION.
    Chunk* c = new Chunk(cell.CellSKey(), 0.0, 0, 0);
    list.AddOwned(c, 1);
    MemBlockWriter w(c->data);
    ok = cell.Export(w) && SaveChunks(list);
  }
  Close();
  return ok;
}

bool DragDropGate::ReadCell(SMaster<Cell>& result) {
  // A plain Cell goes in first, so result holds a valid cell after a failure too.
  result = new Cell();
  Container<Chunk> list;
  if (!LoadChunks(list) || list.count != 1 || !list.items[0]) return false;
  Cell* c = Cell::CreateByKey(list.items[0]->key);
  if (!c) return false;
  // A cell with a master of its own (a node) would never be freed by result: refused.
  if (c->IsThisSM()) {
    delete c;
    return false;
  }
  result = c;
  MemBlockReader r(list.items[0]->data);
  if (c->Import(r, CELL_DATA_VERSION)) return true;
  // Replaces the partly read cell, so that a caller does not see half of its values.
  result = new Cell();
  return false;
}

// Unlike ReadCell, leaves result untouched on failure. Only the root's first child is handed over.
bool DragDropGate::ReadTree(SObject<HCell>& result) {
  Container<Chunk> list;
  if (!LoadChunks(list) || list.count < 2) return false;
  SObject<GCell> holder;
  holder.object = new GCell();
  if (!GCell::Create(holder, list) || !holder.object || holder.object->children.count < 1) return false;
  HCell* tree = holder.object->children.items[0];
  if (!tree) return false;
  // Taken out of the temporary root, which is destroyed with the holder.
  holder.object->children.items[0] = nullptr;
  // The parent link would otherwise still refer to the temporary root after its destruction.
  tree->parent = static_cast<const Cell*>(nullptr);
  result.ResetObj();
  result.object = tree;
  return true;
}

