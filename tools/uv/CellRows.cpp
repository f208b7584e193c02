// The class table's rows of the UV options and tools.

#include "cells/CellRow.h"
#include "tools/uv/UVOpt.h"

CellRowList CellRowsOfToolsUv() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(UVOpt),
      KELBO_CELL_ROW(PopupUvSize),
      KELBO_CELL_ROW(ec_UVRectMode),
      KELBO_CELL_ROW(UVUtilOpt),
      KELBO_CELL_ROW(RectUVOpt),
      KELBO_CELL_ROW(QuadUVOpt),
      KELBO_CELL_ROW(RandUVOpt),
  };
  return rows;
}
