// The class table's rows of the edit tools' options.

#include "cells/CellRow.h"
#include "tools/edit/CutUtilOpt.h"

CellRowList CellRowsOfToolsEdit() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(CutUtilOpt),
      KELBO_CELL_ROW(ec_CutMode),
  };
  return rows;
}
