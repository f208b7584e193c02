/*
 * Supplies the out-of-line members of the small interface cells, mostly through macros. The
 * message cells get an empty destructor and their key functions, while UiBox_Visibility also
 * copies, reads and writes the value it carries.
 */
#include "ui/UiCells.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_LRC)
KELBO_ENUM_CELL_DEF(ec_DUC)
KELBO_PLAIN_ENUM_DEF(ec_LayHV)
KELBO_PLAIN_ENUM_DEF(ec_UiBoxVisibility)
KELBO_PLAIN_ENUM_DEF(ec_UiTextType)
KELBO_PLAIN_ENUM_DEF(ec_UiComboState)

#define KELBO_UI_MSG_DEF(Class) \
  Class::~Class() {}            \
  KELBO_CELL_KEYS_DEF(Class, Cell)

KELBO_UI_MSG_DEF(UiBox_SplitTo2_Msg)
KELBO_UI_MSG_DEF(UiBox_SplitTo3_Msg)
KELBO_UI_MSG_DEF(UiBox_Set_ChildLayout_Horizontal_Msg)
KELBO_UI_MSG_DEF(UiBox_Set_ChildLayout_Vertical_Msg)
KELBO_UI_MSG_DEF(UiBox_DeleteAllChildren_Msg)
KELBO_UI_MSG_DEF(UiBox_Delete_Msg)
KELBO_UI_MSG_DEF(UiBox_Generate_CellsList_Msg)
KELBO_UI_MSG_DEF(WndGx_CreateNew_Msg)

UiBox_Visibility::~UiBox_Visibility() {}
KELBO_CELL_KEYS_DEF(UiBox_Visibility, Cell)
void UiBox_Visibility::Copy(const Cell& other) {
  // The cast is unchecked, so the caller must pass another UiBox_Visibility.
  visibility.value = static_cast<const UiBox_Visibility&>(other).visibility.value;
}
// Import and Export hand over to the enum cell, so its format is the whole stored form.
bool UiBox_Visibility::Import(MemBlockReader& r, double version) { return visibility.Import(r, version); }
bool UiBox_Visibility::Export(MemBlockWriter& w) const { return visibility.Export(w); }

KELBO_VALUE_CELL_KEYS_DEF(UiBox_Process_TimeDelta_Act, FloatCell)
KELBO_VALUE_CELL_KEYS_DEF(UiBox_Title, StringCell)
