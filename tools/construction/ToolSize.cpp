/*
 * Supplies the row tables of the circle and arc size cells and expands the definitions of those
 * cells and of the two mode enums. Row order has to match the TAG_ names listed for each cell in
 * the header.
 */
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
namespace {

const s_TagRow kArcSizeRows[ArcToolSize::TAG_COUNT] = {
    {"Radius", ROW_DBL, &DistCell::Create, 0.0, false},
    {"Angle", ROW_DBL, &DblCell::Create, 0.0, false},
    {"Spiral", ROW_INT, &IntCell::Create, 0, false},
    {"RadiusEnd", ROW_DBL, &DblCell::Create, 0.0, false},
};

}  // namespace

KELBO_TAG_ROWS_OPT_DEF(ArcToolSize, kArcSizeRows)
KELBO_ENUM_CELL_DEF(ec_TArcMode)

KELBO_TAG_ROWS_OPT_DEF(CircToolSize, kCircSizeRows)
