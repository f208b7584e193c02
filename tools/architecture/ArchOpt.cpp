#include "tools/architecture/ArchOpt.h"

#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/construction/RectToolSize.h"

namespace {

const s_TagRow kWindowObjRows[WindowObjOpt::TAG_COUNT] = {
    {"Name", ROW_TEXT, &StringCell::Create, 0, false},
    {"DrillMode", ROW_ENUM, &ec_DrillMode::Create, 1, false},
    {"DrillDepth", ROW_DBL, &DistCell::Create, 0, false},
    {"Offset", ROW_DBL, &DblCell::Create, 0, false},
    {"Size", ROW_NODE, &PopupRectToolSize::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"Preset", ROW_NODE, &PopupWindowOpt::Create, 0, false},
};

}  // namespace

KELBO_ENUM_CELL_DEF(ec_DrillMode)

KELBO_OPT_CELL_DEF(WallObjOpt, HCell)
KELBO_OPT_CELL_DEF(FloorObjOpt, HCell)
KELBO_TAG_ROWS_OPT_DEF(WindowObjOpt, kWindowObjRows)
KELBO_OPT_CELL_DEF(WinDoorObjOpt, HCell)
