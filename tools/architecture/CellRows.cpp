// The class table's rows of the architecture options.

#include "cells/CellRow.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WallObj.h"

CellRowList CellRowsOfToolsArchitecture() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(WallObjOpt),
      KELBO_CELL_ROW(WallObj),
      KELBO_CELL_ROW(FloorObjOpt),
      KELBO_CELL_ROW(WindowObjOpt),
      KELBO_CELL_ROW(WinDoorObjOpt),
  };
  return rows;
}
