#pragma once
// The option cells of the stairs, railings and fences.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

KELBO_OPT_CELL(LineRailingOpt, 0x54d09fd69f8882b3ull, HCell)
KELBO_OPT_CELL(FenceObjOpt, 0x9345e1f531eca9d6ull, HCell)
