#include "tools/stairs/StairOpt.h"

KELBO_OPT_CELL_DEF(RailingOpt, HCell)
KELBO_OPT_CELL_DEF(PopupRailingObjOpt, RailingOpt)
KELBO_OPT_CELL_DEF(LineRailingOpt, HCell)
KELBO_OPT_CELL_DEF(StairRailingOpt, HCell)
KELBO_OPT_CELL_DEF(FenceObjOpt, HCell)
KELBO_OPT_CELL_DEF(StairsOpt, HCell)
KELBO_OPT_CELL_DEF(StepsOpt, HCell)
