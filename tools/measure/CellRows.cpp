// The class table's rows of the measuring options and the stored-form self-test.

#include "cells/CellRow.h"
#include "tools/measure/HCellVerTestUtil.h"
#include "tools/measure/MeasureOpt.h"

CellRowList CellRowsOfToolsMeasure() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(InfoOpt),
      KELBO_CELL_ROW(VaultOpt),
      KELBO_CELL_ROW(HCellVerTestUtil),
      KELBO_CELL_ROW(HCellVerTestUtil_ExecuteTest),
      KELBO_CELL_ROW(HCellVerTestUtil_OpenLogFile),
  };
  return rows;
}
