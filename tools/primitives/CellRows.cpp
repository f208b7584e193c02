// The class table's rows of the primitive options, kinds and objects.

#include "cells/CellRow.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/ArcsecObj.h"
#include "tools/primitives/BoxObj.h"
#include "tools/primitives/CylObj.h"
#include "tools/primitives/PipeObj.h"
#include "tools/primitives/SphObj.h"

// The rows are static inside the function, so they are set up by the first call at the latest,
// whatever the order in which files are initialised, and they outlive the return.
CellRowList CellRowsOfToolsPrimitives() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(PrimOpt),
      KELBO_CELL_ROW(LineObjOpt),
      KELBO_CELL_ROW(RectObjOpt),
      KELBO_CELL_ROW(ArcObjOpt),
      KELBO_CELL_ROW(CircObjOpt),
      KELBO_CELL_ROW(PolObjOpt),
      KELBO_CELL_ROW(BoxObjOpt),
      KELBO_CELL_ROW(CylObjOpt),
      KELBO_CELL_ROW(SphObjOpt),
      KELBO_CELL_ROW(ArcsecObjOpt),
      KELBO_CELL_ROW(PipeObjOpt),
      KELBO_CELL_ROW(ec_RefToolMode),
      KELBO_CELL_ROW(BoxObj),
      KELBO_CELL_ROW(CylObj),
      KELBO_CELL_ROW(SphObj),
      KELBO_CELL_ROW(ArcsecObj),
      KELBO_CELL_ROW(PipeObj),
      KELBO_CELL_ROW(PipeObj_Close),
      KELBO_CELL_ROW(PipeObj_DeleteLast),
  };
  // No count is given beside the array, so a new class needs only its row above.
  return rows;
}
