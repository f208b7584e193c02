// The class table's rows of the stair, steps and railing options and the stair.

#include "cells/CellRow.h"
#include "tools/stairs/ArcStairObj.h"
#include "tools/stairs/EdgToStairUtil.h"
#include "tools/stairs/FenceObj.h"
#include "tools/stairs/LineRailingObj.h"
#include "tools/stairs/LineStairObj.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/RectStairObj.h"
#include "tools/stairs/SpiralStairObj.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairObj.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StairRailingObj.h"
#include "tools/stairs/StepsOpt.h"

// The table is a function-local static, so it is set up on the first call and stays in place until
// the program ends. A list that refers to the rows therefore remains valid after the return, which
// an ordinary local array would not allow. A class of this folder gets into the class table
// through a row here, and its header has to be included above for the macro to name it.
CellRowList CellRowsOfToolsStairs() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(RailingOpt),
      KELBO_CELL_ROW(PopupRailingObjOpt),
      KELBO_CELL_ROW(LineRailingOpt),
      KELBO_CELL_ROW(StairRailingOpt),
      KELBO_CELL_ROW(RailingObj),
      KELBO_CELL_ROW(StairRailingObj),
      KELBO_CELL_ROW(LineRailingObj),
      KELBO_CELL_ROW(FenceObjOpt),
      KELBO_CELL_ROW(FenceObj),
      KELBO_CELL_ROW(StairsOpt),
      KELBO_CELL_ROW(StepsOpt),
      KELBO_CELL_ROW(Stair),
      KELBO_CELL_ROW(StairObj),
      KELBO_CELL_ROW(RectStairObj),
      KELBO_CELL_ROW(LineStairObj),
      KELBO_CELL_ROW(LineStairObj_Close),
      KELBO_CELL_ROW(LineStairObj_DeleteLast),
      KELBO_CELL_ROW(ArcStairObj),
      KELBO_CELL_ROW(SpiralStairObj),
      KELBO_CELL_ROW(EdgToStairUtil),
  };
  return rows;
}
