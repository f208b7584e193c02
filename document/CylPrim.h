#pragma once
// The cylinder variants: 0 cylinder, 1 cone, 2 tube; -1 when none.

#include "cells/EnumCells.h"

KELBO_ENUM_CELL(ec_CylPrim, 0x9f07a31c18dca810ull, 3)
