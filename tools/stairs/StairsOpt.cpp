/*
 * Defines the "Stairs" options and the name lookup by which the stair tools reach their option
 * groups. A single row table drives the creation, the defaults and the search of the tags, so the
 * three cannot drift apart. StairOptChild turns a name into a tag of the global options, and
 * StairOptCell goes on to the typed cell inside it.
 */
#include "tools/stairs/StairsOpt.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "tools/construction/ToolSize.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "tools/framework/CsToolModes.h"
#include "ui/UiCells.h"

namespace {

// A row's position is its tag index, so the rows must keep the order of the enum in StairsOpt:
// "Height" is the fourth row and has index 3. An extra row fails to compile, but a forgotten one
// only leaves a zeroed row at the end.
const s_TagRow kStairsRows[StairsOpt::TAG_COUNT] = {
    {"Snap", ROW_INT, &IntCell::Create, 0, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"HeightType", ROW_ENUM, &ec_2D3D::Create, 1, false},
    {"Height", ROW_DBL, &DistCell::Create, 0.0, false},
    {"RectMode", ROW_ENUM, &ec_TRectMode::Create, 1, false},
    {"RectShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"ChainWidth", ROW_DBL, &DistCell::Create, 1.0, false},
    {"ChainSide", ROW_ENUM, &ec_LRC::Create, 0, false},
    {"ChainShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ChainShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"ChainShowId", ROW_INT, &IntCell::Create, 0, false},
    {"SpiralShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"SpiralShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"ArcMode", ROW_ENUM, &ec_TArcMode::Create, 2, false},
    {"ArcShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"ArcShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"AutoHeight", ROW_BOOL, &BoolCell::Create, 0, false},
    {"ShowHeight", ROW_BOOL, &BoolCell::Create, 1, false},
    {"ForceHeight", ROW_BOOL, &BoolCell::Create, 0, false},
};

}  // namespace

StairsOpt::StairsOpt() { AllocTags(); }
StairsOpt::~StairsOpt() {}
KELBO_CELL_KEYS_DEF(StairsOpt, HCell)
void StairsOpt::AllocTags() { AllocTagRows(*this, kStairsRows, TAG_COUNT); }
void StairsOpt::DefaultTags() { DefaultTagRows(*this, kStairsRows, TAG_COUNT); }
int StairsOpt::StatTagFind(const char* name) { return FindTagRow(kStairsRows, TAG_COUNT, name); }

Tag* StairOptChild(const char* name) {
  int scratch = 0;
  const int i = Opt::StatTagFind910(name, scratch);
  // A negative index means the name is unknown.
  return i >= 0 ? Opt::OptTag(i) : nullptr;
}

template <class C>
C* StairOptCell(const char* name) {
  Tag* t = StairOptChild(name);
  Cell* v = t ? t->value.object : nullptr;
  // The key is compared before the cast, so a tag holding another kind of cell gives null, as a
  // missing or empty tag does.
  return v && IsKindOfKey(v->CellSKey(), C::SKEY) ? static_cast<C*>(v) : nullptr;
}
// The template's body is visible only in this source, so using it with a further cell type needs
// another line here or the link fails.
template StairsOpt* StairOptCell<StairsOpt>(const char*);
template StepsOpt* StairOptCell<StepsOpt>(const char*);
template RailingOpt* StairOptCell<RailingOpt>(const char*);
template FenceObjOpt* StairOptCell<FenceObjOpt>(const char*);
