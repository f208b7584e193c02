// The class table's rows of the drawn interface.

#include "cells/CellRow.h"
#include "ui/ClipboardGate.h"
#include "ui/UiBox.h"
#include "ui/UiButton.h"
#include "ui/UiCells.h"
#include "ui/UiCombo.h"
#include "ui/UiEdit.h"
#include "ui/UiEnum.h"
#include "ui/UiGrid.h"
#include "ui/UiImage.h"
#include "ui/UiMasterCell.h"
#include "ui/UiPanel.h"
#include "ui/UiRoot.h"
#include "ui/UiSKey.h"
#include "ui/UiScroll.h"
#include "ui/UiScrollView.h"
#include "ui/UiSplitter.h"
#include "ui/UiText.h"
#include "ui/UiViewport.h"
#include "ui/WndGx.h"

// Gathers the rows from two sources: the shared macro list, expanded once per class, and the
// classes named one by one below it. The macro list is followed by no comma, so its expansion has
// to bring its own. A class belongs in one of the two places, not in both.
CellRowList CellRowsOfUi() {
  // Static, so the rows are built once and remain after the function returns. The array takes its
  // length from the rows, so adding one needs no count changed.
  static const s_CellRow rows[] = {
      KELBO_UI_CELL_LIST(KELBO_CELL_ROW_LIST)
      KELBO_CELL_ROW(ClipboardGateKey),
      KELBO_CELL_ROW(ClipboardGate),
      KELBO_CELL_ROW(WndGx),
      KELBO_CELL_ROW(UiBox),
      KELBO_CELL_ROW(UiRoot),
      KELBO_CELL_ROW(UiMasterCell),
      KELBO_CELL_ROW(UiSlaveCell),
      KELBO_CELL_ROW(UiPanel),
      KELBO_CELL_ROW(UiSKey),
      KELBO_CELL_ROW(UiViewport),
      KELBO_CELL_ROW(UiImage),
      KELBO_CELL_ROW(UiSplitter),
      KELBO_CELL_ROW(UiButton),
      KELBO_CELL_ROW(UiText),
      KELBO_CELL_ROW(UiEdit),
      KELBO_CELL_ROW(UiEnum),
      KELBO_CELL_ROW(UiEnum_Button_State_Act),
      KELBO_CELL_ROW(UiEnum_Button_Visibility_Act),
      KELBO_CELL_ROW(UiCombo),
      KELBO_CELL_ROW(UiGrid),
      KELBO_CELL_ROW(UiScroll),
      KELBO_CELL_ROW(UiScrollView),
      KELBO_CELL_ROW(UiScrollView_ScrollUp_Msg),
      KELBO_CELL_ROW(UiScrollView_ScrollDown_Msg),
      KELBO_CELL_ROW(UiScrollView_Button_Vis_Act),
  };
  return rows;
}
