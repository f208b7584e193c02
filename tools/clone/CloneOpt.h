#pragma once
// The option cells of the clone tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(CloneSrcOpt, 0x9445acce31183191ull, HCell)
KELBO_OPT_CELL(CloneRailOpt, 0x9cb6638677dccd3ull, HCell)
KELBO_OPT_CELL(CloneRandOpt, 0xacccbfd892ab7a22ull, HCell)
KELBO_OPT_CELL(CloneCollOpt, 0x13f854cbbfc70689ull, HCell)
KELBO_OPT_CELL(PointCloneOpt, 0xea21618e1445bfabull, HCell)
KELBO_OPT_CELL(LineCloneOpt, 0x866bc0f1706e5697ull, HCell)
KELBO_OPT_CELL(ArrayCloneOpt, 0xdc8e0ed270ef0fe2ull, HCell)
KELBO_OPT_CELL(RadialCloneOpt, 0x1c015595d368da2full, HCell)
KELBO_OPT_CELL(SurfaceCloneOpt, 0x929712394df3bfecull, HCell)
