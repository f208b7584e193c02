#pragma once
// How the explode edit cuts a curve: 0 after each picked segment, 1 where the segment state
// changes, 2 at every joint, 3 only around removed segments (the merge edit's cut).

#include "cells/EnumCells.h"

KELBO_ENUM_CELL(ec_ExplCurTo, 0x24ddade2b633a85ull, 4)
