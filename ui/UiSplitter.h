#pragma once
// The splitter: a thin bar between the children of a box that stacks them. Pressing it starts a
// drag whose position the parent's layout can read back; its line fades between colours as the
// pointer comes, presses and goes, driven by the root timer while a fade runs.

#include "ui/UiBox.h"
#include "ui/UiUtils.h"

class UiSplitter : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0xe29550a06cbae62cull;  // "UiSplitter"
  enum : int32_t { STATE_IDLE = 0, STATE_HOVERED = 1, STATE_DRAGGING = 2 };

  SObject<MeshGx> lineMesh;
  UiColorInterp colour;
  int32_t state = -1;  // -1 during construction
  float grabOffset = 0;
  float dragPos = 0;

  UiSplitter();
  ~UiSplitter() override;
  void Alloc();

  void Refresh() override;
  void RefreshMinSize() override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  KELBO_CELL_KEYS_DECL()

  // A horizontal bar (dragged along y) when the parent stacks its children vertically.
  bool IsHorz() const;
  // The drag position relative to the parent: from its top edge when horizontal, else from its
  // left edge.
  float CalcualteDragRelPos() const;

  static uint32_t IdleColour();

 private:
  void SetState(int32_t next);
};
