/*
 * Backs the option cells in two patterns. The enumeration cells wrap one int, streamed as four raw
 * bytes and exposed by value, reference or pointer. The settings cells keep their values in tags:
 * the constructor allocates them from a constant row table, which also supplies the defaults and
 * the name lookup. Values are fetched by index, so row order must follow the TAG_ enumerators in
 * the header.
 */
#include "document/DocOpt.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

ec_Suggest::~ec_Suggest() {}
unsigned long long ec_Suggest::BaseCellSKey() const { return EnumICell::SKEY; }
unsigned long long ec_Suggest::CellSKey() const { return SKEY; }
const char* ec_Suggest::CellName() const { return "ec_Suggest"; }
Cell* ec_Suggest::Create() { return new ec_Suggest(-1); }
unsigned long long ec_Suggest::BaseCellSKeyStat() { return EnumICell::SKEY; }
// The cast is unchecked, so other must really be an ec_Suggest.
void ec_Suggest::Copy(const Cell& other) { value = static_cast<const ec_Suggest&>(other).value; }
// Reads back the four bytes Export writes; both sizes must change together, or whatever follows in
// the stream is read from the wrong place.
bool ec_Suggest::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }
bool ec_Suggest::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }
int ec_Suggest::Int() const { return value; }
int& ec_Suggest::IntM() { return value; }
const int* ec_Suggest::IntP() const { return &value; }
int* ec_Suggest::IntMP() { return &value; }
int ec_Suggest::Count() const { return COUNT; }

ec_BoolMode::~ec_BoolMode() {}
unsigned long long ec_BoolMode::BaseCellSKey() const { return EnumICell::SKEY; }
unsigned long long ec_BoolMode::CellSKey() const { return SKEY; }
const char* ec_BoolMode::CellName() const { return "ec_BoolMode"; }
unsigned long long ec_BoolMode::BaseCellSKeyStat() { return EnumICell::SKEY; }
Cell* ec_BoolMode::Create() { return new ec_BoolMode(-1); }
void ec_BoolMode::Copy(const Cell& other) { value = static_cast<const ec_BoolMode&>(other).value; }
bool ec_BoolMode::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }
bool ec_BoolMode::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }
int ec_BoolMode::Int() const { return value; }
int& ec_BoolMode::IntM() { return value; }
const int* ec_BoolMode::IntP() const { return &value; }
int* ec_BoolMode::IntMP() { return &value; }
int ec_BoolMode::Count() const { return COUNT; }

namespace {
// One row per TAG_ enumerator, in the same order. The number is the default: DivCount, row 10,
// starts at 1 and the other rows at 0.
const s_TagRow kDocObjDataRows[DocObjData::TAG_COUNT] = {
    {"ElemPntIPos", ROW_ENUM, &ec_OffIdPos::Create, 0, false},
    {"CursPntIPos", ROW_ENUM, &ec_OffIdPos::Create, 0, false},
    {"SurfPntIPos", ROW_ENUM, &ec_OffIdPos::Create, 0, false},
    {"ElemPol", ROW_INT, &IntCell::Create, 0, false},
    {"Curs", ROW_INT, &IntCell::Create, 0, false},
    {"Polys", ROW_INT, &IntCell::Create, 0, false},
    {"CurSegI", ROW_INT, &IntCell::Create, 0, false},
    {"SurfEdgI", ROW_ENUM, &ec_OffIdNormTan::Create, 0, false},
    {"Knots", ROW_INT, &IntCell::Create, 0, false},
    {"Iso", ROW_ENUM, &ec_OffPntDerAcc::Create, 0, false},
    {"DivCount", ROW_INT, &IntCell::Create, 1, false},
};

const s_TagRow kBoolObjOptRows[BoolObjOpt::TAG_COUNT] = {
    {"BoolMode", ROW_ENUM, &ec_BoolMode::Create, 0, false},
    {"Reduce", ROW_INT, &IntCell::Create, 1, false},
};
}  // namespace

// During construction the virtual call resolves to this class's AllocTags, so an override in a
// derived class does not run here.
DocObjData::DocObjData() { AllocTags(); }
DocObjData::~DocObjData() {}
KELBO_CELL_KEYS_DEF(DocObjData, HCell)
void DocObjData::AllocTags() { AllocTagRows(*this, kDocObjDataRows, TAG_COUNT); }
void DocObjData::DefaultTags() { DefaultTagRows(*this, kDocObjDataRows, TAG_COUNT); }
int DocObjData::StatTagFind(const char* name) { return FindTagRow(kDocObjDataRows, TAG_COUNT, name); }
// A missing tag yields 0 even where the row default differs: DivCount then reads 0, not 1.
int DocObjData::Value(int i) const {
  const Tag* t = TagAt(i);
  return t ? t->Int() : 0;
}

BoolObjOpt::BoolObjOpt() { AllocTags(); }
BoolObjOpt::~BoolObjOpt() {}
KELBO_CELL_KEYS_DEF(BoolObjOpt, HCell)
void BoolObjOpt::AllocTags() { AllocTagRows(*this, kBoolObjOptRows, TAG_COUNT); }
void BoolObjOpt::DefaultTags() { DefaultTagRows(*this, kBoolObjOptRows, TAG_COUNT); }
int BoolObjOpt::StatTagFind(const char* name) { return FindTagRow(kBoolObjOptRows, TAG_COUNT, name); }
// Reads through the EnumICell base, so the concrete enumeration class does not matter; without a
// value the mode is 0, off.
int BoolObjOpt::BoolMode() const {
  const EnumICell* v = TagValueAs<EnumICell>(*this, TAG_BOOL_MODE);
  return v ? v->Int() : 0;
}
// Without a value this is 0, whereas a defaulted Reduce tag holds 1.
int BoolObjOpt::Reduce() const {
  const IntCell* v = TagValueAs<IntCell>(*this, TAG_REDUCE);
  return v ? v->value : 0;
}
