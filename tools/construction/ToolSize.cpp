#include "tools/construction/ToolSize.h"

#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

namespace {
const s_TagRow kCircSizeRows[CircToolSize::TAG_COUNT] = {
    {"RadiusA", ROW_DBL, &DistCell::Create, 0.0, false},
    {"RadiusB", ROW_DBL, &DistCell::Create, 0.0, false},
};
}  // namespace

KELBO_ENUM_CELL_DEF(ec_TRectMode)
KELBO_OPT_CELL_DEF(ArcToolSize, HCell)
KELBO_TAG_ROWS_OPT_DEF(CircToolSize, kCircSizeRows)
