/*
 * Supplies the common enumeration cell definitions for the cylinder variants.
 */
#include "document/CylPrim.h"

KELBO_ENUM_CELL_DEF(ec_CylPrim)
