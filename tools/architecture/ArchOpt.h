#pragma once
// The option cells of the wall, floor, window and window-and-door tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"

// How an opening finds the wall's depth: 0 "off", 1 "auto" (measured through the wall), 2 "user".
KELBO_ENUM_CELL(ec_DrillMode, 0xa74451f17e7e9a4dull, 3)

KELBO_OPT_CELL(WallObjOpt, 0xd2759aa880e8a15ull, HCell)
KELBO_OPT_CELL(FloorObjOpt, 0x2d367f4d828be8c3ull, HCell)
// The window's settings: "Name", "DrillMode", "DrillDepth", "Offset", the rectangle "Size" (a
// PopupRectToolSize), "ShowDim" and the geometry settings "Preset" (a PopupWindowOpt).
KELBO_TAG_ROWS_OPT_CELL(WindowObjOpt, 0x8a6bab3b7ce0ea7dull, TAG_NAME, TAG_DRILL_MODE, TAG_DRILL_DEPTH, TAG_OFFSET,
                        TAG_SIZE, TAG_SHOW_DIM, TAG_PRESET)
KELBO_OPT_CELL(WinDoorObjOpt, 0xf8c02e4255c43df4ull, HCell)
