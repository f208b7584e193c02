/*
 * Builds a node around one length child, resets it and prints the length as the node's popup name;
 * the popup variant adds only the preset manager bound to it. Child values are checked for null
 * and by class key before each cast.
 */
#include "options/DistSize1D.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "math/Units.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

DistSize1D::DistSize1D() { AllocTags(); }
DistSize1D::~DistSize1D() {}
KELBO_CELL_KEYS_DEF(DistSize1D, HCell)

void DistSize1D::AllocTags() {
  // A node that already has a tag is left alone, so a repeated call adds no second length.
  if (tags.count) return;
  DistCell* d = new DistCell();
  d->Ini(0);
  AddTag("Dist", d);
}

void DistSize1D::DefaultTags() {
  Tag* t = TagAt(TAG_DIST);
  if (!t || !t->value.object) return;
  if (IsKindOfKey(t->value.object->CellSKey(), DblCell::SKEY)) static_cast<DblCell*>(t->value.object)->Ini(0);
  t->Dirty();
  if (IsKindOfKey(t->value.object->CellSKey(), HCell::SKEY)) static_cast<HCell*>(t->value.object)->DefaultTags();
}

void DistSize1D::PopupIniName(DynamicString<char>& name) const {
  double dist = 0;
  Tag* t = TagAt(TAG_DIST);
  // Without a readable length the name is that of 0.
  if (t && t->value.object && IsKindOfKey(t->value.object->CellSKey(), DblCell::SKEY))
    dist = static_cast<DblCell*>(t->value.object)->value;
  GlobalOpt::PrintfDist(name, dist);
}

PopupDistSize1D::~PopupDistSize1D() {}
KELBO_CELL_KEYS_DEF(PopupDistSize1D, DistSize1D)
bool PopupDistSize1D::IsPopupCell() const { return true; }
const PresetPopupCellManager* PopupDistSize1D::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupDistSize1D::PopupManagerM() { return &popup; }

