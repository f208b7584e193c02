#pragma once
// The size cells of the circle and arc input tools (the rectangle's are in RectToolSize.h), the
// rectangle input mode, and the depth kind and orientation every construction tool carries. Each
// option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "tools/construction/RectToolSize.h"

// Rectangle input: 0 "Cent" from the centre, 1 "Corn" from a corner, 2 "Rot" rotated from a base edge.
KELBO_ENUM_CELL(ec_TRectMode, 0x64f16b900d28cd3cull, 3)
// A tool's depth kind: 0 "2D", 1 "3D" (the depth value applies); -1 none.
KELBO_ENUM_CELL(ec_2D3D, 0x9296da6965713ad5ull, 2)
// 0 horizontal, 1 vertical; -1 unset.
KELBO_ENUM_CELL(ec_HV, 0x87c5e7ba895239c8ull, 2)
KELBO_OPT_CELL(ArcToolSize, 0xe03705ad3574711cull, HCell)
KELBO_OPT_CELL(CircToolSize, 0x349eed6e7eb7f77ull, HCell)
