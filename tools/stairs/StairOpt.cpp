#include "tools/stairs/StairOpt.h"

KELBO_OPT_CELL_DEF(LineRailingOpt, HCell)
KELBO_OPT_CELL_DEF(FenceObjOpt, HCell)
