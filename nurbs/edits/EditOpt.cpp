/*
 * Defines the option cells from tables in which a row gives a tag's name, value kind, creating
 * function and starting number. A row's place is the tag's index, so the rows must follow the TAG_
 * enum of their class; CalcThresh, for one, reads its values by that index. JoinOpt and ExplodeOpt
 * pass the same table to allocate their tags and to set the defaults, and the other classes get
 * theirs through a macro.
 */
#include "nurbs/edits/EditOpt.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "nurbs/edits/ExplCurTo.h"

KELBO_ENUM_CELL_DEF(ec_PolInst)
KELBO_ENUM_CELL_DEF(ec_MergeThresh)
KELBO_ENUM_CELL_DEF(ec_TerProjMode)

namespace {

// ThreshType 0 selects the default tolerance, so ThreshCustom has no effect until the type is
// changed.
const s_TagRow kJoinRows[JoinOpt::TAG_COUNT] = {
    {"MergePnt", ROW_INT, &IntCell::Create, 1, false},
    {"ThreshType", ROW_ENUM, &ec_MergeThresh::Create, 0, false},
    {"ThreshCustom", ROW_DBL, &DblCell::Create, JoinOpt::DEFAULT_THRESH, false},
    {"JoinCur", ROW_INT, &IntCell::Create, 1, false},
    {"MergeCurSeg", ROW_INT, &IntCell::Create, 1, false},
    {"IntCur", ROW_INT, &IntCell::Create, 1, false},
    {"JoinSur", ROW_INT, &IntCell::Create, 1, false},
    {"MergeSur", ROW_INT, &IntCell::Create, 1, false},
};

// The explode edit passes these same numbers, 1, 0 and 1, to OptTagInt when it reads the tags;
// change both together.
const s_TagRow kExplodeRows[ExplodeOpt::TAG_COUNT] = {
    {"ExplCur", ROW_INT, &IntCell::Create, 1, false},
    {"ExplCurTo", ROW_ENUM, &ec_ExplCurTo::Create, 0, false},
    {"ExplSur", ROW_INT, &IntCell::Create, 1, false},
};

const s_TagRow kRefineRows[RefineOpt::TAG_COUNT] = {
    {"ReduceTOL", ROW_DBL, &DblCell::Create, 1e-7, false},
    {"NormKnot", ROW_INT, &IntCell::Create, 0, false},
    {"ShowCP", ROW_INT, &IntCell::Create, 1, false},
    {"ShowKnotVal", ROW_INT, &IntCell::Create, 1, false},
};

// Thickness is a mode with three values, not a switch; 1 means yes.
const s_TagRow kExtrudeRows[ExtrudeOpt::TAG_COUNT] = {
    {"Grouping", ROW_INT, &IntCell::Create, 1, false},
    {"Thickness", ROW_INT, &IntCell::Create, 1, false},
    {"AutoSurf", ROW_INT, &IntCell::Create, 1, false},
    {"ShowHnd", ROW_INT, &IntCell::Create, 1, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 1, false},
};

const s_TagRow kSoftRows[SoftOpt::TAG_COUNT] = {
    {"ResetWght", ROW_INT, &IntCell::Create, 1, false},
    {"ShowNorm", ROW_INT, &IntCell::Create, 1, false},
    {"ShowTan", ROW_INT, &IntCell::Create, 1, false},
    {"ShowWght", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kFlatPatchRows[FlatPatchOpt::TAG_COUNT] = {
    {"Holes", ROW_INT, &IntCell::Create, 0, false},
    {"Axis", ROW_INT, &IntCell::Create, 1, false},
    {"ShowIndex", ROW_INT, &IntCell::Create, 1, false},
    {"RemCur", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kPatchRows[PatchOpt::TAG_COUNT] = {
    {"Closed", ROW_INT, &IntCell::Create, 0, false},
    {"CurSeg", ROW_INT, &IntCell::Create, 1, false},
    {"SurfEdg", ROW_INT, &IntCell::Create, 1, false},
    {"OpenEdg", ROW_INT, &IntCell::Create, 0, false},
    {"RemCur", ROW_INT, &IntCell::Create, 0, false},
    {"ShowIndex", ROW_INT, &IntCell::Create, 1, false},
    {"ShowOrient", ROW_INT, &IntCell::Create, 1, false},
    {"ShowKnotVal", ROW_INT, &IntCell::Create, 0, false},
};

// Starts with mode 1, the top of the objects, and 3 by 3 control counts, one above the least count
// of 2.
const s_TagRow kTerPatchRows[TerPatchOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TerProjMode::Create, 1, false},
    {"CountU", ROW_INT, &IntCell::Create, 3, false},
    {"CountV", ROW_INT, &IntCell::Create, 3, false},
    {"ShowPnt", ROW_INT, &IntCell::Create, 0, false},
    {"ShowIso", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kOffsetRows[OffsetOpt::TAG_COUNT] = {
    {"Axis", ROW_INT, &IntCell::Create, 1, false},
};

// 0.0349 radians is about 2 degrees.
const s_TagRow kRoundRows[RoundObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_RoundMode::Create, 0, false},
    {"AngleThresh", ROW_DBL, &DblCell::Create, 0.0349, false},
    {"ShowHnd", ROW_INT, &IntCell::Create, 1, false},
    {"ShowRadius", ROW_INT, &IntCell::Create, 1, false},
};

}  // namespace

// Inside a constructor the virtual call reaches JoinOpt's own AllocTags, even when the object
// being built is of a derived class.
JoinOpt::JoinOpt() { AllocTags(); }
JoinOpt::~JoinOpt() {}
KELBO_CELL_KEYS_DEF(JoinOpt, HCell)
void JoinOpt::AllocTags() { AllocTagRows(*this, kJoinRows, TAG_COUNT); }
void JoinOpt::DefaultTags() { DefaultTagRows(*this, kJoinRows, TAG_COUNT); }

double JoinOpt::CalcThresh() const {
  const double custom = OptTagDbl(this, TAG_THRESH_CUSTOM, 0);
  // A custom value of 0 or less falls back as well: type 1 with 0.01 gives 0.01, while type 1 with
  // 0 and type 0 with 0.01 both give DEFAULT_THRESH.
  return OptTagInt(this, TAG_THRESH_TYPE, 0) != 0 && custom > 0 ? custom : DEFAULT_THRESH;
}

const double* JoinOpt::CalcThreshMP() const {
  // One variable serves all JoinOpt cells: the pointer stays valid, but the number behind it comes
  // from the latest call on whichever cell. The initialiser runs only once, hence the assignment
  // on each call.
  static double shown = DEFAULT_THRESH;
  shown = CalcThresh();
  return &shown;
}

ExplodeOpt::ExplodeOpt() { AllocTags(); }
ExplodeOpt::~ExplodeOpt() {}
KELBO_CELL_KEYS_DEF(ExplodeOpt, HCell)
void ExplodeOpt::AllocTags() { AllocTagRows(*this, kExplodeRows, TAG_COUNT); }
void ExplodeOpt::DefaultTags() { DefaultTagRows(*this, kExplodeRows, TAG_COUNT); }

// Each class is paired with the table sized by its own TAG_COUNT.
KELBO_TAG_ROWS_OPT_DEF(OffsetOpt, kOffsetRows)
KELBO_TAG_ROWS_OPT_DEF(RoundObjOpt, kRoundRows)

KELBO_TAG_ROWS_OPT_DEF(RefineOpt, kRefineRows)
KELBO_TAG_ROWS_OPT_DEF(SoftOpt, kSoftRows)
KELBO_TAG_ROWS_OPT_DEF(ExtrudeOpt, kExtrudeRows)
KELBO_TAG_ROWS_OPT_DEF(FlatPatchOpt, kFlatPatchRows)
KELBO_TAG_ROWS_OPT_DEF(PatchOpt, kPatchRows)
KELBO_TAG_ROWS_OPT_DEF(TerPatchOpt, kTerPatchRows)
