// The class table's rows of the coordinate-system commands.

#include "cells/CellRow.h"
#include "tools/ucs/UcsCmd.h"

CellRowList CellRowsOfToolsUcs() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(AutoUcsCmd),
      KELBO_CELL_ROW(FixUcsCmd),
  };
  return rows;
}
