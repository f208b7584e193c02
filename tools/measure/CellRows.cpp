// The class table's rows of the measuring options.

#include "cells/CellRow.h"
#include "tools/measure/MeasureOpt.h"

CellRowList CellRowsOfToolsMeasure() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(InfoOpt),
      KELBO_CELL_ROW(VaultOpt),
  };
  return rows;
}
