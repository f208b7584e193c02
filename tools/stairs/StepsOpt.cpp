/*
 * Holds the option tags of the steps and carries settings from older files over to them. One table
 * of rows drives the creation, the defaults and the name lookup of the tags, while two further
 * tables, matched by index, describe retired tags and where their values go now. Import lets the
 * base class read the stream and afterwards applies the one old value that cannot be passed on
 * directly. The typed getters return 0 instead of failing, so callers must be able to live with a
 * zero.
 */
#include "tools/stairs/StepsOpt.h"

#include "cells/EnumCells.h"
#include "cells/EnumICell.h"
#include "cells/LegacyTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CsTool.h"
#include "tools/stairs/RailingOpt.h"

namespace {

// A row's index is its tag index, so the rows must stay in the order of the TAG_ constants.
const s_TagRow kStepsRows[StepsOpt::TAG_COUNT] = {
    {"Geometry", ROW_ENUM, &ec_PolysType::Create, 0, false},
    {"Reduce", ROW_INT, &IntCell::Create, 0, false},
    {"SidesPerSeg", ROW_INT, &IntCell::Create, 4, false},
    {"Type", ROW_ENUM, &ec_StepsType::Create, 0, false},
    {"Platf", ROW_ENUM, &ec_StairPlatf::Create, 0, false},
    {"StepDepth", ROW_DBL, &DistCell::Create, 0.3, false},
    {"StepOffset", ROW_DBL, &DistCell::Create, 0.0, false},
    {"StepHeight", ROW_DBL, &DistCell::Create, 0.15, false},
    {"Thickness", ROW_DBL, &DistCell::Create, 0.05, false},
    {"Rail", ROW_ENUM, &ec_StairRail::Create, 0, false},
    {"LeftRail", ROW_INT, &IntCell::Create, 1, false},
    {"RightRail", ROW_INT, &IntCell::Create, 1, false},
    {"RailPreset", ROW_NODE, &PopupRailingObjOpt::Create, 0, false},
    {"Beam", ROW_ENUM, &ec_StairBeam::Create, 0, false},
    {"BeamCount", ROW_INT, &IntCell::Create, 1, false},
    {"BeamOffset", ROW_DBL, &DistCell::Create, 0.0, false},
};

const s_LegacyTagDesc kStepsOptLegacy[StepsOpt::LEGACY_COUNT] = {
    {"Snap", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"OrientHV", 0x87c5e7ba895239c8ull /* ec_HV */, StepsOpt::LEGACY_VERSION},
    {"ForceStepCount", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"Count", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"RailingRight", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"RailingLeft", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"RailHigh", DistCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"RailLow", DistCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"RailOffset", DistCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"BeamsBool", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"BeamsCount", IntCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"BeamsOffset", DistCell::SKEY, StepsOpt::LEGACY_VERSION},
    {"RailingHeight", DistCell::SKEY, StepsOpt::LEGACY_RAILING_VERSION},
    {"RailingOffset", DistCell::SKEY, StepsOpt::LEGACY_RAILING_VERSION},
};

// New places of entries 4 to 13: a tag of this cell, or a tag of its railing preset.
struct s_LegacyPlace {
  const char* tag;
  const char* railingTag;  // null: the tag itself
};
// Matched by index with kStepsOptLegacy, so both tables must change together. Entry 6, "RailHigh",
// and entry 12, "RailingHeight", lead to the same "High" tag of the preset; entries 0 to 3 have no
// new place.
const s_LegacyPlace kPlaces[StepsOpt::LEGACY_COUNT] = {
    {nullptr, nullptr},       {nullptr, nullptr},      {nullptr, nullptr},        {nullptr, nullptr},
    {"LeftRail", nullptr},    {"RightRail", nullptr},  {"RailPreset", "High"},    {"RailPreset", "Low"},
    {"RailPreset", "Offset"}, {"Beam", nullptr},       {"BeamCount", nullptr},    {"BeamOffset", nullptr},
    {"RailPreset", "High"},   {"RailPreset", "Offset"},
};
// The index of "BeamsBool" in kStepsOptLegacy; it has to follow if entries are inserted before it.
constexpr int kBeamsBoolEntry = 9;

}  // namespace

// The old beams flag: an enumeration takes no value from a plain integer, so the value read is
// kept by the importing cell and turned into "Beam" once its whole stream has been read.
class StepsLegacyBeamsBool : public IntCell {
 public:
  SSlave<Cell> owner;
  explicit StepsLegacyBeamsBool(StepsOpt& o) { owner = static_cast<const Cell*>(&o); }
  // Any nonzero number counts as 1. A failed read leaves the owner's field untouched, so its -1
  // still says that no flag was found.
  bool Import(MemBlockReader& reader, double version) override {
    if (!IntCell::Import(reader, version)) return false;
    if (Cell* c = owner.Obj()) static_cast<StepsOpt*>(c)->legacyBeamsBool = value != 0 ? 1 : 0;
    return true;
  }
};

StepsOpt::StepsOpt() { AllocTags(); }
StepsOpt::~StepsOpt() {}
KELBO_CELL_KEYS_DEF(StepsOpt, HCell)
void StepsOpt::AllocTags() { AllocTagRows(*this, kStepsRows, TAG_COUNT); }
void StepsOpt::DefaultTags() { DefaultTagRows(*this, kStepsRows, TAG_COUNT); }
int StepsOpt::StatTagFind(const char* name) { return FindTagRow(kStepsRows, TAG_COUNT, name); }

// In legacyBeamsBool, -1 means that the stream held no old flag. It is set before reading, so that
// an earlier value cannot leak into this import, and again afterwards. "Beam" is changed only if
// the whole read succeeded.
bool StepsOpt::Import(MemBlockReader& reader, double version) {
  legacyBeamsBool = -1;
  const bool ok = HCell::Import(reader, version);
  if (ok && legacyBeamsBool >= 0) {
    if (Tag* t = TagAt(TAG_BEAM)) {
      if (int* v = t->IntM()) {
        *v = legacyBeamsBool;
        // The number was written through a plain pointer, so the tag has to be marked as changed
        // separately.
        t->Dirty();
      }
    }
  }
  legacyBeamsBool = -1;
  return ok;
}

// An entry out of range leaves holder as it is; otherwise its old object is dropped before the new
// one is built.
void StepsOpt::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry < 0 || entry >= LEGACY_COUNT) return;
  holder.ResetObj();
  const s_LegacyTagDesc& d = kStepsOptLegacy[entry];
  Cell* value = nullptr;
  // Tested before the keys, because this entry also carries the IntCell key and would otherwise
  // become an ordinary IntCell whose value never reaches Import.
  if (entry == kBeamsBoolEntry)
    value = new StepsLegacyBeamsBool(*this);
  else if (d.valueKey == DistCell::SKEY)
    value = new DistCell();
  else if (d.valueKey == IntCell::SKEY)
    value = new IntCell();
  else
    value = Cell::CreateByKey(d.valueKey);
  const s_LegacyPlace& p = kPlaces[entry];
  TagPath path;
  double target = 0;
  // Entry 7 gives a path of two items, "RailPreset" in this cell and then "Low" in the preset;
  // entry 10 needs only "BeamCount". Without a place the path stays empty and the target version
  // 0.
  if (p.tag) {
    path.byName = 1;
    path.AddItem(SKEY, -1, 0, p.tag);
    if (p.railingTag) path.AddItem(PopupRailingObjOpt::SKEY, -1, 0, p.railingTag);
    target = LEGACY_TARGET_VERSION;
  }
  holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), target, path);
}

// Matches by version and name alone; the variant below also requires the value's key.
int StepsOpt::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  return LegacyTagFindFnc(kStepsOptLegacy, LEGACY_COUNT, version, name, false, 0, maxDelta);
}

int StepsOpt::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  return LegacyTagFindFnc(kStepsOptLegacy, LEGACY_COUNT, version, name, true, key, maxDelta);
}

// Climbs from the tool's class through its base classes, so tools derived from CsTool count too. A
// class without a description or without a base gives key 0, which ends the climb with false.
bool StepsOpt::IsCsTool() const {
  const Cell* t = tool.Obj();
  if (!t) return false;
  unsigned long long key = t->CellSKey();
  // Bounded: a class table with a loop must not hang the caller.
  for (int guard = 0; key != 0 && guard < 256; ++guard) {
    if (key == CsTool::SKEY) return true;
    const s_CellDesc* d = Cell::FindCellDesc(key);
    key = d && d->BaseCellSKeyStat ? d->BaseCellSKeyStat() : 0;
  }
  return false;
}

// Compares the exact class, unlike IsCsTool: a class derived from NetTool does not count.
bool StepsOpt::IsPlatform() const {
  const Cell* t = tool.Obj();
  return t && t->CellSKey() == NetTool::SKEY && EnumValue(TAG_PLATF) != PLATF_NONE;
}

// The connected cells are marked dirty before the value is checked, so this happens even when null
// is returned because the value is no DistCell.
DistCell* StepsOpt::StepHeightDirtSynap() {
  Tag* t = TagAt(TAG_STEP_HEIGHT);
  if (!t) return nullptr;
  t->connections.ObjDefer()->DirtyConnectedCells();
  Cell* v = t->value.object;
  return v && IsKindOfKey(v->CellSKey(), DistCell::SKEY) ? static_cast<DistCell*>(v) : nullptr;
}

int StepsOpt::Int(int tag) const {
  Tag* t = TagAt(tag);
  const int* p = t ? t->IntMP() : nullptr;
  return p ? *p : 0;
}

// A missing tag or a value that is no enumeration also gives 0, which callers cannot tell from the
// first item.
int StepsOpt::EnumValue(int tag) const {
  Tag* t = TagAt(tag);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), EnumICell::SKEY)) return 0;
  const EnumICell* e = static_cast<const EnumICell*>(c);
  const int v = e->Int();
  // Imported values are kept as read; a value no branch knows reads as the first item.
  return v >= 0 && v < e->Count() ? v : 0;
}

// A missing or non-numeric value reads as 0; for the step depth, Step::AllocSteps then refuses to
// build.
double StepsOpt::Dbl(int tag) const {
  Tag* t = TagAt(tag);
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : 0;
}

// Tags are paired by index and copied only if both values have exactly the same class; the others
// keep what they had.
void StepsOpt::CopyTags(const StepsOpt& other) {
  for (int i = 0; i < TAG_COUNT; ++i) {
    Tag* to = TagAt(i);
    Tag* from = other.TagAt(i);
    if (to && from && to->value.object && from->value.object &&
        to->value.object->CellSKey() == from->value.object->CellSKey())
      to->value.object->Copy(*from->value.object);
  }
}
