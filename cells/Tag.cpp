/*
 * Joins a named value cell to its owner and to the cells linked to it, spreads changes between
 * them, and stores the value as a sized record. Dirt runs at once up to the owner and across to
 * the links; Refresh later clears the flag and, for an option tag, pulls in the value of the tag
 * it focuses on. On reading, ImportTagHeader takes name, key and size, and ImportTagDataSized then
 * fills the value cell, which must already be in place.
 */
#include "cells/Tag.h"

#include <cstring>

#include "cells/EnumICell.h"
#include "cells/HCell.h"
#include "cells/Synapser.h"
#include "cells/ValueCells.h"
#include "foundation/containers/ContFnc.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

// ---------------------------------------------------------------- BTag

BTag::BTag(Cell& owner, const DynamicString<char>& name) : owner(&owner), name(name) {}
BTag::BTag(Cell& owner, const char* name) : owner(&owner), name(name) {}

BTag::~BTag() {
  // Weak references read empty before anything of the tag goes.
  self.Leave();
}

unsigned long long BTag::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long BTag::CellSKey() const { return SKEY; }
const char* BTag::CellName() const { return "BTag"; }
bool BTag::IsThisSM() const { return true; }
SMaster<Cell>* BTag::ThisSM() { return &self.For(this); }
SSlave<Cell>* BTag::ThisSL() { return &self.For(this); }
const SMaster<Cell>* BTag::ThisSMC() const { return &self.For(this); }
const SSlave<Cell>* BTag::ThisSLC() const { return &self.For(this); }
bool BTag::IsTag() const { return false; }
bool BTag::IsExTag() const { return false; }
Cell* BTag::Create() { return nullptr; }
unsigned long long BTag::BaseCellSKeyStat() { return Cell::SKEY; }

// ---------------------------------------------------------------- Tag

Tag::Tag(Cell& owner, const char* name, Cell* value) : BTag(owner, name) {
  this->value.object = value;
}

Tag::~Tag() {
  focus = static_cast<const Cell*>(nullptr);
  value.ResetObj();
  connections.ResetObj();
}

unsigned long long Tag::BaseCellSKey() const { return BTag::SKEY; }
unsigned long long Tag::CellSKey() const { return SKEY; }
const char* Tag::CellName() const { return "Tag"; }
bool Tag::IsTag() const { return true; }
bool Tag::IsDirty() const { return (flags & FLAG_DIRTY) != 0; }
// The constructor needs an owner, which a factory called without arguments does not have, so
// nothing is made.
Cell* Tag::Create() { return nullptr; }
unsigned long long Tag::BaseCellSKeyStat() { return BTag::SKEY; }

// The owner is told when the flag goes from clean to dirty, the links on every call unless this is
// an option tag. The flag is set first, so two tags linked to each other come to a stop: the
// second finds the first already dirty.
void Tag::Dirty() {
  if (!(flags & FLAG_DIRTY)) {
    flags |= FLAG_DIRTY;
    if (owner) owner->Dirty();
  }
  // Dirt never flows from an option tag back to the tags linked to it.
  if (!(flags & FLAG_OPT)) DirtyTagLinks(*this);
}

void DirtyTagLinks(BTag& tag) {
  Synapser* links = tag.connections.object;
  if (!links) return;
  auto& c = links->connections;
  for (int i = 0; i < c.count; ++i) {
    Cell* target = c.items[i] ? c.items[i]->Obj() : nullptr;
    if (!target) {
      // The former last entry takes this slot and waits for the next pass.
      c.DeleteFast(i);
      continue;
    }
    if (!target->IsDirty()) target->Dirty();
  }
}

void Tag::DirtyRecur() {
  Dirty();
  if (value.object) value.object->DirtyRecur();
}

void Tag::Refresh() {
  if (flags & FLAG_DIRTY) {
    flags &= ~FLAG_DIRTY;
    Cell* f = focus.Obj();
    // An exact Tag is followed, not a class derived from it, and both values must be of one class,
    // since a CopyValue such as Tag's casts without checking.
    if ((flags & FLAG_OPT) && f && f->CellSKey() == Tag::SKEY) {
      Tag* source = static_cast<Tag*>(f);
      if (value.object && source->value.object && source->value.object->CellSKey() == value.object->CellSKey())
        value.object->CopyValue(*source->value.object);
    }
  }
  if (value.object) value.object->Refresh();
}

void Tag::Copy(const Cell& other) {
  const Tag& o = static_cast<const Tag&>(other);
  if (&o == this) return;
  name.SetString(o.name);
  // Takes the other's flags without its dirty bit and keeps its own: a dirty option tag copied
  // onto a clean tag leaves that one an option tag and still clean.
  flags = (o.flags & ~FLAG_DIRTY) | (flags & FLAG_DIRTY);
  if (value.object && o.value.object) value.object->Copy(*o.value.object);
  const Synapser* links = o.connections.object;
  // A source without links leaves the links here as they are instead of clearing them.
  if (links && links->connections.count >= 1) {
    auto& mine = connections.ObjDefer()->connections;
    mine.Reset();
    for (int i = 0; i < links->connections.count; ++i) {
      const SSlave<Cell>* s = links->connections.items[i];
      mine.AddOwned(s ? new SSlave<Cell>(*s) : new SSlave<Cell>(), 1);
    }
  }
}

void Tag::CopyValue(const Cell& other) {
  const Tag& o = static_cast<const Tag&>(other);
  if (value.object && o.value.object) value.object->CopyValue(*o.value.object);
}

bool Tag::operator==(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const Tag& o = static_cast<const Tag&>(other);
  // Two tags without a value are equal, one with and one without are not; names, flags and links
  // do not count.
  if (!value.object || !o.value.object) return value.object == o.value.object;
  return *value.object == *o.value.object;
}

// Gives 0 both for a stored zero and for a value that holds no integer; IntMP tells them apart.
int Tag::Int() const {
  const int* p = IntMP();
  return p ? *p : 0;
}

int* Tag::IntM() {
  Cell* v = value.object;
  if (!v) return nullptr;
  unsigned long long key = v->CellSKey();
  // IntCell must match exactly, while descendants of EnumICell are accepted: a class derived from
  // IntCell under its own key gives null.
  if (key == IntCell::SKEY) return &static_cast<IntCell*>(v)->value;
  if (IsKindOfKey(key, EnumICell::SKEY)) return static_cast<EnumICell*>(v)->IntMP();
  return nullptr;
}

const int* Tag::IntMP() const {
  const Cell* v = value.object;
  if (!v) return nullptr;
  unsigned long long key = v->CellSKey();
  if (key == IntCell::SKEY) return &static_cast<const IntCell*>(v)->value;
  if (IsKindOfKey(key, EnumICell::SKEY)) return static_cast<const EnumICell*>(v)->IntP();
  return nullptr;
}

// Dirties before the caller has written, so the links are told while the old number is still
// there; to read alone, use IntMP.
int* Tag::IntDirt() {
  int* p = IntM();
  if (p) Dirty();
  return p;
}

// ---------------------------------------------------------------- stream envelope

namespace {

struct VersionText {
  char text[64];
  int n;
  VersionText() {
    n = WSPrintf(text, sizeof(text), "%f", CELL_DATA_VERSION);
    if (n < 0) n = 0;
    // Holds the count to 63, the room left beside the terminator, since StringExport is given it
    // as the length.
    if (n > int(sizeof(text)) - 1) n = int(sizeof(text)) - 1;
  }
};

// The text of a constant: formatted once, not once per tag.
const VersionText& CurrentVersionText() {
  static const VersionText version;
  return version;
}

}  // namespace

// Writes an 8-byte size, the version text, the value and one zero byte. The size leaves out its
// own 8 bytes and is known last, so it starts as 0 and is filled in at the end: 30 bytes after it
// make it 30. A failure leaves the record unfinished in the stream.
bool Tag::ExportTagData(MemBlockWriter& writer) const {
  unsigned long long p0 = writer.CalcPos();
  unsigned long long placeholder = 0;
  if (!writer.WriteNext(placeholder)) return false;
  const VersionText& version = CurrentVersionText();
  if (!StringExport(version.text, version.n, writer)) return false;
  if (!value.object || !value.object->Export(writer)) return false;
  unsigned char trailing = 0;
  if (!writer.WriteNext(trailing)) return false;
  unsigned long long size = writer.CalcPos() - p0 - sizeof(placeholder);
  return writer.WriteToPos(size, p0);
}

bool Tag::ImportTagHeader(MemBlockReader& reader, double, DynamicString<char>& name, unsigned long long& key,
                          unsigned long long& size) {
  if (!name.Import(reader, CELL_DATA_VERSION)) return false;
  if (!reader.ReadNext(key)) return false;
  return reader.ReadNext(size);
}

// With no size at hand, the largest number is passed, which the size test always lets through.
bool Tag::ImportTagData(MemBlockReader& reader, double) { return ImportTagDataSized(reader, ~0ull) == 1; }

namespace {

// A record's version text. Every writer's text fits the buffer on the stack; only a longer one, of
// an odd stream, goes to the heap: a heap string per tag was a large share of a tree's read.
class VersionRead {
 public:
  bool Import(MemBlockReader& reader) {
    const unsigned long long at = reader.CalcPos();
    int32_t n = 0;
    if (!reader.ReadNext(n)) return false;
    // The length was just peeked at to choose the buffer; the string readers start from it again.
    // A length of 63 still goes to the stack, 64 to the heap.
    reader.SetPos(at);
    if (n >= 0 && n < int(sizeof(room_))) {
      char* items = room_;
      int capacity = int(sizeof(room_));
      return StringImport(items, count_, capacity, reader);
    }
    if (!heap_.Import(reader, CELL_DATA_VERSION)) return false;
    count_ = heap_.Count();
    onHeap_ = true;
    return true;
  }
  // The text's length, its terminator left out.
  unsigned long long Length() const { return count_ > 0 ? (unsigned long long)(count_ - 1) : 0; }
  // The text as a number; the old format's version for an empty text or one beginning with '0'.
  double Version() const {
    const char* text = count_ <= 0 ? "" : onHeap_ ? heap_.Text() : room_;
    if (text[0] == 0 || text[0] == '0') text = CELL_OLD_VERSION_TEXT;
    // The current version's own text, as nearly every record has it, needs no scan.
    if (std::strcmp(text, CurrentVersionText().text) == 0) return CELL_DATA_VERSION;
    double v = 0;
    // A text that is no number gives version 0.
    return WSScanf(text, "%lf", &v) == 1 ? v : 0;
  }

 private:
  char room_[64];
  int count_ = 0;
  bool onHeap_ = false;
  DynamicString<char> heap_;
};

}  // namespace

int Tag::ImportTagDataSized(MemBlockReader& reader, unsigned long long size) {
  VersionRead text;
  if (!text.Import(reader)) return 0;
  const unsigned long long vl = text.Length();
  // The size must at least cover the text and the trailing byte: with 8 characters, anything under
  // 21 is refused. This gets its own result, -1, apart from the 0 of a failed read.
  if (size < 4 + 2 * vl + 1) return -1;
  const double version = text.Version();
  if (!value.object || !value.object->Import(reader, version)) return 0;
  unsigned char trailing = 0;
  if (!reader.ReadNext(trailing)) return 0;
  Dirty();
  return 1;
}
