// The class table's rows of the construction tools and their sizes.

#include "cells/CellRow.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"

// Gathers one KELBO_CELL_ROW entry per class, for tools as well as for the mode, size and helper
// cells. A construction class missing here is missing from the returned list, so a new one needs
// both its entry and its header above.
CellRowList CellRowsOfToolsConstruction() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ec_TRectMode),
      KELBO_CELL_ROW(RectToolSize),
      KELBO_CELL_ROW(PopupRectToolSize),
      KELBO_CELL_ROW(ArcToolSize),
      KELBO_CELL_ROW(ec_TArcMode),
      KELBO_CELL_ROW(ArcTool),
      KELBO_CELL_ROW(ec_TAngleMode),
      KELBO_CELL_ROW(AngleTool),
      KELBO_CELL_ROW(CircToolSize),
      KELBO_CELL_ROW(RectTool),
      KELBO_CELL_ROW(CircTool),
      KELBO_CELL_ROW(NetTool),
      KELBO_CELL_ROW(NetPnt),
      KELBO_CELL_ROW(ContNetPnt),
      KELBO_CELL_ROW(ec_NetMode),
      KELBO_CELL_ROW(NetTool_Close),
      KELBO_CELL_ROW(NetTool_DeleteLast),
      KELBO_CELL_ROW(RectCorn),
  };
  // The array is static, so its rows outlive the call even if the returned list merely refers to
  // them.
  return rows;
}
