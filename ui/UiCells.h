#pragma once
// The small cells of the drawn interface: text placement, child layout and visibility values, and
// the message cells that steer boxes (a receiving box acts on the message's class alone, unless
// the message carries a value).

#include "cells/EnumCells.h"
#include "cells/ValueCells.h"

// Horizontal placement: 0 left, 1 right, 2 centre; any other value places like 0.
KELBO_ENUM_CELL(ec_LRC, 0x8c996939f313b6dbull, 3)
// Vertical placement: 0 at the smaller y, 1 at the larger y, 2 centred.
KELBO_ENUM_CELL(ec_DUC, 0x5b14c107ccd700faull, 3)

// Child layout: -1 none, 0 horizontal, 1 vertical.
KELBO_PLAIN_ENUM_CELL(ec_LayHV, 0x999968b1dd92d6b2ull)
// Box visibility: -1 unset, 0 hidden, 1 shown.
KELBO_PLAIN_ENUM_CELL(ec_UiBoxVisibility, 0x61d3c58e265a0577ull)
// Colour class of a text label: 1 to 3 the three text colours, any other value the title colour.
KELBO_PLAIN_ENUM_CELL(ec_UiTextType, 0x98aeb2b207986107ull)
// Colour pair of a group box: 1 to 3 the three pairs, any other value the first.
KELBO_PLAIN_ENUM_CELL(ec_UiComboState, 0xc8eaee8a0e9ee898ull)

#define KELBO_UI_MSG_CELL(Class, Key)               \
  class Class : public Cell {                       \
   public:                                          \
    static constexpr unsigned long long SKEY = Key; \
    ~Class() override;                              \
    KELBO_CELL_KEYS_DECL()                          \
  };

KELBO_UI_MSG_CELL(UiBox_SplitTo2_Msg, 0x79ed0fab14f760aaull)
KELBO_UI_MSG_CELL(UiBox_SplitTo3_Msg, 0xee76723e0558fdaull)
KELBO_UI_MSG_CELL(UiBox_Set_ChildLayout_Horizontal_Msg, 0x92c9469b4a842230ull)
KELBO_UI_MSG_CELL(UiBox_Set_ChildLayout_Vertical_Msg, 0x2657f18185c07985ull)
KELBO_UI_MSG_CELL(UiBox_DeleteAllChildren_Msg, 0x5a1b19b7a830d619ull)
KELBO_UI_MSG_CELL(UiBox_Delete_Msg, 0xbe00becaa36dd79bull)
KELBO_UI_MSG_CELL(UiBox_Generate_CellsList_Msg, 0xb97a8a1f53ba86c3ull)
// The token that the cell list's "Drag to create new Window" button drags.
KELBO_UI_MSG_CELL(WndGx_CreateNew_Msg, 0x1acf30056ec2cc28ull)

// Sets the receiving box's Visible tag to its value.
class UiBox_Visibility : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x56ad3fab66ea358dull;
  ec_UiBoxVisibility visibility;

  ~UiBox_Visibility() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
};

// The time step of the last frame in seconds.
class UiBox_Process_TimeDelta_Act : public FloatCell {
 public:
  static constexpr unsigned long long SKEY = 0x8f1c009e08b2ca6bull;
  ~UiBox_Process_TimeDelta_Act() override;
  KELBO_CELL_KEYS_DECL()
};

// A box title as a message; nothing sends or reads it.
class UiBox_Title : public StringCell {
 public:
  static constexpr unsigned long long SKEY = 0x59fc1f6d05988546ull;
  ~UiBox_Title() override;
  KELBO_CELL_KEYS_DECL()
};

// Rows of the class table for the cells above.
#define KELBO_UI_CELL_LIST(X)                                                                \
  X(ec_LRC)                                                                                  \
  X(ec_DUC) X(ec_LayHV) X(ec_UiBoxVisibility) X(ec_UiTextType) X(ec_UiComboState) X(UiBox_SplitTo2_Msg) X(UiBox_SplitTo3_Msg)    \
      X(UiBox_Set_ChildLayout_Horizontal_Msg) X(UiBox_Set_ChildLayout_Vertical_Msg)          \
          X(UiBox_DeleteAllChildren_Msg) X(UiBox_Delete_Msg) X(UiBox_Generate_CellsList_Msg) \
              X(WndGx_CreateNew_Msg) X(UiBox_Visibility) X(UiBox_Process_TimeDelta_Act) X(UiBox_Title)
