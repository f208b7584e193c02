#pragma once
// The round tool's cells.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"

// The limit of a handle value ("Range" of ValType): 0 none, 1 not below 0, 2 not above 0, 3
// between the handle's minimum and maximum.
KELBO_ENUM_CELL(ec_ValRange, 0xe56a9b61c2c4c220ull, 4)
