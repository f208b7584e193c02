#pragma once
// The option cells of the edit, detail and patch tools, and the polygon-or-instance choice.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// Library shapes placed as 0 polygons or 1 shape instances.
KELBO_ENUM_CELL(ec_PolInst, 0xc45e9e80be14e8bcull, 2)
KELBO_OPT_CELL(CutUtilOpt, 0x2f9714cf7a2b60d5ull, HCell)
KELBO_OPT_CELL(JoinOpt, 0x26d6d6ae934f4360ull, HCell)
KELBO_OPT_CELL(ExplodeOpt, 0xa95ab2d4ae683cdull, HCell)
KELBO_OPT_CELL(RefineOpt, 0xafd8ee6fdc876394ull, HCell)
KELBO_OPT_CELL(PatchOpt, 0xe7299507bb405800ull, HCell)
KELBO_OPT_CELL(FlatPatchOpt, 0xfd385fbb4cb781bcull, HCell)
KELBO_OPT_CELL(TerPatchOpt, 0x629571ca0957060dull, HCell)
KELBO_OPT_CELL(SoftOpt, 0xe0cda554430a3c22ull, HCell)
KELBO_OPT_CELL(OffsetOpt, 0xa32f909ff60d6daeull, HCell)
KELBO_OPT_CELL(RoundObjOpt, 0x7105840fd6497248ull, HCell)
KELBO_OPT_CELL(ProfileObjOpt, 0xce0a54621a4f1eb0ull, HCell)
KELBO_OPT_CELL(ExtrudeOpt, 0x69717645f7c58f6dull, HCell)
