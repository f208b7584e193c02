#pragma once
// The push button of the drawn interface: a box with a title, an optional symbol and a coloured
// background that turns pointer events into messages. It knows nothing of what it controls: up to
// five message cells are attached from outside, each with the cell that receives or answers it.

#include "cells/EnumCells.h"
#include "ui/UiBox.h"

class UiButton : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x7bc68cd795ac697full;  // "UiButton"
  enum : int {
    TAG_TITLE_TEXT = UiBox::TAG_COUNT,
    TAG_ALIGN_X,
    TAG_ALIGN_Y,
    TAG_SYMBOL,
    TAG_FLAGS,
    TAG_BUTTON_COUNT,
  };
  // Mode bits of the Flags tag.
  static constexpr uint32_t MODE_HOVER_REPEAT = 1;  // acts while hovered, again on every timer tick
  static constexpr uint32_t MODE_BOOL_TITLE = 2;    // the title shows "TRUE" or "FALSE"
  static constexpr uint32_t MODE_TOGGLE = 4;        // a click sends press or release by the checked state
  static constexpr uint32_t MODE_TRANSPARENT = 8;   // no idle background, background alpha 0
  enum : uint32_t { STATE_IDLE = 0, STATE_HOVERED = 1, STATE_CHECKED = 2, STATE_PRESSED = 3 };
  static constexpr uint32_t SYMBOL_COLOUR = 0xffffffff;

  // Each message is owned; its partner is weak and silences the behaviour once gone.
  SObject<Cell> pressMsg;
  SSlave<Cell> pressReceiver;
  SObject<Cell> releaseMsg;
  SSlave<Cell> releaseReceiver;
  SObject<Cell> dragMsg;
  SSlave<Cell> dragSource;
  SObject<Cell> stateQuery;  // is the button checked?
  SSlave<Cell> stateSource;
  SObject<Cell> visibilityQuery;  // should the button show?
  SSlave<Cell> visibilitySource;
  SObject<MeshGx> backMesh;
  SObject<MeshGx> textMesh;
  SObject<MeshGx> symbolMesh;
  uint32_t state = 0xffffffffu;  // all bits set during construction

  UiButton();
  UiButton(const char* title, const e_UiBoxSize& size, uint32_t mode, int32_t alignX, int32_t alignY);
  ~UiButton() override;
  void Alloc(const char* title, uint32_t mode, int32_t alignX, int32_t alignY);

  void Refresh() override;
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;
  void RefreshMinSize() override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  int32_t CalculateVisibility() override;
  KELBO_CELL_KEYS_DECL()

  void ProcessTime();
  // True hands the press message to its receiver, false the release message.
  void PressButton(bool press);
  void StartDragButton();
  // The state query's answer; false without a query or a live partner.
  bool IsChecked();

  StringCell& ButtonTitleCell() const { return TagValue<StringCell>(TAG_TITLE_TEXT); }
  ec_LRC& AlignXCell() const { return TagValue<ec_LRC>(TAG_ALIGN_X); }
  ec_DUC& AlignYCell() const { return TagValue<ec_DUC>(TAG_ALIGN_Y); }
  ec_UiSymbol& SymbolCell() const { return TagValue<ec_UiSymbol>(TAG_SYMBOL); }
  fc_UiButtMode& ModeCell() const { return TagValue<fc_UiButtMode>(TAG_FLAGS); }
  uint32_t Mode() const { return ModeCell().value; }

 private:
  void BuildSymbol();
};
