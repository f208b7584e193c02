#include "ui/UiCells.h"

#include "foundation/stream/MemBlock.h"

KELBO_UI_CELL_LIST(KELBO_ENUM_CELL_DEF)
