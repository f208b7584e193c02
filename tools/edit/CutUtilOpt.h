#pragma once
// The options the cut utilities and the knife share (the options' "Cut"), and the cut mode.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"

// What a cut does: 0 slice, 1 subtract, 2 intersect.
KELBO_ENUM_CELL(ec_CutMode, 0x0b7d03d64e6a2ac0ull, 3)

// "CutMode" (ec_CutMode), "SlcType" (ec_2D3D), "CurDiv", the knife's "KnifeBlades",
// "KnifeBladeCount" and "KnifeBladeDist", the input modes "LineMode" (ec_LineType), "RectMode"
// (ec_TRectMode), "CircMode" (ec_TCirMode) and "ArcMode" (ec_TArcMode), then seven display flags.
KELBO_TAG_ROWS_OPT_CELL(CutUtilOpt, 0x2f9714cf7a2b60d5ull, TAG_CUT_MODE, TAG_SLC_TYPE, TAG_CUR_DIV, TAG_KNIFE_BLADES,
                        TAG_KNIFE_BLADE_COUNT, TAG_KNIFE_BLADE_DIST, TAG_LINE_MODE, TAG_RECT_MODE, TAG_CIRC_MODE,
                        TAG_ARC_MODE, TAG_RECT_SHOW_DIM, TAG_LINE_SHOW_DIST, TAG_LINE_SHOW_ANG, TAG_LINE_SHOW_WGHT,
                        TAG_CIRC_SHOW_DIM, TAG_ARC_SHOW_DIM, TAG_ARC_SHOW_ANG)

// The options' "Cut"; null without the options.
CutUtilOpt* CutOpt();
