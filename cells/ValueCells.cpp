/*
 * Stores and compares the single-value cells: numbers, a flag, an identifier and texts. A number's
 * payload is the raw bytes of its value member, so Import has to read the same width Export wrote,
 * while texts use the stream form of their own string type. The message handlers written out here
 * check the key before they cast and ignore other classes. Copy casts without a check, so its
 * caller must pass a cell of the same kind.
 */
#include "cells/ValueCells.h"

#include "foundation/stream/MemBlock.h"

// Plain values: the payload is the value's own bytes.
#define KELBO_PLAIN_VALUE_CELL(Class, Type)                                                            \
  KELBO_VALUE_CELL_KEYS_DEF(Class, Cell)                                                               \
  KELBO_VALUE_CELL_TAKE_DEF(Class, Type)                                                               \
  KELBO_VALUE_CELL_EQ_DEF(Class)                                                                       \
  bool Class::Export(MemBlockWriter& writer) const { return writer.WriteNextRaw(&value, sizeof(Type)); }

// Export sizes the payload by int and Import by int32_t, so the two widths must agree: four bytes
// each where int has 32 bits.
KELBO_PLAIN_VALUE_CELL(IntCell, int)
bool IntCell::Import(MemBlockReader& reader, double) { return reader.ReadNextRaw(&value, sizeof(int32_t)); }

KELBO_PLAIN_VALUE_CELL(FloatCell, float)
bool FloatCell::Import(MemBlockReader& reader, double) { return reader.ReadNextRaw(&value, sizeof(float)); }

KELBO_PLAIN_VALUE_CELL(DblCell, double)
bool DblCell::Import(MemBlockReader& reader, double) { return reader.ReadNextRaw(&value, sizeof(double)); }

KELBO_PLAIN_VALUE_CELL(U64Cell, unsigned long long)
bool U64Cell::Import(MemBlockReader& reader, double) { return reader.ReadNextRaw(&value, sizeof(value)); }
// Only the key is new. Ini, Export and Import come from U64Cell, so the payload is the same eight
// bytes and just the class key tells a serial from a plain number.
KELBO_VALUE_CELL_KEYS_DEF(SerialCell, U64Cell)

// One byte, 0 or 1; any other stored byte reads as true.
KELBO_VALUE_CELL_KEYS_DEF(BoolCell, Cell)
KELBO_VALUE_CELL_TAKE_DEF(BoolCell, bool)
KELBO_VALUE_CELL_EQ_DEF(BoolCell)
bool BoolCell::Export(MemBlockWriter& writer) const {
  // Goes through an unsigned char because the language does not fix the size of bool.
  unsigned char b = value ? 1 : 0;
  return writer.WriteNext(b);
}
bool BoolCell::Import(MemBlockReader& reader, double) {
  // Reads into a local, so a failed read leaves value as it was. A stored 2 becomes true through
  // the comparison; copied raw into a bool it would be undefined behaviour.
  unsigned char b = 0;
  if (!reader.ReadNext(b)) return false;
  value = b != 0;
  return true;
}

KELBO_VALUE_CELL_KEYS_DEF(DistCell, DblCell)
bool DistCell::Import(MemBlockReader& reader, double version) { return DblCell::Import(reader, version); }
// Forwards to the base, so a distance has the same payload as a DblCell.
bool DistCell::Export(MemBlockWriter& writer) const { return DblCell::Export(writer); }
void DistCell::Ini(double v) { DblCell::Ini(v); }

KELBO_VALUE_CELL_KEYS_DEF(AngleCell, DblCell)

KELBO_VALUE_CELL_KEYS_DEF(IdxCell, Cell)
void IdxCell::Copy(const Cell& other) { value.value = static_cast<const IdxCell&>(other).value.value; }
SSlave<Cell> IdxCell::Processing(const Cell& message) {
  if (IsKindOfKey(message.CellSKey(), IdxCell::SKEY)) value.value = static_cast<const IdxCell&>(message).value.value;
  return SSlave<Cell>();
}
// The key test comes first because it makes the cast valid; && skips the cast when the classes
// differ.
bool IdxCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() && value.value == static_cast<const IdxCell&>(other).value.value;
}
bool IdxCell::Export(MemBlockWriter& writer) const { return writer.WriteNext(value.value); }
bool IdxCell::Import(MemBlockReader& reader, double) { return reader.ReadNext(value.value); }
void IdxCell::Ini(const Index& v) { value.value = v.value; }

KELBO_VALUE_CELL_KEYS_DEF(StringCell, Cell)
void StringCell::Copy(const Cell& other) { value.SetString(static_cast<const StringCell&>(other).value); }
SSlave<Cell> StringCell::Processing(const Cell& message) {
  if (IsKindOfKey(message.CellSKey(), StringCell::SKEY)) value.SetString(static_cast<const StringCell&>(message).value);
  return SSlave<Cell>();
}
bool StringCell::operator==(const Cell& other) const {
  // This overload needs equal class keys, the StringCell one below only equal texts. The static
  // type of the argument picks between them, so the same two cells can compare differently through
  // a Cell reference.
  return CellSKey() == other.CellSKey() && value.IsEqual(static_cast<const StringCell&>(other).value);
}
bool StringCell::Export(MemBlockWriter& writer) const { return value.Export(writer); }
bool StringCell::Import(MemBlockReader& reader, double version) { return value.Import(reader, version); }
void StringCell::Ini(const DynamicString<char>& v) { value.SetString(v); }
void StringCell::Reset() { value.Reset(); }
// Takes the text alone; the Cell part of the target is left untouched.
StringCell& StringCell::operator=(const StringCell& other) {
  value.SetString(other.value);
  return *this;
}
bool StringCell::operator==(const StringCell& other) const { return value.IsEqual(other.value); }

KELBO_VALUE_CELL_KEYS_DEF(PathCell, Cell)
void PathCell::Copy(const Cell& other) { value.SetString(static_cast<const PathCell&>(other).value); }
SSlave<Cell> PathCell::Processing(const Cell& message) {
  // A StringCell is not registered as a kind of PathCell, so its text is not taken here.
  if (IsKindOfKey(message.CellSKey(), PathCell::SKEY)) value.SetString(static_cast<const PathCell&>(message).value);
  return SSlave<Cell>();
}
bool PathCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() && value.IsEqual(static_cast<const PathCell&>(other).value);
}
bool PathCell::Export(MemBlockWriter& writer) const { return value.Export(writer); }
bool PathCell::Import(MemBlockReader& reader, double version) { return value.Import(reader, version); }
void PathCell::Ini(const Path<char>& v) { value.SetString(v); }
