#include "tools/clone/CloneOpt.h"

KELBO_OPT_CELL_DEF(CloneSrcOpt, HCell)
KELBO_OPT_CELL_DEF(CloneRailOpt, HCell)
KELBO_OPT_CELL_DEF(CloneRandOpt, HCell)
KELBO_OPT_CELL_DEF(CloneCollOpt, HCell)
KELBO_OPT_CELL_DEF(PointCloneOpt, HCell)
KELBO_OPT_CELL_DEF(LineCloneOpt, HCell)
KELBO_OPT_CELL_DEF(ArrayCloneOpt, HCell)
KELBO_OPT_CELL_DEF(RadialCloneOpt, HCell)
KELBO_OPT_CELL_DEF(SurfaceCloneOpt, HCell)
