/*
 * Supplies the definitions behind the three enum cells declared in the header.
 */
#include "document/PipePrim.h"

KELBO_ENUM_CELL_DEF(ec_PipePrim)
KELBO_ENUM_CELL_DEF(ec_PipeShape)
KELBO_ENUM_CELL_DEF(ec_PipeOffset)
