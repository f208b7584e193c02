#pragma once
// The clipping viewport of the drawn interface: a box with one child, its content, shifted by the
// offset held in the tag "ViewOffsetY". It clips drawing to its box and scrolls by message (the
// step buttons), by wheel and through a scroll bar linked to its tags.

#include "ui/UiBox.h"

class UiScrollView : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x42d3a16e66607e1ull;  // "UiScrollView"
  enum : int { TAG_VIEW_OFFSET_Y = UiBox::TAG_COUNT, TAG_SCROLL_VIEW_COUNT };

  UiScrollView();
  explicit UiScrollView(const e_UiBoxSize& size);
  ~UiScrollView() override;
  void Alloc();

  SSlave<Cell> Processing(const Cell& message) override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  void RefreshLayout() override;
  void RefreshMinSize() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // One step is a row height and a splitter: 25 units.
  void ProcessScrollPos(int steps);
  // Only with exactly one child; clamped to [0, content - view] once the box is set.
  void ProcessSetPos(float offset);
  // Whether the step buttons show: only a single child taller than a set box hides them.
  bool IsButtonVisible() const;

  float ViewOffsetY() const { return TagValue<FloatCell>(TAG_VIEW_OFFSET_Y).value; }
  // The view around content, with its step buttons and scroll bar, added to parent.
  static UiScrollView* CreateWithControls(const e_UiBoxSize& size, UiBox& parent, UiBox& content);

 private:
  float ContentHeight() const;
};

KELBO_UI_MSG_CELL(UiScrollView_ScrollUp_Msg, 0x3471367fb6b90db4ull)
KELBO_UI_MSG_CELL(UiScrollView_ScrollDown_Msg, 0xc9786ea78617c6aull)

// Whether a step button shows: answered by a scroll view, or copied from any BoolCell.
class UiScrollView_Button_Vis_Act : public BoolCell {
 public:
  static constexpr unsigned long long SKEY = 0xc5e2f282b6931b4aull;
  ~UiScrollView_Button_Vis_Act() override;
  SSlave<Cell> Processing(const Cell& source) override;
  KELBO_CELL_KEYS_DECL()
};
