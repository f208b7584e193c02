#include "tools/architecture/ArchOpt.h"

KELBO_OPT_CELL_DEF(WallObjOpt, HCell)
KELBO_OPT_CELL_DEF(FloorObjOpt, HCell)
KELBO_OPT_CELL_DEF(WindowObjOpt, HCell)
KELBO_OPT_CELL_DEF(WinDoorObjOpt, HCell)
