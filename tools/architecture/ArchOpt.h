#pragma once
// The option cells of the wall, floor, window and window-and-door tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(WallObjOpt, 0xd2759aa880e8a15ull, HCell)
KELBO_OPT_CELL(FloorObjOpt, 0x2d367f4d828be8c3ull, HCell)
KELBO_OPT_CELL(WindowObjOpt, 0x8a6bab3b7ce0ea7dull, HCell)
KELBO_OPT_CELL(WinDoorObjOpt, 0xf8c02e4255c43df4ull, HCell)
