#include "tools/primitives/PrimOpt.h"

#include "cells/ValueCells.h"
#include "tools/construction/ToolSize.h"

namespace {

const s_TagRow kPrimRows[PrimOpt::TAG_COUNT] = {
    {"CurPolBoolean", ROW_INT, &IntCell::Create, 0, false},
    {"CurBoolean", ROW_INT, &IntCell::Create, 0, false},
    {"CurUcsPol", ROW_INT, &IntCell::Create, 0, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0.0, false},
};

const s_TagRow kRectRows[RectObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TRectMode::Create, 1, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"Prim", ROW_INT, &IntCell::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};

}  // namespace

KELBO_TAG_ROWS_OPT_DEF(PrimOpt, kPrimRows)
KELBO_OPT_CELL_DEF(LineObjOpt, HCell)
KELBO_TAG_ROWS_OPT_DEF(RectObjOpt, kRectRows)
KELBO_OPT_CELL_DEF(ArcObjOpt, HCell)
KELBO_OPT_CELL_DEF(CircObjOpt, HCell)
KELBO_OPT_CELL_DEF(PolObjOpt, HCell)
KELBO_OPT_CELL_DEF(BoxObjOpt, HCell)
KELBO_OPT_CELL_DEF(CylObjOpt, HCell)
KELBO_OPT_CELL_DEF(SphObjOpt, HCell)
KELBO_OPT_CELL_DEF(ArcsecObjOpt, HCell)
KELBO_OPT_CELL_DEF(PipeObjOpt, HCell)
KELBO_ENUM_CELL_DEF(ec_RefToolMode)
