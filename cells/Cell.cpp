/*
 * Supplies the neutral defaults that cell classes inherit, and the one table through which cells
 * are made and classified by key. Start-up gives the table its slots, then the row lists enter
 * their classes. CreateByKey, Clone and IsKindOfKey all look classes up there, so they find
 * nothing before registration or after shut-down. Import and Export here succeed without touching
 * the stream and Copy does nothing, so a class with a payload has to override them.
 */
#include "cells/Cell.h"

#include <new>

#include "cells/CellRow.h"

CellTable Cell::s_cell_table;

Cell::~Cell() {}

void Cell::Copy(const Cell&) {}
void Cell::CopyValue(const Cell& other) { Copy(other); }
void Cell::Dirty() {}
void Cell::DirtyRecur() {}
void Cell::Refresh() {}
SSlave<Cell> Cell::Processing(const Cell&) { return SSlave<Cell>(); }
unsigned long long Cell::BaseCellSKey() const { return 0; }
unsigned long long Cell::CellSKey() const { return SKEY; }
const char* Cell::CellName() const { return "Cell"; }
bool Cell::IsDirty() const { return false; }
bool Cell::IsThisSM() const { return false; }
bool Cell::IsPopupCell() const { return false; }
bool Cell::operator==(const Cell& other) const { return CellSKey() == other.CellSKey(); }
bool Cell::Import(MemBlockReader&, double) { return true; }
bool Cell::Export(MemBlockWriter&) const { return true; }
SMaster<Cell>* Cell::ThisSM() { return nullptr; }
SSlave<Cell>* Cell::ThisSL() { return nullptr; }
const SMaster<Cell>* Cell::ThisSMC() const { return nullptr; }
const SSlave<Cell>* Cell::ThisSLC() const { return nullptr; }
void Cell::PopupIniName(DynamicString<char>&) const {}
const PresetPopupCellManager* Cell::PopupManager() const { return nullptr; }
PresetPopupCellManager* Cell::PopupManagerM() { return nullptr; }

Cell* Cell::Create() { return new Cell(); }
unsigned long long Cell::BaseCellSKeyStat() { return 0; }

const s_CellDesc* Cell::FindCellDesc(unsigned long long key) {
  auto* e = s_cell_table.FindP(HashKeySimple<unsigned long long, unsigned long long>(key));
  return e ? &e->second : nullptr;
}

Cell* Cell::CreateByKey(unsigned long long key) {
  const s_CellDesc* d = FindCellDesc(key);
  return d && d->Create ? d->Create() : nullptr;
}

// The virtual CellSKey picks the class and the virtual Copy then fills the new cell, so whatever
// Copy leaves out stays at the factory's values.
Cell* Cell::Clone() const {
  Cell* c = CreateByKey(CellSKey());
  if (c) c->Copy(*this);
  return c;
}

bool Cell::RegisterCell(unsigned long long key, Cell* (*create)(), unsigned long long (*baseKey)()) {
  auto* e = new (std::nothrow) Pair<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc>{
      HashKeySimple<unsigned long long, unsigned long long>(key), s_CellDesc{create, baseKey}};
  if (!e) return false;
  if (s_cell_table.Move(e, 1)) return true;
  // The table did not take the entry, so it still belongs to this function.
  delete e;
  return false;
}

bool IsKindOfKey(unsigned long long key, unsigned long long ancestor) {
  // A parent chain longer than the table would be a cycle among wrongly registered keys.
  for (int steps = 0; key != 0 && steps <= Cell::s_cell_table.count; ++steps) {
    // The lookup comes before the comparison, so an unregistered key is not even a kind of itself.
    // DragDropGateKey asked for GateKey does not match at first, moves to its parent's key and
    // matches on the second lookup.
    const s_CellDesc* d = Cell::FindCellDesc(key);
    if (!d) return false;
    if (key == ancestor) return true;
    if (!d->BaseCellSKeyStat) return false;
    key = d->BaseCellSKeyStat();
  }
  return false;
}

void StartupCellTables() {
  Cell::s_cell_table.Reset();
  Cell::s_cell_table.ResizeAndRehash(64);
}

void RegisterCellRows(CellRowList rows) {
  for (const s_CellRow& row : rows) Cell::RegisterCell(row.key, row.create, row.baseKey);
}

void ShutdownCellTables() { Cell::s_cell_table.Reset(); }
