#include "options/GlobalOpt.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_PresetPath)

namespace {

template <class C>
C* Made(int v) {
  C* c = new C();
  *c->IntMP() = v;
  return c;
}

IntCell* MadeInt(int v) {
  IntCell* c = new IntCell();
  c->Ini(v);
  return c;
}

void SetInt(HCell& node, int i, int v) {
  Tag* t = node.TagAt(i);
  if (int* p = t ? t->IntM() : nullptr) {
    *p = v;
    t->Dirty();
  }
}

void DefaultSubNode(HCell& node, int i) {
  Tag* t = node.TagAt(i);
  if (t && t->value.object && IsKindOfKey(t->value.object->CellSKey(), HCell::SKEY))
    static_cast<HCell*>(t->value.object)->DefaultTags();
}

// Tags 4.. of the global options with their first values.
struct s_IntTag {
  const char* name;
  int value;
};
const s_IntTag kGlobalInts[] = {{"ButtonsEnabled", 1},   {"ButtonSizePix", 40},    {"ButtonGapPix", 2},
                                {"ButtonCornOffsetX", 0}, {"ButtonCornOffsetY", 0}, {"StatGObj", 1},
                                {"StatPan", 1},           {"StatMaterials", 1},     {"StatSceneWraps", 1},
                                {"MouseRay", 1},          {"WrapSnapBuff", 1},      {"LogBuild", 0},
                                {"LogUndo", 0},           {"LogWrapHierarchy", 0}};

}  // namespace

UnitsData::UnitsData() { AllocTags(); }
UnitsData::~UnitsData() {}
KELBO_CELL_KEYS_DEF(UnitsData, HCell)
void UnitsData::AllocTags() {
  if (tags.count) return;
  AddTag("System", Made<ec_DistUnits>(0));
  AddTag("Digits", MadeInt(2));
  AddTag("KnotDigits", MadeInt(2));
}
void UnitsData::DefaultTags() {
  SetInt(*this, TAG_SYSTEM, 0);
  SetInt(*this, TAG_DIGITS, 2);
  SetInt(*this, TAG_KNOT_DIGITS, 2);
}

PortAxisOpt::PortAxisOpt() { AllocTags(); }
PortAxisOpt::~PortAxisOpt() {}
KELBO_CELL_KEYS_DEF(PortAxisOpt, HCell)
void PortAxisOpt::AllocTags() {
  if (tags.count) return;
  AddTag("PortAxis", MadeInt(1));
}
void PortAxisOpt::DefaultTags() { SetInt(*this, 0, 1); }

GlobalOpt::GlobalOpt() { AllocTags(); }
GlobalOpt::~GlobalOpt() {}
KELBO_CELL_KEYS_DEF(GlobalOpt, HCell)
void GlobalOpt::AllocTags() {
  if (tags.count) return;
  AddTag("PresetPathType", Made<ec_PresetPath>(0));
  AddTag("PresetPath", new StringCell());
  AddTag("Units", new UnitsData());
  AddTag("PickPortAxis", new PortAxisOpt());
  for (const s_IntTag& t : kGlobalInts) AddTag(t.name, MadeInt(t.value));
}
void GlobalOpt::DefaultTags() {
  SetInt(*this, TAG_PRESET_PATH_TYPE, 0);
  DefaultSubNode(*this, TAG_UNITS);
  DefaultSubNode(*this, TAG_PICK_PORT_AXIS);
  int i = TAG_PICK_PORT_AXIS + 1;
  for (const s_IntTag& t : kGlobalInts) SetInt(*this, i++, t.value);
}

