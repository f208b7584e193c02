#include "tools/edit/RoundTool.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_ValRange)
