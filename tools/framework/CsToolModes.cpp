/*
 * Supplies the out-of-line definitions behind the two mode enum cells.
 */
#include "tools/framework/CsToolModes.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_2D3D)
KELBO_ENUM_CELL_DEF(ec_HV)
