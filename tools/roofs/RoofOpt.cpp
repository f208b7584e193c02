#include "tools/roofs/RoofOpt.h"

KELBO_OPT_CELL_DEF(RoofOpt, HCell)
KELBO_OPT_CELL_DEF(AutoRoofObjOpt, HCell)
KELBO_OPT_CELL_DEF(ExtendRoofObjOpt, HCell)
KELBO_OPT_CELL_DEF(LineRoofObjOpt, HCell)
KELBO_OPT_CELL_DEF(NGonRoofObjOpt, HCell)
KELBO_OPT_CELL_DEF(RectRoofObjOpt, HCell)
