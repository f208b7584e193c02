#pragma once
// The collision kinds of shape instances and cloned copies: 0 none, 1 bubble (sphere), 2 box,
// 3 cylinder.

#include "cells/EnumCells.h"

KELBO_ENUM_CELL(ec_CollType, 0x71d8aa87846d7fb4ull, 4)
