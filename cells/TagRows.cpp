#include "cells/TagRows.h"

#include <cstring>

#include "cells/EnumICell.h"
#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"

namespace {

// The cell as a T: by the class table, or, for a cell made before its classes were registered
// (a tool built as a member of its owner), by its C++ class.
template <class T>
T* RowCellAs(Cell& c) {
  if (IsKindOfKey(c.CellSKey(), T::SKEY)) return static_cast<T*>(&c);
  return dynamic_cast<T*>(&c);
}

// Gives a value cell the row's value; false when the cell is not of the row's kind.
bool SetValue(Cell& c, const s_TagRow& row) {
  switch (row.kind) {
    case ROW_INT:
      if (auto* v = RowCellAs<IntCell>(c)) {
        v->Ini(int(row.value));
        return true;
      }
      return false;
    case ROW_BOOL:
      if (auto* v = RowCellAs<BoolCell>(c)) {
        v->Ini(row.value != 0);
        return true;
      }
      return false;
    case ROW_DBL:
      if (auto* v = RowCellAs<DblCell>(c)) {
        v->Ini(row.value);
        return true;
      }
      return false;
    case ROW_ENUM:
      if (auto* v = RowCellAs<EnumICell>(c)) {
        *v->IntMP() = int(row.value);
        return true;
      }
      return false;
    case ROW_NODE_FIRST:
    case ROW_NODE_TYPED: {
      HCell* node = RowCellAs<HCell>(c);
      Tag* t = node ? node->TagAt(0) : nullptr;
      Cell* v = t ? t->value.object : nullptr;
      if (DblCell* d = v ? RowCellAs<DblCell>(*v) : nullptr) {
        d->Ini(row.value);
        return true;
      }
      EnumICell* e = v ? RowCellAs<EnumICell>(*v) : nullptr;
      int* first = e ? e->IntMP() : t ? t->IntM() : nullptr;
      if (first) *first = int(row.value);
      return first != nullptr;
    }
    default:
      return false;
  }
}

}  // namespace

namespace {

// Rows rows[0 .. n - 1] as tags first .. first + n - 1.
void AllocRows(HCell& node, const s_TagRow* rows, int first, int n) {
  if (node.tags.count < first) return;
  // One slot array for the whole list rather than one growth per tag; only a reservation, as
  // each add grows on its own.
  (void)node.tags.ReAllocMem(first + n);
  for (int i = node.tags.count - first; i < n; ++i) {
    if (rows[i].kind == ROW_EXTAG) {
      AddExTag(node, rows[i].name);
      continue;
    }
    Cell* c = rows[i].create();
    if (!c) continue;
    SetValue(*c, rows[i]);
    Tag* t = node.AddTag(rows[i].name, c);
    if (rows[i].opt) t->SetOptFlagRecur();
  }
}

void DefaultRow(HCell& node, const s_TagRow& row, int tag) {
  Tag* t = node.TagAt(tag);
  Cell* c = t ? t->value.object : nullptr;
  if (!c) return;
  if (row.kind == ROW_TEXT || row.kind == ROW_KEEP) return;
  if (row.kind == ROW_NODE_TYPED) {
    SetValue(*c, row);
    if (HCell* node = RowCellAs<HCell>(*c)) node->DefaultTags();
    return;
  }
  if (row.kind == ROW_NODE || row.kind == ROW_NODE_FIRST) {
    if (IsKindOfKey(c->CellSKey(), HCell::SKEY)) static_cast<HCell*>(c)->DefaultTags();
    if (row.kind == ROW_NODE) return;
  }
  if (SetValue(*c, row)) t->Dirty();
}

int FindRow(const s_TagRow* rows, int n, const char* name) {
  if (!name) return -1;
  for (int i = n - 1; i >= 0; --i)
    if (std::strcmp(rows[i].name, name) == 0) return i;
  return -1;
}

}  // namespace

void AllocTagRows(HCell& node, const s_TagRow* rows, int n) { AllocRows(node, rows, 0, n); }

void DefaultTagRow(HCell& node, const s_TagRow* rows, int i) { DefaultRow(node, rows[i], i); }

void DefaultTagRows(HCell& node, const s_TagRow* rows, int n) {
  for (int i = n - 1; i >= 0; --i) DefaultRow(node, rows[i], i);
}

int FindTagRow(const s_TagRow* rows, int n, const char* name) { return FindRow(rows, n, name); }

void AllocTagRows(HCell& node, const s_TagRows& own) { AllocRows(node, own.rows, own.first, own.count); }

void DefaultTagRows(HCell& node, const s_TagRows& own) {
  for (int i = own.count - 1; i >= 0; --i) DefaultRow(node, own.rows[i], own.first + i);
}

void DefaultTagRow(HCell& node, const s_TagRows& own, int tag) {
  if (tag >= own.first && tag < own.first + own.count) DefaultRow(node, own.rows[tag - own.first], tag);
}

int FindTagRow(const s_TagRows& own, const char* name) {
  const int i = FindRow(own.rows, own.count, name);
  return i >= 0 ? own.first + i : -1;
}
