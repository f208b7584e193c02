/*
 * Stores a library reference as three tags and keeps beside them a cache of indices and weak links
 * into the browser tree. The constructors run AllocTags before anything else, because the
 * accessors cast the tag values without a check. Writing through LTypeM, DirM or FileM touches
 * neither the cache nor the dirty flags, so a caller marks the tag dirty itself.
 */
#include "tools/library/LibOpt.h"

#include "cells/Tag.h"
#include "tools/library/Lib.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

KELBO_ENUM_CELL_DEF(ec_LibType)

LibOpt::LibOpt() { AllocTags(); }

LibOpt::LibOpt(e_LibType type, const DynamicString<char>& dir, const DynamicString<char>& file) {
  AllocTags();
  LTypeM().value = int32_t(type);
  DirM().SetString(dir);
  FileM().SetString(file);
}

LibOpt::LibOpt(const LibOpt& other) : HCell(other) {
  AllocTags();
  Copy(other);
}

LibOpt::~LibOpt() {}
KELBO_CELL_KEYS_DEF(LibOpt, HCell)

void LibOpt::AllocTags() {
  // Each tag is appended only while its slot is absent, so a repeated call adds nothing and
  // positions match the TAG_ indices.
  if (tags.count <= TAG_LTYPE) AddTag("LType", new ec_LibType());
  if (tags.count <= TAG_DIR) AddTag("Dir", new PathCell());
  if (tags.count <= TAG_FILE) AddTag("File", new PathCell());
}

void LibOpt::DefaultTags() {}

void LibOpt::Copy(const Cell& other) {
  if (&other == this) return;
  HCell::Copy(other);
  const LibOpt* from = dynamic_cast<const LibOpt*>(&other);
  // When other is of another class, the base copy is all that happens and the cache stays as it
  // was.
  if (!from) return;
  const LibOpt& o = *from;
  dirI = o.dirI;
  fileI = o.fileI;
  typeDirLink = o.typeDirLink;
  dirLink = o.dirLink;
  fileLink = o.fileLink;
}

void LibOpt::Reset() {
  dirI = fileI = -1;
  typeDirLink = SSlave<LibDir>();
  dirLink = SSlave<LibDir>();
  fileLink = SSlave<LibFile>();
}

e_LibType LibOpt::LType() const { return e_LibType(static_cast<ec_LibType*>(TagAt(TAG_LTYPE)->value.object)->value); }
const Path<char>& LibOpt::Dir() const { return static_cast<PathCell*>(TagAt(TAG_DIR)->value.object)->value; }
const Path<char>& LibOpt::File() const { return static_cast<PathCell*>(TagAt(TAG_FILE)->value.object)->value; }
ec_LibType& LibOpt::LTypeM() { return *static_cast<ec_LibType*>(TagAt(TAG_LTYPE)->value.object); }
Path<char>& LibOpt::DirM() { return static_cast<PathCell*>(TagAt(TAG_DIR)->value.object)->value; }
Path<char>& LibOpt::FileM() { return static_cast<PathCell*>(TagAt(TAG_FILE)->value.object)->value; }

// The count includes the terminator: "ab" passes with count 3, while a lone terminator with count
// 1 fails on its first character.
bool LibOpt::IsNameText(const DynamicString<char>& s) {
  return s.str.count > 0 && s.str.items[0] != 0 && s.str.items[s.str.count - 1] == 0;
}

bool LibOpt::IsDir() const { return LType() != -1 && IsNameText(Dir()); }
bool LibOpt::IsFile() const { return IsDir() && IsNameText(File()); }

// ---------------------------------------------------------------- LibOptContCell

namespace {

void CloneList(Container<LibOpt>& to, const Container<LibOpt>& from) {
  // Without this test, copying a list onto itself would empty it in Reset before the copy.
  if (&to == &from) return;
  to.Reset();
  to.items = CopyContToCont(to.items, to.count, to.capacity, from.items, from.count);
}

}  // namespace

LibOptContCell::~LibOptContCell() {}
KELBO_CELL_KEYS_DEF(LibOptContCell, ClassContCell)

void LibOptContCell::Copy(const Cell& other) { CloneList(value, static_cast<const LibOptContCell&>(other).value); }

SSlave<Cell> LibOptContCell::Processing(const Cell& message) {
  // The class test makes the cast in Copy valid; other messages are ignored, and the reply is
  // empty either way.
  if (IsKindOfKey(message.CellSKey(), SKEY)) Copy(message);
  return SSlave<Cell>();
}

void LibOptContCell::Ini(const Container<LibOpt>& v) { CloneList(value, v); }

bool LibOptContCell::operator==(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const Container<LibOpt>& o = static_cast<const LibOptContCell&>(other).value;
  if (o.count != value.count) return false;
  for (int i = 0; i < value.count; ++i) {
    const LibOpt* a = value.items[i];
    const LibOpt* b = o.items[i];
    // Two null entries are equal, a null and a reference differ, and only two references are
    // compared by value.
    if (!a || !b ? a != b : !a->operator==(static_cast<const Cell&>(*b))) return false;
  }
  return true;
}

bool LibOptContCell::Export(MemBlockWriter& w) const { return ContExport(value, w); }
bool LibOptContCell::Import(MemBlockReader& r, double version) {
  return ContImport<Container<LibOpt>, LibOpt>(value, r, version);
}

int LibOptContCell::Count() const { return value.count; }

const char* LibOptContCell::Name(int i) const {
  if (i < 0 || i >= value.count || !value.items[i]) return "";
  return value.items[i]->File().Text();
}
