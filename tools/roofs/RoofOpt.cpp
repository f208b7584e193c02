/*
 * Holds the tag tables of the roof option cells and the rule that ties the end slopes to the side
 * slope. A row gives a tag's name, its kind, the function that creates its cell, the starting
 * value and the option-tag mark; the KELBO_TAG_ROWS_OPT_DEF lines bind each table to its class.
 */
#include "tools/roofs/RoofOpt.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/TCirMode.h"
#include "options/GlobalOpt.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"
#include "ui/UiCells.h"

namespace {

// Pi / 4 radians, or 45 degrees. All three slopes start with it, so a new roof begins with equal
// side and end slopes.
constexpr double kEighthTurn = 0.7853981633974483;

// A row's place is its tag's index, so the rows must follow the order of the tags in the class
// declaration. A surplus row fails to compile, but a missing one only leaves a zeroed row at the
// end.
const s_TagRow kRoofRows[RoofOpt::TAG_COUNT] = {
    {"Type", ROW_ENUM, &ec_RoofType::Create, 0, false},
    {"SideSlope", ROW_DBL, &DblCell::Create, kEighthTurn, false},
    {"CustFrontBack", ROW_INT, &IntCell::Create, 0, false},
    {"FrontSlope", ROW_DBL, &DblCell::Create, kEighthTurn, false},
    {"BackSlope", ROW_DBL, &DblCell::Create, kEighthTurn, false},
    {"RectShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"NGonShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"LineShowId", ROW_INT, &IntCell::Create, 0, false},
    {"LineShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"LineShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"Unify", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kAutoRoofRows[AutoRoofObjOpt::TAG_COUNT] = {
    {"ObjPortAxis", ROW_NODE, &PortAxisOpt::Create, 0, false},
    {"MaxIter", ROW_INT, &IntCell::Create, 10000, false},
};

const s_TagRow kExtendRoofRows[ExtendRoofObjOpt::TAG_COUNT] = {
    {"ObjPortAxis", ROW_NODE, &PortAxisOpt::Create, 0, false},
    {"Extend", ROW_DBL, &DistCell::Create, 0.5, false},
    {"Thickness", ROW_DBL, &DistCell::Create, 0.1, false},
    {"Reduce", ROW_INT, &IntCell::Create, 1, false},
};

const s_TagRow kLineRoofRows[LineRoofObjOpt::TAG_COUNT] = {
    {"Side", ROW_ENUM, &ec_LRC::Create, 2, false},
    {"Width", ROW_DBL, &DistCell::Create, 1.0, false},
};

// The true in the last column marks an option tag: "Mode" here, "Mode" and "OrientHV" in the
// rectangle rows.
const s_TagRow kNGonRoofRows[NGonRoofObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TCirMode::Create, 0, true},
    {"TipEdge", ROW_ENUM, &ec_RoofTipEdge::Create, 0, false},
    {"Sides", ROW_INT, &IntCell::Create, 8, false},
};

const s_TagRow kRectRoofRows[RectRoofObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TRectMode::Create, 1, true},
    {"Size", ROW_NODE, &PopupRectToolSize::Create, 0, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, true},
};

}  // namespace

KELBO_TAG_ROWS_OPT_DEF(RoofOpt, kRoofRows)
KELBO_TAG_ROWS_OPT_DEF(AutoRoofObjOpt, kAutoRoofRows)
KELBO_TAG_ROWS_OPT_DEF(ExtendRoofObjOpt, kExtendRoofRows)
KELBO_TAG_ROWS_OPT_DEF(LineRoofObjOpt, kLineRoofRows)
KELBO_TAG_ROWS_OPT_DEF(NGonRoofObjOpt, kNGonRoofRows)
KELBO_TAG_ROWS_OPT_DEF(RectRoofObjOpt, kRectRoofRows)

void RoofEndSlopesFollowSide(RoofOpt& opt) {
  if (OptTagInt(&opt, RoofOpt::TAG_CUST_FRONT_BACK, 0) != 0) return;
  const DblCell* side = TagValueAs<DblCell>(opt, RoofOpt::TAG_SIDE_SLOPE);
  if (!side) return;
  for (int i : {int(RoofOpt::TAG_FRONT_SLOPE), int(RoofOpt::TAG_BACK_SLOPE)}) {
    DblCell* end = TagValueAs<DblCell>(opt, i);
    // Equal slopes are passed over, so a second call marks nothing dirty. With side 0.6, front 0.8
    // and back 0.6, only the front tag is marked and set to 0.6.
    if (!end || end->value == side->value) continue;
    opt.TagAt(i)->Dirty();
    end->value = side->value;
  }
}
