#include "view/Ucs.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/SnapOpt.h"
#include "options/TagRows.h"

namespace {
const s_TagRow kUcsRows[] = {
    {"UcsPol", ROW_INT, &IntCell::Create, 0, false},
    {"Corner", ROW_ENUM, &ec_Corn4::Create, 0, false},
};
}  // namespace

Ucs::Ucs() { AllocTags(); }

Ucs::Ucs(const Ucs& other) : HCell(other) {
  AllocTags();
  Copy(other);
  allocated = true;
}

Ucs::~Ucs() {}

Cell* Ucs::Create() { return new Ucs(); }
unsigned long long Ucs::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long Ucs::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long Ucs::CellSKey() const { return SKEY; }
const char* Ucs::CellName() const { return "Ucs"; }

void Ucs::AllocTags() { AllocTagRows(*this, kUcsRows, 2); }

void Ucs::DefaultTags() { DefaultTagRows(*this, kUcsRows, 2); }

void Ucs::Copy(const Cell& other) {
  if (&other == this || !IsKindOfKey(other.CellSKey(), SKEY)) return;
  const Ucs& o = static_cast<const Ucs&>(other);
  for (int i = 0; i < 2; ++i) {
    Tag* mine = TagAt(i);
    Tag* theirs = o.TagAt(i);
    if (mine && theirs) mine->Copy(*theirs);
  }
  axis = o.axis;
  cs = o.cs;
  allocated = o.allocated;
}

void Ucs::CopyValue(const Cell& other) {
  if (&other == this || !IsKindOfKey(other.CellSKey(), SKEY)) return;
  const Ucs& o = static_cast<const Ucs&>(other);
  for (int i = 0; i < 2; ++i) {
    Tag* mine = TagAt(i);
    Tag* theirs = o.TagAt(i);
    if (mine && theirs) mine->CopyValue(*theirs);
  }
  Copy(other);
}

void Ucs::Alloc(const CSys<double>& c) {
  cs = c;
  axis = 6;
  allocated = true;
}
