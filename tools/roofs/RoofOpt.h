#pragma once
// The option cells of the roofs.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(RoofOpt, 0xa1f1e5ab22bc86d9ull, HCell)
KELBO_OPT_CELL(AutoRoofObjOpt, 0x90f3d3a0ff3a587bull, HCell)
KELBO_OPT_CELL(ExtendRoofObjOpt, 0x6ce824d4a40b89daull, HCell)
KELBO_OPT_CELL(LineRoofObjOpt, 0x8c3567ab7b2cc916ull, HCell)
KELBO_OPT_CELL(NGonRoofObjOpt, 0x2c1a278892183ba6ull, HCell)
KELBO_OPT_CELL(RectRoofObjOpt, 0x483311a0fc63a732ull, HCell)
