#include "ui/ClipboardGate.h"

#include <climits>
#include <cstring>

#include "cells/Chunk.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/text/Base64.h"
#include "ui/WndGx.h"

ClipboardGateKey ClipboardGate::s_key;

// --- ClipboardGateKey

ClipboardGateKey::~ClipboardGateKey() {}
KELBO_CELL_KEYS_DEF(ClipboardGateKey, GateKey)
unsigned long long ClipboardGateKey::GateNameShortKey() const { return ClipboardGate::SKEY; }

// --- ClipboardGate

ClipboardGate::ClipboardGate() { window = WndGx::WndM(); }

ClipboardGate::~ClipboardGate() { ClipboardGate::Close(); }

KELBO_CELL_KEYS_DEF(ClipboardGate, VirtualGate)
void ClipboardGate::IniKey(const GateKey&) {}

bool ClipboardGate::Open(e_RW m) {
  if (IsOpen()) return false;
  WndGx* w = window.Obj();
  if (!w) return false;
  mode = m == RW_READ ? 0 : 1;
  data.count = 0;
  text.Reset();
  position = 0;
  if (mode == 1) return true;
  w->GetClipboardText(text);
  const char* t = text.Text();
  size_t len = strlen(t);
  if (len <= size_t(INT_MAX)) Base64_Decode(t, int(len), data);
  return true;
}

bool ClipboardGate::Close() {
  if (!IsOpen()) return true;
  WndGx* w = window.Obj();
  // A window gone while the gate was open still leaves the gate closed, so it can be opened again.
  if (w && mode == 1) {
    if (data.count > 0 && text.IsEmpty()) text.ImportBase64(data.items, uint64_t(data.count));
    // An empty text copied is sent too: the next paste must not give what was there before.
    if (!text.IsEmpty() || textCopied) w->SetClipboardText(text);
  }
  mode = -1;
  data.count = 0;
  textCopied = false;
  return true;
}

bool ClipboardGate::Abort() {
  data.count = 0;
  text.Reset();
  textCopied = false;
  mode = -1;
  return false;
}

bool ClipboardGate::Write(const void* src, unsigned long long size) {
  if (mode != 1) return false;
  if (size == 0) return true;
  if (size > (unsigned long long)(INT_MAX - data.count)) return false;
  int n = data.count + int(size);
  if (data.capacity < n) {
    void* grown = data.capacity == 0 ? malloc(size_t(n)) : realloc(data.items, size_t(n));
    if (!grown) return false;
    data.items = static_cast<unsigned char*>(grown);
    data.capacity = n;
  }
  memcpy(data.items + data.count, src, size_t(size));
  data.count = n;
  return true;
}

bool ClipboardGate::Read(void* dst, unsigned long long size) {
  if (mode != 0) return false;
  uint64_t have = uint64_t(data.count);
  if (position > have || size > have - position) return false;
  if (size) memcpy(dst, data.items + position, size_t(size));
  position += size;
  return true;
}

bool ClipboardGate::IsOpen() const { return mode != -1; }
const GateKey& ClipboardGate::Key() const { return s_key; }

namespace {

// The cell of a chunk's class reading the chunk; null, nothing kept, when the class is unknown,
// owns a master of its own (a node, which a paste's holder could never free) or refuses the data.
Cell* CellOfChunk(Chunk& chunk) {
  Cell* c = Cell::CreateByKey(chunk.key);
  if (!c) return nullptr;
  MemBlockReader r(chunk.data);
  if (!c->IsThisSM() && c->Import(r, CELL_DATA_VERSION)) return c;
  delete c;
  return nullptr;
}

}  // namespace

bool ClipboardGate::WriteCell(const Cell& cell) {
  if (cell.CellSKey() == StringCell::SKEY) {
    text.AddString(static_cast<const StringCell&>(cell).value.Text());
    textCopied = true;
    return true;
  }
  // A node, or a cell whose own bytes do not read back as it, would paste back as something else.
  if (cell.IsThisSM()) return false;
  Container<Chunk> list;
  Chunk* c = new Chunk(cell.CellSKey(), 0.0, 0, 0);
  list.AddOwned(c, 1);
  {
    MemBlockWriter w(c->data);
    if (!cell.Export(w)) return false;
  }
  Cell* back = CellOfChunk(*c);
  if (!back) return false;
  delete back;
  return SaveChunks(list);
}

bool ClipboardGate::ReadCell(SMaster<Cell>& out) {
  Container<Chunk> list;
  if (LoadChunks(list) && list.count > 0 && list.items[0]) {
    if (Cell* c = CellOfChunk(*list.items[0])) {
      out = c;
      return true;
    }
  }
  if (IsOpen()) Close();
  if (!Open(RW_READ)) return false;
  StringCell* s = new StringCell();
  out = s;
  s->value.AddString(text.Text());
  return true;
}
