#pragma once
// The option cells of UV mapping.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(UVOpt, 0x9024a2d9309f72afull, HCell)
KELBO_OPT_CELL(UVUtilOpt, 0xd3614514e036ba7ull, HCell)
KELBO_OPT_CELL(RectUVOpt, 0xe34b58dc6d50e3edull, HCell)
KELBO_OPT_CELL(QuadUVOpt, 0x54fd6d362d46dc51ull, HCell)
KELBO_OPT_CELL(RandUVOpt, 0xa916608b09070bdaull, HCell)
