// The class table's rows of the modify options and their choices.

#include "cells/CellRow.h"
#include "tools/modify/ModifyOpt.h"

CellRowList CellRowsOfToolsModify() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ModifyOpt),
      KELBO_CELL_ROW(ec_SelMode),
      KELBO_CELL_ROW(ec_DragRefine),
      KELBO_CELL_ROW(ec_DragCtrl),
      KELBO_CELL_ROW(ec_ScaleType),
  };
  return rows;
}
