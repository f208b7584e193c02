// The class table's rows of the roof options, the shingle preset cell, the roof objects and the
// shingles object with its button messages.

#include "cells/CellRow.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/ExtendRoofObj.h"
#include "tools/roofs/LineRoofObj.h"
#include "tools/roofs/NGonRoofObj.h"
#include "tools/roofs/RectRoofObj.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/roofs/ShinglesObj.h"
#include "tools/roofs/ShinglesPreset.h"

// Lists the cell classes of the roof tools for the class table. A class that is to be found there
// through this group needs its row here, with its header included above. The rows carry no count
// or end marker, so adding one changes nothing else in this function.
CellRowList CellRowsOfToolsRoofs() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(RoofOpt),
      KELBO_CELL_ROW(AutoRoofObjOpt),
      KELBO_CELL_ROW(ExtendRoofObjOpt),
      KELBO_CELL_ROW(LineRoofObjOpt),
      KELBO_CELL_ROW(NGonRoofObjOpt),
      KELBO_CELL_ROW(RectRoofObjOpt),
      KELBO_CELL_ROW(ShinglesPresetCell),
      KELBO_CELL_ROW(RectRoofObj),
      KELBO_CELL_ROW(NGonRoofObj),
      KELBO_CELL_ROW(LineRoofObj),
      KELBO_CELL_ROW(AutoRoofObj),
      KELBO_CELL_ROW(ShinglesObj),
      KELBO_CELL_ROW(ShinglesObj_NewPreset),
      KELBO_CELL_ROW(ShinglesObj_SavePreset),
      KELBO_CELL_ROW(ShinglesObj_DeletePreset),
      KELBO_CELL_ROW(ShinglesObj_NewLib),
      KELBO_CELL_ROW(ShinglesObj_DeleteLib),
      KELBO_CELL_ROW(ShinglesObj_AddConnector),
      KELBO_CELL_ROW(ShinglesObj_DeleteConnector),
      KELBO_CELL_ROW(ExtendRoofObj),
  };
  // The array is static, so it outlives the call and the returned list may go on referring to it.
  return rows;
}
