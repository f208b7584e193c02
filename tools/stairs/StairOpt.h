#pragma once
// The option cells of the stairs, railings and fences.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

// How a drawn chain becomes a railing's path ("Mode": ec_LineType) and what its guides show.
KELBO_TAG_ROWS_OPT_CELL(LineRailingOpt, 0x54d09fd69f8882b3ull, TAG_MODE, TAG_SHOW_DIST, TAG_SHOW_ANG, TAG_SHOW_WGHT)
KELBO_OPT_CELL(FenceObjOpt, 0x9345e1f531eca9d6ull, HCell)
