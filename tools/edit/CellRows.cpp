// The class table's rows of the edit utilities.

#include "cells/CellRow.h"
#include "tools/edit/JoinExplodeUtil.h"

CellRowList CellRowsOfToolsEdit() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(JoinUtil),
      KELBO_CELL_ROW(ExplodeUtil),
  };
  return rows;
}
