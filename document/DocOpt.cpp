#include "document/DocOpt.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_Suggest)
KELBO_OPT_CELL_DEF(DocObjData, HCell)
KELBO_OPT_CELL_DEF(BoolObjOpt, HCell)
