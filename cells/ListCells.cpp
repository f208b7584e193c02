/*
 * Gives the list value cells their copying, comparison, message handling and serialisation. One
 * macro writes the common parts and takes the copy function as a parameter: CopyArray for plain
 * records, CopyList for separately owned items. Import and Export go to the array itself or to the
 * ContImport and ContExport templates. A message replaces a cell's list only when it is of the
 * cell's own kind.
 */
#include "cells/ListCells.h"

#include "foundation/containers/ContEqual.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

namespace {

template <class T>
void CopyList(Container<T>& to, const Container<T>& from) {
  // Copying a list onto itself must stop here, since Reset would empty the source before it is
  // read.
  if (&to == &from) return;
  to.Reset();
  to.items = CopyContToCont(to.items, to.count, to.capacity, from.items, from.count);
}

// A preset file entry answers the node's class key, so the class table cannot clone it.
void CopyList(Container<PFile>& to, const Container<PFile>& from) {
  // For a Container<PFile> this non-template overload is preferred to the template, so the macro
  // can name CopyList for every container cell.
  if (&to == &from) return;
  to.Reset();
  if (!to.ReAllocMem(from.count)) return;
  for (int i = 0; i < from.count; ++i) {
    const PFile* p = from.items[i];
    // A null entry is passed on as null, not skipped, so that later entries keep their index.
    PFile* c = p ? new PFile(p->directory.Text(), p->name.Text(), p->type) : nullptr;
    to.AddOwned(c, 1);
  }
}

template <class T>
void CopyArray(DynamicArray<T>& to, const DynamicArray<T>& from) {
  if (&to == &from) return;
  // Only the count is cleared; the buffer and its capacity go to the append, which starts again at
  // index 0. If both arguments were the same array this would lose the records, hence the test
  // above.
  to.count = 0;
  AddArrayToArray(to.items, to.count, to.capacity, from.items, from.count);
}

}  // namespace

// The parts every list cell shares: message, copy and Ini by the copy rule of its kind.
#define KELBO_LIST_CELL_COMMON(Class, Base, Type, CopyFn)                                     \
  Class::~Class() {}                                                                         \
  KELBO_CELL_KEYS_DEF(Class, Base)                                                           \
  void Class::Copy(const Cell& other) { CopyFn(value, static_cast<const Class&>(other).value); } \
  SSlave<Cell> Class::Processing(const Cell& message) {                                      \
    if (IsKindOfKey(message.CellSKey(), Class::SKEY)) Copy(message);                         \
    return SSlave<Cell>();                                                                   \
  }                                                                                          \
  void Class::Ini(const Type& v) { CopyFn(value, v); }

// ---------------------------------------------------------------- arrays

using V3DArray = VectorArray<Vec3<double>, double>;
// The alias V3DArray is needed because the comma between the template's arguments would split it
// into two macro arguments. In the generated code Copy casts without a test, so its caller must
// pass a cell of this class; Processing checks the kind first, ignores other messages and returns
// an empty slave either way.
KELBO_LIST_CELL_COMMON(DAV3DCell, Cell, V3DArray, CopyArray)
bool DAV3DCell::operator==(const Cell& other) const {
  // The key test must come first: the cast is valid only once the classes match.
  return CellSKey() == other.CellSKey() && IsEqualArray(value, static_cast<const DAV3DCell&>(other).value);
}
bool DAV3DCell::Export(MemBlockWriter& w) const { return value.Export(w); }
bool DAV3DCell::Import(MemBlockReader& r, double version) { return value.Import(r, version); }

KELBO_LIST_CELL_COMMON(EtpsCell, Cell, DynamicArray<EdgTopo>, CopyArray)
bool EtpsCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() && IsEqualArray(value, static_cast<const EtpsCell&>(other).value);
}
bool EtpsCell::Export(MemBlockWriter& w) const { return value.Export(w); }
bool EtpsCell::Import(MemBlockReader& r, double version) { return value.Import(r, version); }

// ---------------------------------------------------------------- named lists

ClassContCell::~ClassContCell() {}
unsigned long long ClassContCell::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long ClassContCell::CellSKey() const { return SKEY; }
const char* ClassContCell::CellName() const { return "ClassContCell"; }
// Count and Name are pure virtual, so there is no object this factory could make.
Cell* ClassContCell::Create() { return nullptr; }
unsigned long long ClassContCell::BaseCellSKeyStat() { return Cell::SKEY; }

KELBO_LIST_CELL_COMMON(StringContCell, ClassContCell, Container<DynamicString<char> >, CopyList)
bool StringContCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() &&
         IsEqualCont(value, static_cast<const StringContCell&>(other).value,
                    // By contents: an empty string read back has no terminator, yet is the same text.
                    [](const DynamicString<char>& a, const DynamicString<char>& b) { return a.Cmp(b) == 0; });
}
bool StringContCell::Export(MemBlockWriter& w) const { return ContExport(value, w); }
bool StringContCell::Import(MemBlockReader& r, double version) {
  return ContImport<Container<DynamicString<char> >, DynamicString<char> >(value, r, version);
}
int StringContCell::Count() const { return value.count; }
const char* StringContCell::Name(int i) const {
  // The range test guards the access to items, the null test the call of Text. As && binds tighter
  // than ?:, all the conditions together decide between the text and "".
  return i >= 0 && i < value.count && value.items[i] ? value.items[i]->Text() : "";
}

KELBO_LIST_CELL_COMMON(MaterialsCell, ClassContCell, Container<CMaterial>, CopyList)
bool MaterialsCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() &&
         IsEqualCont(value, static_cast<const MaterialsCell&>(other).value,
                    [](const CMaterial& a, const CMaterial& b) { return a.IsEqual(b); });
}
bool MaterialsCell::Export(MemBlockWriter& w) const { return ContExport(value, w); }
bool MaterialsCell::Import(MemBlockReader& r, double version) {
  return ContImport<Container<CMaterial>, CMaterial>(value, r, version);
}
int MaterialsCell::Count() const { return value.count; }
const char* MaterialsCell::Name(int i) const {
  return i >= 0 && i < value.count && value.items[i] ? value.items[i]->value.Text() : "";
}

// ---------------------------------------------------------------- lists of cells

#define KELBO_CONT_CELL_DEF(Class, Item)                                                          \
  KELBO_LIST_CELL_COMMON(Class, Cell, Container<Item>, CopyList)                                  \
  bool Class::operator==(const Cell& other) const {                                               \
    return CellSKey() == other.CellSKey() &&                                                      \
           IsEqualCont(value, static_cast<const Class&>(other).value,                              \
                      [](const Item& a, const Item& b) { return a == static_cast<const Cell&>(b); }); \
  }                                                                                               \
  bool Class::Export(MemBlockWriter& w) const { return ContExport(value, w); }                    \
  bool Class::Import(MemBlockReader& r, double version) { return ContImport<Container<Item>, Item>(value, r, version); }

// Casting b to Cell in the item comparison selects the operator== that takes a Cell. PFileContCell
// gets its copying from the PFile overload of CopyList, the other cells here from the template.
KELBO_CONT_CELL_DEF(ContVec2DCell, Vec2DCell)
KELBO_CONT_CELL_DEF(ContVec2FCell, Vec2FCell)
KELBO_CONT_CELL_DEF(ContVec3DCell, Vec3DCell)
KELBO_CONT_CELL_DEF(ContVec4DCell, Vec4DCell)
KELBO_CONT_CELL_DEF(PFileContCell, PFile)

