#pragma once
// The option cells of the document objects held by the options tree, and the suggest method with which an object proposes its parent.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// How a parent is suggested: 0 the current one kept, 1 the selected node, 2 the node under the mouse.
KELBO_ENUM_CELL(ec_Suggest, 0xbddab4ec934467d9ull, 3)
KELBO_OPT_CELL(DocObjData, 0xf317f3c3446bf42bull, HCell)
KELBO_OPT_CELL(BoolObjOpt, 0xb132622c912f5f54ull, HCell)
