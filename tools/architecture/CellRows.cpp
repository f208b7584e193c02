// The class table's rows of the architecture options.

#include "cells/CellRow.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/ElementObj.h"
#include "tools/architecture/FloorObj.h"
#include "tools/architecture/WinDoorObj.h"
#include "tools/architecture/WinDoorOpt.h"
#include "tools/architecture/WindowObj.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/architecture/WallObj.h"

// Gives the cell system the rows for the wall, floor, window, window-and-door and element classes
// and their enumeration cells, so each of them can be looked up in the class table. A class
// declared in these headers with its own key needs a row here as well.
CellRowList CellRowsOfToolsArchitecture() {
  // Static, so the rows are set up once and still exist after the function has returned.
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(WallObjOpt),
      KELBO_CELL_ROW(WallObj),
      KELBO_CELL_ROW(ElementObj),
      KELBO_CELL_ROW(WindowObj),
      KELBO_CELL_ROW(FloorObjOpt),
      KELBO_CELL_ROW(FloorObj),
      KELBO_CELL_ROW(ec_FloorMode),
      KELBO_CELL_ROW(WindowObjOpt),
      KELBO_CELL_ROW(WinDoorObj),
      KELBO_CELL_ROW(WinDoorObjOpt),
      KELBO_CELL_ROW(WinDoorView),
      KELBO_CELL_ROW(WinDoorObj_Rot90),
      KELBO_CELL_ROW(ec_DrillMode),
      KELBO_CELL_ROW(ec_WinGeom),
      KELBO_CELL_ROW(ec_WinAlign),
      KELBO_CELL_ROW(ec_WindowTopType),
      KELBO_CELL_ROW(ec_ProfHndPlace),
      KELBO_CELL_ROW(WindowShapeOpt),
      KELBO_CELL_ROW(WindowOpt),
      KELBO_CELL_ROW(PopupWindowOpt),
      KELBO_CELL_ROW(PopupWindowSizeOpt),
  };
  return rows;
}
