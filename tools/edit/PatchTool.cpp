/*
 * Sends accepted picks to one patch zone and answers from the linked options what can be picked
 * and drawn. The options are looked up through the "Opt" tag at each question and not cached, so a
 * change there counts at once. While the link leads to no patch options, On reads every option as
 * off.
 */
#include "tools/edit/PatchTool.h"

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "nurbs/Nurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "tools/edit/PatchZone.h"

PatchTool::PatchTool(Nurbs<double>& n, Tag& opt) : EditTool(n) {
  // The tag slots must exist before SetOpt, which quietly does nothing without the "Opt" slot.
  AllocTags();
  Reset();
  SetOpt(opt);
}

PatchTool::~PatchTool() {}
unsigned long long PatchTool::BaseCellSKeyStat() { return EditTool::SKEY; }
unsigned long long PatchTool::BaseCellSKey() const { return EditTool::SKEY; }
unsigned long long PatchTool::CellSKey() const { return SKEY; }
const char* PatchTool::CellName() const { return "PatchTool"; }

void PatchTool::AllocTags() {
  EditTool::AllocTags();
  // Added only when the count is exactly 1, so "Opt" lands at index TAG_OPT; with a count of 2
  // nothing is added again.
  if (tags.count == TAG_OPT) AddExTag(*this, "Opt");
}

void PatchTool::DefaultTags() { FixDefault(); }

void PatchTool::SetOpt(Tag& opt) {
  if (tags.count > TAG_OPT && tags.items[TAG_OPT] && tags.items[TAG_OPT]->IsExTag())
    static_cast<ExTag*>(tags.items[TAG_OPT])->Relink(opt);
}

const PatchOpt* PatchTool::Options() const {
  if (tags.count <= TAG_OPT || !tags.items[TAG_OPT] || !tags.items[TAG_OPT]->IsExTag()) return nullptr;
  const Tag* t = static_cast<const ExTag*>(tags.items[TAG_OPT])->target.Obj();
  const Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == PatchOpt::SKEY ? static_cast<const PatchOpt*>(c) : nullptr;
}

bool PatchTool::On(int tag) const {
  const PatchOpt* o = Options();
  const Tag* t = o ? o->TagAt(tag) : nullptr;
  return t && t->Int() != 0;
}

PatchZone* PatchTool::OnlyZone() const {
  PatchZone* only = nullptr;
  for (int i = 0; i < zones.count; ++i) {
    Zone* z = zones.items[i];
    if (!z) continue;
    // A second zone, or a zone of another class, makes the answer null; empty slots don't count.
    if (only || z->CellSKey() != PatchZone::SKEY) return nullptr;
    only = static_cast<PatchZone*>(z);
  }
  return only;
}

f_SnapMask PatchTool::PickMask() const {
  // The bits add up: both kinds on give 0x4410, both off give an empty mask.
  f_SnapMask m = 0;
  if (On(PatchOpt::TAG_CUR_SEG)) m |= 0x10;
  if (On(PatchOpt::TAG_SURF_EDG)) m |= 0x4400;
  return m;
}

f_DrawZoneFlag PatchTool::DrawZoneFlag() const {
  // PatchZone::Draw tests these same bits, 1 for the index labels and 2 for the direction arrows.
  return (On(PatchOpt::TAG_SHOW_INDEX) ? 1 : 0) | (On(PatchOpt::TAG_SHOW_ORIENT) ? 2 : 0);
}

int PatchTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  if (On(PatchOpt::TAG_OPEN_EDG) && nurbs) {
    const Nurbs<double>& n = *nurbs;
    const int item = pick.ItemI();
    const Element<double>* e = item >= 0 && item < n.elems.count ? n.elems.items[item] : nullptr;
    const int type = e ? e->Type() : -1;
    // Only element types 2 to 7 must have an open edge; a pick on another type passes untested.
    if (type >= 2 && type <= 7 && !n.IsOpenEdg(item, pick.Ih(), pick.EdgI())) return -1;
  }
  for (int i = 0; i < zones.count; ++i)
    if (zones.items[i]) return zones.items[i]->AddPick(pick) >= 0 ? i : -1;
  // The zone stays even when it refused its first pick.
  zones.AddOwned(new PatchZone(*this, pick), step);
  return zones.count - 1;
}
