#pragma once
// Small value cells of the drawn interface: how a text is placed in its box.

#include "cells/EnumCells.h"

// Horizontal placement: 0 left, 1 right, 2 centre; any other value places like 0.
KELBO_ENUM_CELL(ec_LRC, 0x8c996939f313b6dbull, 3)
// Vertical placement: 0 at the smaller y, 1 at the larger y, 2 centred.
KELBO_ENUM_CELL(ec_DUC, 0x5b14c107ccd700faull, 3)

// Rows of the class table for the cells above.
#define KELBO_UI_CELL_LIST(X) X(ec_LRC) X(ec_DUC)
