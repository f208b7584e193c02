#pragma once
// The option cell of the move, rotate, scale, mirror and drag tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(ModifyOpt, 0xe9fa197451acbec1ull, HCell)
