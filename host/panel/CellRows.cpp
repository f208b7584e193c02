// The class table's rows of the numeric panels and their controls.

#include "cells/CellRow.h"
#include "cells/Tag.h"
#include "host/panel/NumPanel.h"
#include "host/panel/NumPanelControl.h"
#include "host/panel/PanGxControl.h"
#include "host/panel/PanLayoutControls.h"
#include "host/panel/PanValueControls.h"
#include "host/panel/ParamMapItemType.h"

// The first row is written out because its factory is NumPanel::Create, which builds an
// LwNumPanel; a panel made from the table thus has the host's way of adding hidden controls. Its
// base key is passed as a static function, so the parent class can be asked for without making a
// panel.
CellRowList CellRowsOfHostPanel() {
  // Static, so that a list referring to these rows stays valid after the return.
  static const s_CellRow rows[] = {
      {NumPanel::SKEY, []() -> Cell* { return NumPanel::Create(); }, &NumPanel::BaseCellSKeyStat},
      KELBO_CELL_ROW(NumPanelCase),
      KELBO_CELL_ROW(NumPanelControl),
      KELBO_CELL_ROW(NumPanelSwitch),
      KELBO_CELL_ROW(ObjPanel),
      KELBO_CELL_ROW(ec_ParamMapItemType),
      KELBO_CELL_ROW(PanBoolControl),
      KELBO_CELL_ROW(PanBtnControl),
      KELBO_CELL_ROW(PanComboControl),
      KELBO_CELL_ROW(PanDblControl),
      KELBO_CELL_ROW(PanEnumControl),
      KELBO_CELL_ROW(PanGroupControl),
      KELBO_CELL_ROW(PanGxControl),
      KELBO_CELL_ROW(PanGxControl_RefreshMesh),
      KELBO_CELL_ROW(PanHGroupControl),
      KELBO_CELL_ROW(PanHiddenDataControl),
      KELBO_CELL_ROW(PanIntControl),
      KELBO_CELL_ROW(PanIntVec2Control),
      KELBO_CELL_ROW(PanLibViewControl),
      KELBO_CELL_ROW(PanSeparatorControl),
      KELBO_CELL_ROW(PanStaticTextControl),
      KELBO_CELL_ROW(PanStringControl),
  };
  return rows;
}
