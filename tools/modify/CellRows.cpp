// The class table's rows of the modify options.

#include "cells/CellRow.h"
#include "tools/modify/ModifyOpt.h"

CellRowList CellRowsOfToolsModify() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ModifyOpt),
  };
  return rows;
}
