#pragma once
// The circle input mode: 0, 1 and 2 a circle given by one radius, 3 an ellipse given by two
// radii; -1 when none.

#include "cells/EnumCells.h"

KELBO_ENUM_CELL(ec_TCirMode, 0xc8c194bbfbf7aeb6ull, 4)
