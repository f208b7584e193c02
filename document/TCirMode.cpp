/*
 * Expands the macro that supplies the circle mode cell's definitions.
 */
#include "document/TCirMode.h"

KELBO_ENUM_CELL_DEF(ec_TCirMode)
