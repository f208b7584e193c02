#include "tools/modify/ModifyOpt.h"

KELBO_OPT_CELL_DEF(ModifyOpt, HCell)
