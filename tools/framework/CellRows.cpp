// The class table's rows of the tool bases, handle values, snap constraints and commands.

#include "cells/CellRow.h"
#include "cells/HCell.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/Constr.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/EdgeTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/framework/PointCsTool.h"
#include "tools/framework/PointTool.h"
#include "tools/framework/ScnCmd.h"
#include "tools/framework/SegTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/ValType.h"
#include "tools/framework/VectorTool.h"

// Each row ties a class key to function pointers. The rows written out by hand differ in the
// second field: ScnCmd and BTool have null there, so their rows offer no way to create an object,
// while EdgeTool names HCell::Create. A further class of these tools needs its own row here to be
// listed by this function.
CellRowList CellRowsOfToolsFramework() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ValType),
      KELBO_CELL_ROW(ec_ValAdjust),
      KELBO_CELL_ROW(ec_ValRange),
      KELBO_CELL_ROW(Constr),
      KELBO_CELL_ROW(RayConstr),
      KELBO_CELL_ROW(PivConstr),
      KELBO_CELL_ROW(CornUcsConstr),
      KELBO_CELL_ROW(ChainUcsConstr),
      {ScnCmd::SKEY, nullptr, &ScnCmd::BaseCellSKeyStat},
      KELBO_CELL_ROW(CleanupCmd),
      KELBO_CELL_ROW(CollapseCmd),
      KELBO_CELL_ROW(ConvertCmd),
      KELBO_CELL_ROW(GridCmd),
      KELBO_CELL_ROW(CsArea),
      KELBO_CELL_ROW(CsCloned),
      KELBO_CELL_ROW(PointTool),
      {BTool::SKEY, nullptr, &BTool::BaseCellSKeyStat},
      KELBO_CELL_ROW(CsTool),
      KELBO_CELL_ROW(PointCsTool),
      KELBO_CELL_ROW(AdjustTool),
      KELBO_CELL_ROW(VectorTool),
      KELBO_CELL_ROW(EditTool),
      {EdgeTool::SKEY, &HCell::Create, &EdgeTool::BaseCellSKeyStat},
      KELBO_CELL_ROW(EdgeSelect),
      KELBO_CELL_ROW(SegTool),
      KELBO_CELL_ROW(PickSurfTool),
      KELBO_CELL_ROW(Snap),
      KELBO_CELL_ROW(CSnap),
      KELBO_CELL_ROW(ec_2D3D),
      KELBO_CELL_ROW(ec_HV),
  };
  // The array is static, so it is set up on the first call and stays in place after the return,
  // whatever the list keeps of it.
  return rows;
}
