#include "tools/primitives/PrimOpt.h"

KELBO_OPT_CELL_DEF(PrimOpt, HCell)
KELBO_OPT_CELL_DEF(LineObjOpt, HCell)
KELBO_OPT_CELL_DEF(RectObjOpt, HCell)
KELBO_OPT_CELL_DEF(ArcObjOpt, HCell)
KELBO_OPT_CELL_DEF(CircObjOpt, HCell)
KELBO_OPT_CELL_DEF(PolObjOpt, HCell)
KELBO_OPT_CELL_DEF(BoxObjOpt, HCell)
KELBO_OPT_CELL_DEF(CylObjOpt, HCell)
KELBO_OPT_CELL_DEF(SphObjOpt, HCell)
KELBO_OPT_CELL_DEF(ArcsecObjOpt, HCell)
KELBO_OPT_CELL_DEF(PipeObjOpt, HCell)
