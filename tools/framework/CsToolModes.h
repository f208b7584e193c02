#pragma once
// The depth kind and orientation every construction tool carries.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"

// A tool's depth kind: 0 "2D", 1 "3D" (the depth value applies); -1 none.
KELBO_ENUM_CELL(ec_2D3D, 0x9296da6965713ad5ull, 2)
// 0 horizontal, 1 vertical; -1 unset.
KELBO_ENUM_CELL(ec_HV, 0x87c5e7ba895239c8ull, 2)
