#include "tools/stairs/StairOpt.h"

#include "cells/EnumCells.h"
#include "cells/ValueCells.h"

namespace line_railing_opt_rows {
const s_TagRow kRows[LineRailingOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_LineType::Create, 0, false},
    {"ShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"ShowWght", ROW_INT, &IntCell::Create, 0, false},
};
}  // namespace line_railing_opt_rows

KELBO_TAG_ROWS_OPT_DEF(LineRailingOpt, line_railing_opt_rows::kRows)

KELBO_OPT_CELL_DEF(FenceObjOpt, HCell)
