#include "tools/measure/MeasureOpt.h"

KELBO_OPT_CELL_DEF(InfoOpt, HCell)
KELBO_OPT_CELL_DEF(VaultOpt, HCell)
