/*
 * Supplies the definitions behind the option cells and the polygon-or-instance choice, one macro
 * line per class, with HCell named as the base of every option cell.
 */
#include "tools/edit/EditOpt.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_PolInst)
KELBO_OPT_CELL_DEF(CutUtilOpt, HCell)
KELBO_OPT_CELL_DEF(JoinOpt, HCell)
KELBO_OPT_CELL_DEF(ExplodeOpt, HCell)
KELBO_OPT_CELL_DEF(RefineOpt, HCell)
KELBO_OPT_CELL_DEF(PatchOpt, HCell)
KELBO_OPT_CELL_DEF(FlatPatchOpt, HCell)
KELBO_OPT_CELL_DEF(TerPatchOpt, HCell)
KELBO_OPT_CELL_DEF(SoftOpt, HCell)
KELBO_OPT_CELL_DEF(OffsetOpt, HCell)
KELBO_OPT_CELL_DEF(RoundObjOpt, HCell)
KELBO_OPT_CELL_DEF(ProfileObjOpt, HCell)
KELBO_OPT_CELL_DEF(ExtrudeOpt, HCell)
