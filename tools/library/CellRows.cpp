// The class table's rows of the shape libraries and their views.

#include "cells/CellRow.h"
#include "tools/library/AddLibTool.h"
#include "tools/library/AddToLibUtil.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/Lib.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"

// Supplies the class table with the rows of the library cells, one macro line per class, each
// needing its header above. The array is static, so its storage outlives the call. CShapeLibrary
// has no row, as it declares no cell keys of its own beyond those of BShapeLibrary.
CellRowList CellRowsOfToolsLibrary() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ec_LibType),
      KELBO_CELL_ROW(LibOpt),
      KELBO_CELL_ROW(LibOptContCell),
      KELBO_CELL_ROW(LibView),
      KELBO_CELL_ROW(LibTypeView),
      KELBO_CELL_ROW(ec_AddLibType),
      KELBO_CELL_ROW(AddLibView),
      KELBO_CELL_ROW(Lib),
      KELBO_CELL_ROW(LibItem),
      KELBO_CELL_ROW(LibDir),
      KELBO_CELL_ROW(LibFile),
      KELBO_CELL_ROW(AddLibTool),
      KELBO_CELL_ROW(AddToLibUtil),
      KELBO_CELL_ROW(AddToLibUtil_SaveShape),
      KELBO_CELL_ROW(AddToLibUtil_DelShape),
      KELBO_CELL_ROW(AddToLibUtil_AddDir),
      KELBO_CELL_ROW(AddToLibUtil_DelDir),
      KELBO_CELL_ROW(BShapeLibrary),
      KELBO_CELL_ROW(BShapeLibrary_ShapeLoaded),
  };
  return rows;
}
