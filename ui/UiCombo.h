#pragma once
// The titled group box: a coloured background and a title over child boxes stacked in a column.
// Its State tag picks one of four colour pairs; it takes no window events.

#include "ui/UiBox.h"

class UiCombo : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x6ccc45d7847db661ull;  // "UiCombo"
  enum : int { TAG_COMBO_TITLE = UiBox::TAG_COUNT, TAG_TITLE_ALIGN_X, TAG_TITLE_ALIGN_Y, TAG_STATE, TAG_COMBO_COUNT };

  SObject<MeshGx> backMesh;
  SObject<MeshGx> textMesh;

  UiCombo();
  UiCombo(const char* title, const e_UiBoxSize& size, int32_t alignX, int32_t alignY);
  ~UiCombo() override;
  void Alloc(const char* title, int32_t alignX, int32_t alignY);

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  void RefreshMinSize() override;
  void Draw() override;
  // Takes nothing; the children get no events through it.
  bool ProcessWndEvent(const WndEvent& event) override;
  KELBO_CELL_KEYS_DECL()

  // (background, title) of a State value.
  static Vec2<unsigned int> Colours(int32_t state);

  StringCell& ComboTitleCell() const { return TagValue<StringCell>(TAG_COMBO_TITLE); }
  ec_LRC& AlignXCell() const { return TagValue<ec_LRC>(TAG_TITLE_ALIGN_X); }
  ec_DUC& AlignYCell() const { return TagValue<ec_DUC>(TAG_TITLE_ALIGN_Y); }
  ec_UiComboState& StateCell() const { return TagValue<ec_UiComboState>(TAG_STATE); }
};
