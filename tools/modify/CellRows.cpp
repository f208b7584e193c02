// The class table's rows of the modify options and their choices.

#include "cells/CellRow.h"
#include "tools/modify/MirrorUtil.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/modify/MoveUtil.h"
#include "tools/modify/RotateUtil.h"
#include "tools/modify/ScaleUtil.h"

// The array is static, so a list that merely refers to it stays valid after the return. A new
// modify option class or choice needs its own row here.
CellRowList CellRowsOfToolsModify() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ModifyOpt),
      KELBO_CELL_ROW(ec_SelMode),
      KELBO_CELL_ROW(ec_DragRefine),
      KELBO_CELL_ROW(ec_DragCtrl),
      KELBO_CELL_ROW(ec_ScaleType),
      KELBO_CELL_ROW(MoveUtil),
      KELBO_CELL_ROW(RotateUtil),
      KELBO_CELL_ROW(ScaleUtil),
      KELBO_CELL_ROW(MirrorUtil),
  };
  return rows;
}
