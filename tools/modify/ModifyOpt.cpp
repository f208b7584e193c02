/*
 * Keeps the modify tools' option tags in one table that drives allocation, defaults and name
 * lookup, and gives the tools access to them that tolerates absent options.
 */
#include "tools/modify/ModifyOpt.h"

#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"

namespace {

// A row's position is its tag number, so the order must match the TAG_ enumeration: "MirrorClone"
// is row 9. A forgotten row would still compile, as a zeroed entry at the end.
const s_TagRow kModifyRows[ModifyOpt::TAG_COUNT] = {
    {"DragMode", ROW_ENUM, &ec_SelMode::Create, 0, false},
    {"DragRefine", ROW_ENUM, &ec_DragRefine::Create, 1, false},
    {"DragCtrl", ROW_ENUM, &ec_DragCtrl::Create, 0, false},
    {"DragShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"MoveShowDist", ROW_INT, &IntCell::Create, 1, false},
    {"RotShowAng", ROW_INT, &IntCell::Create, 1, false},
    {"ScaleType", ROW_ENUM, &ec_ScaleType::Create, 0, false},
    {"ScaleShowRatio", ROW_INT, &IntCell::Create, 0, false},
    {"ScaleShowDist", ROW_INT, &IntCell::Create, 1, false},
    {"MirrorClone", ROW_INT, &IntCell::Create, 1, false},
};

}  // namespace

ModifyOpt::ModifyOpt() { AllocTags(); }
ModifyOpt::~ModifyOpt() {}
KELBO_CELL_KEYS_DEF(ModifyOpt, HCell)
void ModifyOpt::AllocTags() { AllocTagRows(*this, kModifyRows, TAG_COUNT); }
void ModifyOpt::DefaultTags() { DefaultTagRows(*this, kModifyRows, TAG_COUNT); }
int ModifyOpt::StatTagFind727(const char* name, int&) { return FindTagRow(kModifyRows, TAG_COUNT, name); }

Tag* ModifyOptTag(int i) {
  ModifyOpt* m = g_opt.object ? g_opt.object->ChildAs<ModifyOpt>(Opt::TAG_MODIFY) : nullptr;
  return m ? m->TagAt(i) : nullptr;
}

const ec_SegFull& ModifySegFull() {
  // Static so that the returned reference stays valid; otherwise it refers to the cell in the
  // options tree and lives only as long as that cell.
  static const ec_SegFull segment{};
  const ec_SegFull* mode = g_opt.object ? g_opt.object->ChildAs<ec_SegFull>(Opt::TAG_MODIFY_SEG_FULL) : nullptr;
  return mode ? *mode : segment;
}

KELBO_ENUM_CELL_DEF(ec_SelMode)
KELBO_ENUM_CELL_DEF(ec_DragRefine)
KELBO_ENUM_CELL_DEF(ec_DragCtrl)
KELBO_ENUM_CELL_DEF(ec_ScaleType)
