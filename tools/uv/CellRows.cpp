// The class table's rows of the UV options and tools.

#include "cells/CellRow.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/QuadUVUtil.h"
#include "tools/uv/RandUVUtil.h"
#include "tools/uv/RectUVUtil.h"
#include "tools/uv/UVOpt.h"
#include "tools/uv/UVUtil.h"

// The rows are one static array, so they stay in place after the return. A new cell class of this
// folder needs its row here and its header above; enum cells such as ec_TQuadMode are listed just
// like options and tools.
CellRowList CellRowsOfToolsUv() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(UVOpt),
      KELBO_CELL_ROW(PopupUvSize),
      KELBO_CELL_ROW(ec_UVRectMode),
      KELBO_CELL_ROW(UVUtilOpt),
      KELBO_CELL_ROW(RectUVOpt),
      KELBO_CELL_ROW(ec_TQuadMode),
      KELBO_CELL_ROW(QuadUVOpt),
      KELBO_CELL_ROW(RandUVOpt),
      KELBO_CELL_ROW(UVUtil),
      KELBO_CELL_ROW(UVUtil_NewUvMap),
      KELBO_CELL_ROW(UVUtil_RescanMaterials),
      KELBO_CELL_ROW(RandUVUtil),
      KELBO_CELL_ROW(RectUVUtil),
      KELBO_CELL_ROW(QuadTool),
      KELBO_CELL_ROW(QuadUVUtil),
  };
  return rows;
}
