/*
 * Keeps one length in a tag of a node and writes it as the popup's name in the units chosen in the
 * global options. The constructor makes the tag, DefaultTags sets it back to zero, and
 * PopupIniName reads it. Both check the class of the tag's value before casting, so a missing or
 * foreign value is passed over. The popup variant adds only its keys and access to its preset
 * manager.
 */
#include "cells/DistSize1D.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "math/Units.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

DistSize1D::DistSize1D() { AllocTags(); }
DistSize1D::~DistSize1D() {}
KELBO_CELL_KEYS_DEF(DistSize1D, HCell)

void DistSize1D::AllocTags() {
  // Existing tags are kept, so a repeated call adds no second length and does not reset the first.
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
  if (t && t->value.object && IsKindOfKey(t->value.object->CellSKey(), DblCell::SKEY))
    dist = static_cast<DblCell*>(t->value.object)->value;
  ec_DistUnits unit;
  int digits = -1;
  // Without options the length is written automatically in metric units.
  unit.value = DIST_UNITS_AUTO_METRIC;
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* ut = g ? g->TagAt(GlobalOpt::TAG_UNITS) : nullptr;
  // The tag indices below belong to UnitsData, so its exact key is required; with another class
  // the metric default and -1 digits go to Printf.
  if (ut && ut->value.object && ut->value.object->CellSKey() == UnitsData::SKEY) {
    HCell* units = static_cast<HCell*>(ut->value.object);
    if (Tag* s = units->TagAt(UnitsData::TAG_SYSTEM)) unit.value = s->Int();
    if (Tag* d = units->TagAt(UnitsData::TAG_DIGITS)) digits = d->Int();
  }
  Units::Printf<1>(name, dist, unit, digits);
}

PopupDistSize1D::~PopupDistSize1D() {}
KELBO_CELL_KEYS_DEF(PopupDistSize1D, DistSize1D)
bool PopupDistSize1D::IsPopupCell() const { return true; }
const PresetPopupCellManager* PopupDistSize1D::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupDistSize1D::PopupManagerM() { return &popup; }

