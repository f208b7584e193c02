#include "tools/construction/ToolSize.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_TRectMode)
KELBO_OPT_CELL_DEF(ArcToolSize, HCell)
KELBO_OPT_CELL_DEF(CircToolSize, HCell)
