// The class table's rows of the edit tools, their options and utilities.

#include "cells/CellRow.h"
#include "tools/edit/CutUtil.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/edit/EdgeSoftHard.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/edit/JoinExplodeUtil.h"
#include "tools/edit/PatchTool.h"
#include "tools/edit/PatchZone.h"
#include "tools/edit/ProfileTool.h"
#include "tools/edit/QuadSurfTool.h"
#include "tools/edit/RefineTool.h"
#include "tools/edit/RoundTool.h"

// Gives the key, the create function and the base key function of each listed class. The rows
// written out in full carry the class's own key but HCell::Create, so creating a cell through such
// a row does not run that class's constructor. A new class needs its header included above and the
// form of row that suits how it is made.
CellRowList CellRowsOfToolsEdit() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(JoinUtil),
      KELBO_CELL_ROW(ExplodeUtil),
      KELBO_CELL_ROW(CutUtilOpt),
      KELBO_CELL_ROW(ec_CutMode),
      KELBO_CELL_ROW(CutUtil),
      KELBO_CELL_ROW(KnifeUtil),
      KELBO_CELL_ROW(LineCutUtil),
      KELBO_CELL_ROW(RectCutUtil),
      KELBO_CELL_ROW(CircCutUtil),
      KELBO_CELL_ROW(ArcCutUtil),
      KELBO_CELL_ROW(PointCutUtil),
      KELBO_CELL_ROW(ExtrSurfTool),
      KELBO_CELL_ROW(ec_RadAngMode),
      KELBO_CELL_ROW(ProfileObjOpt),
      KELBO_CELL_ROW(ProfileTool),
      KELBO_CELL_ROW(RoundTool),
      // Made only by their servers over a NURBS object.
      {RefineTool::SKEY, &HCell::Create, &RefineTool::BaseCellSKeyStat},
      {RefineZone::SKEY, &HCell::Create, &RefineZone::BaseCellSKeyStat},
      {SoftTool::SKEY, &HCell::Create, &SoftTool::BaseCellSKeyStat},
      {PatchZone::SKEY, &HCell::Create, &PatchZone::BaseCellSKeyStat},
      {PatchTool::SKEY, &HCell::Create, &PatchTool::BaseCellSKeyStat},
      {QuadSurfTool::SKEY, &HCell::Create, &QuadSurfTool::BaseCellSKeyStat},
  };
  // The array is static, so it still exists after the return. No null row ends it, unlike the
  // panel tables, so its length has to come from the array itself.
  return rows;
}
