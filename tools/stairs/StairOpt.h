#pragma once
// The option cells of the stairs, railings and fences.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(RailingOpt, 0xaa48f7507c3697f7ull, HCell)
KELBO_OPT_CELL(PopupRailingObjOpt, 0xc086d3a9425170c7ull, RailingOpt)
KELBO_OPT_CELL(LineRailingOpt, 0x54d09fd69f8882b3ull, HCell)
KELBO_OPT_CELL(StairRailingOpt, 0x97457fc608cb996aull, HCell)
KELBO_OPT_CELL(FenceObjOpt, 0x9345e1f531eca9d6ull, HCell)
KELBO_OPT_CELL(StairsOpt, 0xfe2045fafc926176ull, HCell)
KELBO_OPT_CELL(StepsOpt, 0xeb3bf67742e92741ull, HCell)
