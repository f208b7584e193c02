// The class table's rows of the clone options.

#include "cells/CellRow.h"
#include "tools/clone/ArrayCloneObj.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CloneOpt.h"
#include "tools/clone/CollType.h"
#include "tools/clone/LineCloneObj.h"
#include "tools/clone/PointCloneObj.h"
#include "tools/clone/RadialCloneObj.h"
#include "tools/clone/SurfaceCloneObj.h"

// A class is listed by its type name, so a new clone option or tool needs its header included
// above as well as a row here.
CellRowList CellRowsOfToolsClone() {
  // Static storage keeps the rows alive after the call, so the returned list may go on referring
  // to them.
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(CloneSrcOpt),
      KELBO_CELL_ROW(CloneRailOpt),
      KELBO_CELL_ROW(CloneRandOpt),
      KELBO_CELL_ROW(CloneCollOpt),
      KELBO_CELL_ROW(PointCloneOpt),
      KELBO_CELL_ROW(LineCloneOpt),
      KELBO_CELL_ROW(ArrayCloneOpt),
      KELBO_CELL_ROW(RadialCloneOpt),
      KELBO_CELL_ROW(SurfaceCloneOpt),
      KELBO_CELL_ROW(ec_CollType),
      KELBO_CELL_ROW(CloneObj),
      KELBO_CELL_ROW(ArrayTool),
      KELBO_CELL_ROW(PointCloneObj),
      KELBO_CELL_ROW(ArrayCloneObj),
      KELBO_CELL_ROW(RadialCloneObj),
      KELBO_CELL_ROW(LineCloneObj),
      KELBO_CELL_ROW(SurfaceCloneObj),
  };
  // The list is built from the whole array, so no separate count has to be kept.
  return rows;
}
