#pragma once
// The pipe's choices: the rail kind ec_PipePrim (0 line, 1 curve, 2 round: a polyline with
// rounded corners), the section ec_PipeShape (0 square, 1 circle) and the sideways shift of the
// rail ec_PipeOffset (0 "off", 1 "Offset", 2 "Handle": shifted, an open chain keeping its own
// ends); -1 when none.

#include "cells/EnumCells.h"

KELBO_ENUM_CELL(ec_PipePrim, 0x52147c058ff45565ull, 3)
KELBO_ENUM_CELL(ec_PipeShape, 0x40cb0a76b303ba1full, 2)
KELBO_ENUM_CELL(ec_PipeOffset, 0x819a037de7b4fad5ull, 3)
