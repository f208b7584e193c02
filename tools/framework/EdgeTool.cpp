/*
 * Gathers picked edges into EdgesZone entries and lets two linked switches limit which edges
 * count. EdgeSelect keeps the switches as external tags, and EdgeTool carries one EdgeSelect in
 * its own tag slot. PickMask reads the switches before picking, while Refresh applies a later
 * change to edges already held. Both depend on AllocTags having filled the slots in index order.
 */
#include "tools/framework/EdgeTool.h"

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "view/ZoneKinds.h"

namespace {
// The switch behind external tag i of node: off only when linked to an integer holding 0.
bool IsLinkOn(const HCell& node, int i) {
  const BTag* b = i < node.tags.count ? node.tags.items[i] : nullptr;
  if (!b || !b->IsExTag()) return true;
  const Tag* t = static_cast<const ExTag*>(b)->target.Obj();
  const int* v = t ? t->IntMP() : nullptr;
  return !v || *v != 0;
}

void Link(HCell& node, int i, Tag& tag) {
  BTag* b = i < node.tags.count ? node.tags.items[i] : nullptr;
  if (b && b->IsExTag()) static_cast<ExTag*>(b)->Relink(tag);
}
}  // namespace

EdgeSelect::EdgeSelect() { AllocTags(); }
EdgeSelect::~EdgeSelect() {}
KELBO_CELL_KEYS_DEF(EdgeSelect, HCell)

void EdgeSelect::AllocTags() {
  // A tag is added only when the count equals its index, so a repeated call adds nothing and the
  // enum values stay valid as indices.
  if (tags.count == TAG_CUR_EDG) AddExTag(*this, "CurEdg");
  if (tags.count == TAG_SUR_EDG) AddExTag(*this, "SurEdg");
}

void EdgeSelect::SetCurEdg(Tag& tag) { Link(*this, TAG_CUR_EDG, tag); }
void EdgeSelect::SetSurEdg(Tag& tag) { Link(*this, TAG_SUR_EDG, tag); }
bool EdgeSelect::IsCurEdg() const { return IsLinkOn(*this, TAG_CUR_EDG); }
bool EdgeSelect::IsSurEdg() const { return IsLinkOn(*this, TAG_SUR_EDG); }

EdgeTool::EdgeTool(Nurbs<double>& n) : EditTool(n) {
  // During the base constructor virtual calls stop at EditTool, so the Select slot is filled only
  // by this second call.
  AllocTags();
  Reset();
}

EdgeTool::~EdgeTool() {}
unsigned long long EdgeTool::BaseCellSKeyStat() { return EditTool::SKEY; }
unsigned long long EdgeTool::BaseCellSKey() const { return EditTool::SKEY; }
unsigned long long EdgeTool::CellSKey() const { return SKEY; }
const char* EdgeTool::CellName() const { return "EdgeTool"; }

void EdgeTool::AllocTags() {
  EditTool::AllocTags();
  if (tags.count == TAG_SELECT) AddTag("Select", new EdgeSelect());
}

EdgeSelect* EdgeTool::Select() const {
  Tag* t = TagAt(TAG_SELECT);
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), EdgeSelect::SKEY) ? static_cast<EdgeSelect*>(c) : nullptr;
}

f_SnapMask EdgeTool::PickMask() const {
  const EdgeSelect* s = Select();
  f_SnapMask m = 0;
  // Without an EdgeSelect both kinds are pickable: 0x10 | 0x4400 gives 0x4410.
  if (!s || s->IsCurEdg()) m |= 0x10;
  if (!s || s->IsSurEdg()) m |= 0x4400;
  return m;
}

void EdgeTool::Refresh() {
  Tag* t = TagAt(TAG_SELECT);
  EdgeSelect* s = Select();
  if (t && s && t->IsDirty()) {
    const bool cur = s->IsCurEdg(), sur = s->IsSurEdg();
    bool dropped = false;
    for (int i = 0; i < zones.count; ++i) {
      Zone* z = zones.items[i];
      if (!z || !IsKindOfKey(z->CellSKey(), EdgesZone::SKEY)) continue;
      EdgesZone& ez = static_cast<EdgesZone&>(*z);
      const int before = ez.edges.count;
      if (!cur) ez.RemCurEtp();
      if (!sur) ez.RemSurEtp();
      if (ez.edges.count == before) continue;
      // The entry is only nulled, which keeps i valid for the loop; CleanUpPickHnd closes the gaps
      // afterwards.
      dropped = true;
      // A zone left without edges would keep the tool phased with nothing to edit.
      if (ez.edges.count == 0) SetNullInCont(zones.items, zones.count, i);
    }
    if (dropped) {
      CleanUpPickHnd();
      zonesBox.valid = false;
    }
    t->Refresh();
  }
  EditTool::Refresh();
}

int EdgeTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  // Existing zones are offered the pick first; a new one is made only when all refuse.
  for (int i = 0; i < zones.count; ++i)
    if (zones.items[i] && zones.items[i]->AddPick(pick) >= 0) return i;
  EdgesZone* z = new EdgesZone(*this);
  if (z->AddPick(pick) < 0) {
    // The zone is not yet owned by the container, so a refused pick must free it here.
    delete z;
    return -1;
  }
  zones.AddOwned(static_cast<Zone*>(z), step);
  return zones.count - 1;
}
