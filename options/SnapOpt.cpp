/*
 * One table lays out the snap options cell: it drives allocation, defaults and lookup by name, so
 * a row number is also the tag index. The member functions work on their own cell, while the
 * static Opt functions go through g_opt to the snap cell of the options tree. Each reader checks
 * the kind of the stored cell before casting it. Repair brings loaded integers back into range
 * before they are used.
 */
#include "options/SnapOpt.h"

#include <iterator>

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "options/Opt.h"

KELBO_ENUM_CELL_DEF(ec_SnapAngle)
KELBO_ENUM_CELL_DEF(ec_UcsMode)
KELBO_ENUM_CELL_DEF(ec_Corn4)

const char* const ec_UcsMode_Names[3] = {"Off", "Auto", "Fix"};
const char* const ec_UcsMode_SnapNames[3] = {"off", "auto", "fixed"};
const char* const ec_Corn4_Names[4] = {"left down", "right down", "right up", "left up"};
const char* const ec_Corn4_SnapNames[4] = {"Left Down", "Right Down", "Right Up", "Left Up"};

namespace {

// Row order must match the TAG_ constants, because tags are reached by position: row 7 is "Mode"
// and TAG_MODE is 7. A row inserted in the middle shifts all later indices. The AngleVal default
// is pi/4, 45 degrees in radians.
const s_TagRow kSnapRows[SnapOpt::TAG_COUNT] = {
    {"SnapPix", ROW_INT, &IntCell::Create, 10, false},
    {"GripPix", ROW_INT, &IntCell::Create, 20, false},
    {"SelPix", ROW_INT, &IntCell::Create, 5, false},
    {"DeltaSens", ROW_INT, &IntCell::Create, 1, false},
    {"DeltaWeightPrec", ROW_INT, &IntCell::Create, 2, false},
    {"DeltaAnglePrec", ROW_INT, &IntCell::Create, 0, false},
    {"Hover", ROW_INT, &IntCell::Create, 1, false},
    {"Mode", ROW_ENUM, &ec_UcsMode::Create, 1, false},
    {"Corner", ROW_ENUM, &ec_Corn4::Create, 0, true},
    {"UcsRul", ROW_INT, &IntCell::Create, 1, false},
    {"Grid", ROW_BOOL, &BoolCell::Create, 0, false},
    {"GridUnit", ROW_DBL, &DistCell::Create, 0.2, false},
    {"AngleCtrl", ROW_BOOL, &BoolCell::Create, 0, false},
    {"AngleVal", ROW_DBL, &AngleCell::Create, 0.7853981633974483, false},
    {"AngleMode", ROW_ENUM, &ec_SnapAngle::Create, 1, false},
    {"Surf", ROW_BOOL, &BoolCell::Create, 1, false},
    {"Edg", ROW_BOOL, &BoolCell::Create, 1, false},
    {"Pnt", ROW_BOOL, &BoolCell::Create, 1, false},
    {"Perp", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Tan", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Int", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Pivot", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Cent", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Rul", ROW_BOOL, &BoolCell::Create, 0, false},
    {"RulDiv", ROW_INT, &IntCell::Create, 2, false},
};

// Brings an integer tag into [low, high]: below becomes belowTo, above becomes aboveTo.
void Hold(HCell& node, int tag, int low, int high, int belowTo, int aboveTo) {
  Tag* t = node.TagAt(tag);
  int* v = t ? t->IntM() : nullptr;
  if (!v) return;
  // Separate targets let a caller either clamp to the nearer bound or reset to one value from both
  // sides.
  if (*v < low) *v = belowTo;
  else if (*v > high) *v = aboveTo;
}

}  // namespace

// Inside a constructor this virtual call runs SnapOpt's own AllocTags, even for a derived object.
SnapOpt::SnapOpt() { AllocTags(); }
SnapOpt::~SnapOpt() {}
KELBO_CELL_KEYS_DEF(SnapOpt, HCell)

void SnapOpt::AllocTags() { AllocTagRows(*this, kSnapRows, TAG_COUNT); }
void SnapOpt::DefaultTags() { DefaultTagRows(*this, kSnapRows, TAG_COUNT); }

int SnapOpt::StatTagFind261(const char* name, int&) { return FindTagRow(kSnapRows, TAG_COUNT, name); }

bool SnapOpt::IsOn(int tag) const {
  Tag* t = TagAt(tag);
  const Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == BoolCell::SKEY && static_cast<const BoolCell*>(c)->value;
}

// The masks are distinct single bits, so adding equals or-ing. With the table's defaults Surf, Edg
// and Pnt are on and Pivot is off: 0x1000 + 0x4000 + 0x8000 = 0xD000.
uint32_t SnapOpt::CalcSnapMask() const {
  uint32_t mask = 0;
  if (IsOn(TAG_PIVOT)) mask += MASK_PIVOT;
  if (IsOn(TAG_SURF)) mask += MASK_SURF;
  if (IsOn(TAG_EDG)) mask += MASK_EDG;
  if (IsOn(TAG_PNT)) mask += MASK_PNT;
  return mask;
}

// Mode and corner reset to their defaults, as a nearest value would mean nothing there: mode 7
// becomes 1. Decimal counts clamp instead: 12 becomes 9. For the divisor only the lower bound can
// act, since the upper one is the largest int.
void SnapOpt::Repair() {
  Hold(*this, TAG_MODE, 0, 2, 1, 1);
  Hold(*this, TAG_CORNER, 0, 3, 0, 0);
  Hold(*this, TAG_DELTA_SENS, 1, 0x7fffffff, 1, 0x7fffffff);
  Hold(*this, TAG_DELTA_WEIGHT_PREC, 0, 9, 0, 9);
  Hold(*this, TAG_DELTA_ANGLE_PREC, 0, 9, 0, 9);
}

namespace {
const Cell* OptValue(int tag) {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(tag) : nullptr;
  return t ? t->value.object : nullptr;
}
}  // namespace

int SnapOpt::OptInt(int tag, int fallback) {
  const Cell* c = OptValue(tag);
  if (!c) return fallback;
  if (c->CellSKey() == IntCell::SKEY) return static_cast<const IntCell*>(c)->value;
  // Each enumeration has its own key, so the test is for the common base kind. A switch matches
  // neither test and gives the fallback.
  if (IsKindOfKey(c->CellSKey(), EnumICell::SKEY)) return static_cast<const EnumICell*>(c)->Int();
  return fallback;
}

bool SnapOpt::OptBool(int tag, bool fallback) {
  const Cell* c = OptValue(tag);
  return c && c->CellSKey() == BoolCell::SKEY ? static_cast<const BoolCell*>(c)->value : fallback;
}

bool SnapOpt::OptSet(int tag, int v) {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(tag) : nullptr;
  Cell* c = t ? t->value.object : nullptr;
  if (!c) return false;
  if (c->CellSKey() == BoolCell::SKEY) {
    // Switches are written through their cell; other kinds go through IntDirt, whose null answer
    // means there is no integer to set.
    t->Dirty();
    static_cast<BoolCell*>(c)->value = v != 0;
    return true;
  }
  int* p = t->IntDirt();
  if (p) *p = v;
  return p != nullptr;
}

double SnapOpt::OptDbl(int tag, double fallback) {
  const Cell* c = OptValue(tag);
  // A kind test rather than an exact key match, so that the DistCell and AngleCell rows can be
  // read as doubles.
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : fallback;
}
