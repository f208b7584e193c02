#include "document/BoxPrim.h"

KELBO_ENUM_CELL_DEF(ec_BoxPrim)
