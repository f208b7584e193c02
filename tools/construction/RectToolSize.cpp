/*
 * Keeps a rectangle's two distances and two signs as four tags, and offers the same record as a
 * popup cell. One row table drives allocation, defaults and name lookup, so its order has to match
 * the TAG_ indices through which Val and SetValDirt reach a tag. Both go through DblAt, so a
 * missing tag reads as 0 and a write to it does nothing.
 */
#include "tools/construction/RectToolSize.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "options/GlobalOpt.h"

namespace {
const s_TagRow kRectSizeRows[RectToolSize::TAG_COUNT] = {
    {"X", ROW_DBL, &DistCell::Create, 1.0, false},
    {"Y", ROW_DBL, &DistCell::Create, 1.0, false},
    {"SignX", ROW_DBL, &DblCell::Create, 1.0, false},
    {"SignY", ROW_DBL, &DblCell::Create, 1.0, false},
};

// The key test has to come before the static_cast: a missing tag, an empty value or a cell that is
// not of the DblCell kind gives null instead of a wrongly typed pointer.
DblCell* DblAt(const HCell& node, int i) {
  Tag* t = node.TagAt(i);
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(c) : nullptr;
}
}  // namespace

RectToolSize::RectToolSize() { AllocTags(); }

RectToolSize::~RectToolSize() {}
KELBO_CELL_KEYS_DEF(RectToolSize, HCell)

void RectToolSize::Dirty() {
  HCell::Dirty();
  Cell* p = parent.Obj();
  if (p && IsKindOfKey(p->CellSKey(), BTag::SKEY)) DirtyTagLinks(*static_cast<BTag*>(p));
}

void RectToolSize::AllocTags() {
  // Rows are allocated only while fewer than four tags exist, so a repeated call leaves the
  // present tags alone.
  if (tags.count < TAG_COUNT) AllocTagRows(*this, kRectSizeRows, TAG_COUNT);
}

void RectToolSize::DefaultTags() { DefaultTagRows(*this, kRectSizeRows, TAG_COUNT); }

int RectToolSize::StatTagFind(const char* name) { return FindTagRow(kRectSizeRows, TAG_COUNT, name); }

double RectToolSize::Val(int i) const {
  const DblCell* d = DblAt(*this, i);
  return d ? d->value : 0;
}

void RectToolSize::SetValDirt(int i, double v) {
  DblCell* d = DblAt(*this, i);
  if (!d) return;
  TagAt(i)->Dirty();
  d->value = v;
}

void RectToolSize::PopupIniName(DynamicString<char>& name) const {
  // The printer replaces its target: each size is printed apart and appended.
  DynamicString<char> x, y;
  GlobalOpt::PrintfDist(x, Val(TAG_X));
  GlobalOpt::PrintfDist(y, Val(TAG_Y));
  name.AddString(x, " x ", y);
}

PopupRectToolSize::~PopupRectToolSize() {}
KELBO_CELL_KEYS_DEF(PopupRectToolSize, RectToolSize)
bool PopupRectToolSize::IsPopupCell() const { return true; }
const PresetPopupCellManager* PopupRectToolSize::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupRectToolSize::PopupManagerM() { return &popup; }
