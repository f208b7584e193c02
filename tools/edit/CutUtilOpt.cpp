/*
 * Ties each cut option's name, kind and cell factory together in one table, from which the macro
 * defines the options cell; the lookup asks the global options anew at each call.
 */
#include "tools/edit/CutUtilOpt.h"

#include "cells/ValueCells.h"
#include "document/TCirMode.h"
#include "options/Opt.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"

KELBO_ENUM_CELL_DEF(ec_CutMode)

namespace {

// Rows follow the order of the TAG_ names in the header, so a new tag goes into both at the same
// place. TAG_COUNT fixes the size: a row too many does not compile, a missing one leaves a zeroed
// row at the end.
const s_TagRow kCutRows[CutUtilOpt::TAG_COUNT] = {
    {"CutMode", ROW_ENUM, &ec_CutMode::Create, 0, false},
    {"SlcType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"CurDiv", ROW_INT, &IntCell::Create, 4, false},
    {"KnifeBlades", ROW_INT, &IntCell::Create, 0, false},
    {"KnifeBladeCount", ROW_INT, &IntCell::Create, 1, false},
    {"KnifeBladeDist", ROW_DBL, &DistCell::Create, 0.1, false},
    {"LineMode", ROW_ENUM, &ec_LineType::Create, 0, false},
    {"RectMode", ROW_ENUM, &ec_TRectMode::Create, 1, false},
    {"CircMode", ROW_ENUM, &ec_TCirMode::Create, 0, false},
    {"ArcMode", ROW_ENUM, &ec_TArcMode::Create, 1, false},
    {"RectShowDim", ROW_BOOL, &BoolCell::Create, 0, false},
    {"LineShowDist", ROW_BOOL, &BoolCell::Create, 0, false},
    {"LineShowAng", ROW_BOOL, &BoolCell::Create, 0, false},
    {"LineShowWght", ROW_BOOL, &BoolCell::Create, 0, false},
    {"CircShowDim", ROW_BOOL, &BoolCell::Create, 0, false},
    {"ArcShowDim", ROW_BOOL, &BoolCell::Create, 0, false},
    {"ArcShowAng", ROW_BOOL, &BoolCell::Create, 0, false},
};

}  // namespace

KELBO_TAG_ROWS_OPT_DEF(CutUtilOpt, kCutRows)

CutUtilOpt* CutOpt() { return g_opt.object ? g_opt.object->ChildAs<CutUtilOpt>(Opt::TAG_CUT) : nullptr; }
