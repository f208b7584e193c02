#include "cells/TagRows.h"

#include <cstring>

#include "cells/EnumICell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"

namespace {

// Gives a value cell the row's value; false when the cell is not of the row's kind.
bool SetValue(Cell& c, const s_TagRow& row) {
  const unsigned long long key = c.CellSKey();
  switch (row.kind) {
    case ROW_INT:
      if (!IsKindOfKey(key, IntCell::SKEY)) return false;
      static_cast<IntCell&>(c).Ini(int(row.value));
      return true;
    case ROW_BOOL:
      if (!IsKindOfKey(key, BoolCell::SKEY)) return false;
      static_cast<BoolCell&>(c).Ini(row.value != 0);
      return true;
    case ROW_DBL:
      if (!IsKindOfKey(key, DblCell::SKEY)) return false;
      static_cast<DblCell&>(c).Ini(row.value);
      return true;
    case ROW_ENUM:
      if (!IsKindOfKey(key, EnumICell::SKEY)) return false;
      *static_cast<EnumICell&>(c).IntMP() = int(row.value);
      return true;
    case ROW_NODE_FIRST: {
      if (!IsKindOfKey(key, HCell::SKEY)) return false;
      Tag* t = static_cast<HCell&>(c).TagAt(0);
      Cell* v = t ? t->value.object : nullptr;
      if (v && IsKindOfKey(v->CellSKey(), DblCell::SKEY)) {
        static_cast<DblCell*>(v)->Ini(row.value);
        return true;
      }
      int* first = t ? t->IntM() : nullptr;
      if (first) *first = int(row.value);
      return first != nullptr;
    }
    default:
      return false;
  }
}

}  // namespace

void AllocTagRows(HCell& node, const s_TagRow* rows, int n) {
  // One slot array for the whole list rather than one growth per tag; only a reservation, as
  // each add grows on its own.
  (void)node.tags.ReAllocMem(n);
  for (int i = node.tags.count; i < n; ++i) {
    Cell* c = rows[i].create();
    if (!c) continue;
    SetValue(*c, rows[i]);
    Tag* t = node.AddTag(rows[i].name, c);
    if (rows[i].opt) t->SetOptFlagRecur();
  }
}

void DefaultTagRow(HCell& node, const s_TagRow* rows, int i) {
  Tag* t = node.TagAt(i);
  Cell* c = t ? t->value.object : nullptr;
  if (!c) return;
  const s_TagRow& row = rows[i];
  if (row.kind == ROW_TEXT) return;
  if (row.kind == ROW_NODE || row.kind == ROW_NODE_FIRST) {
    if (IsKindOfKey(c->CellSKey(), HCell::SKEY)) static_cast<HCell*>(c)->DefaultTags();
    if (row.kind == ROW_NODE) return;
  }
  if (SetValue(*c, row)) t->Dirty();
}

void DefaultTagRows(HCell& node, const s_TagRow* rows, int n) {
  for (int i = n - 1; i >= 0; --i) DefaultTagRow(node, rows, i);
}

int FindTagRow(const s_TagRow* rows, int n, const char* name) {
  if (!name) return -1;
  for (int i = n - 1; i >= 0; --i)
    if (std::strcmp(rows[i].name, name) == 0) return i;
  return -1;
}
