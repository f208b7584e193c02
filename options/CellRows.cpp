// The class table's rows of the options tree and its global and snap cells.

#include "cells/CellRow.h"
#include "cells/GCell.h"
#include "options/DistSize1D.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"

// The rows are static, so they outlive the call that returns them. Opt is the one row written out
// by hand, because its key maps to GCell::Create: a stream that names the options key cannot make
// a second options tree.
CellRowList CellRowsOfOptions() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(DistSize1D),
      KELBO_CELL_ROW(PopupDistSize1D),
      {Opt::SKEY, &GCell::Create, &Opt::BaseCellSKeyStat},
      KELBO_CELL_ROW(ec_PresetPath),
      KELBO_CELL_ROW(UnitsData),
      KELBO_CELL_ROW(PortAxisOpt),
      KELBO_CELL_ROW(GlobalOpt),
      KELBO_CELL_ROW(AutoParentOpt),
      KELBO_CELL_ROW(SnapOpt),
      KELBO_CELL_ROW(ec_SnapAngle),
      KELBO_CELL_ROW(ec_UcsMode),
      KELBO_CELL_ROW(ec_Corn4),
      KELBO_CELL_ROW(Opt_SetDefault),
      KELBO_CELL_ROW(Opt_SetPresetPathUser),
  };
  return rows;
}
