#pragma once
// The option cells of the primitive tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(PrimOpt, 0x435952fdb3646fb2ull, HCell)
KELBO_OPT_CELL(LineObjOpt, 0x9f96118ef04a579ull, HCell)
KELBO_OPT_CELL(RectObjOpt, 0x72a13d273d19eae2ull, HCell)
KELBO_OPT_CELL(ArcObjOpt, 0xfa59efb17119e4a0ull, HCell)
KELBO_OPT_CELL(CircObjOpt, 0x7bce0da062753580ull, HCell)
KELBO_OPT_CELL(PolObjOpt, 0x8830b7515282ac5aull, HCell)
KELBO_OPT_CELL(BoxObjOpt, 0xa338cffb59cca072ull, HCell)
KELBO_OPT_CELL(CylObjOpt, 0xd62deb5bc77c303aull, HCell)
KELBO_OPT_CELL(SphObjOpt, 0x8a6759c239640da2ull, HCell)
KELBO_OPT_CELL(ArcsecObjOpt, 0x7fd2a213f4cd14dbull, HCell)
KELBO_OPT_CELL(PipeObjOpt, 0xeae7c006f5427cdull, HCell)
